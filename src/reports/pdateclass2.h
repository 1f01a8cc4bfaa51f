#pragma once
// The daily sales summary `pdateclass2` ("日銷貨統計表"): one business date, or one shift of
// it, as a short list of labelled figures handed to the layout rpdateclass2: the goods
// classes, the bill count, tax and total, the takings by tender, the change, the prepaid
// income of the central server, the instalments paid in, the points added and used, the
// float and the cash the drawer should hold. Each output icon builds the list afresh.
//
// A line's points are its quantity without the sign times its signed points per unit,
// rounded to the quantity decimals, so a return takes its points off. A day reports
// "S 查無資料" only when it has no line, no bill, no prepaid income and no instalment.
// A failing link to the prepaid server, or a failing query on it, is said first and
// nothing is output.
#include "reports/dayscreen.h"

namespace memberpos::reports {

class Pdateclass2 : public DayScreen {
    Q_OBJECT

public:
    Pdateclass2(QWidget* parent, const QVariantList& args);

protected:
    void fill(db::Connection& connection, const std::string& table) override;
    core::Message noRowsMessage() const override;
    QVariantMap outputValues() const override;

private:
    // Why the last build output nothing.
    core::Message stop_{};
};

void registerPdateclass2();

} // namespace memberpos::reports
