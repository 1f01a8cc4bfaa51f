#pragma once
// The goods list `pgoods` (title "品項資料列印"): the goods items of a code range, of one
// kind when one is given (its first 10 characters), stopped items too, with every goods
// field, in one of six report types, each a layout of its own. The pages are counted
// before the output, so the layout prints its title cPtype and the page total nTotpage.
// Opened by the goods form's print button.
#include "reports/reportscreen.h"

namespace memberpos::reports {

class Pgoods : public ReportScreen {
    Q_OBJECT

public:
    Pgoods(QWidget* parent, const QVariantList& args);

    framework::Pchoice_w* goods;
    QLineEdit* kind;
    input::PictureButton* kindPick = nullptr;
    QButtonGroup* reportType; // 1 to 6

protected:
    void fill(db::Connection& connection, const std::string& table) override;
    core::Message noRowsMessage() const override;
    QVariantMap outputValues() const override;
    QString layoutName() const override;
};

void registerPgoods();

} // namespace memberpos::reports
