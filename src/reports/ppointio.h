#pragma once
// The card point movements `ppointio` ("點數異動查詢系統"), for shops that keep points per
// card: for a card and member range and a period, each card's bills and point-change
// notes after an opening line "前期" that carries the card's points from before the
// period, with a running balance per card, printed with the layout rppointio.
#include "reports/reportscreen.h"

namespace memberpos::reports {

class Ppointio : public ReportScreen {
    Q_OBJECT

public:
    // args: none, or the rights row 27 and 1.
    Ppointio(QWidget* parent, const QVariantList& args);

    framework::Pchoice_w* cards;
    framework::Pchoice_w* members;
    framework::Pchoice_x* dates;
    QButtonGroup* sort; // 1 依會員┼卡號, 2 依會員

protected:
    void fill(db::Connection& connection, const std::string& table) override;
    QVariantMap outputValues() const override;
};

void registerPpointio();

} // namespace memberpos::reports
