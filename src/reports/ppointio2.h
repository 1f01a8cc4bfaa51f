#pragma once
// The point movement inquiry by card and points item `ppointio2` ("點數異動查詢系統"), for
// shops that keep points per card and item: for a card, member and item range and a
// period, every movement of each card and item (sale lines, point-change notes) after an
// opening line "前期" that carries the points from before the period, with a running
// balance per card and item, in a grid printed with the layout rppointio2.
#include "reports/reportscreen.h"

namespace memberpos::reports {

class Ppointio2 : public ReportScreen {
    Q_OBJECT

public:
    // args: none, or the rights row 27 and 1.
    Ppointio2(QWidget* parent, const QVariantList& args);

    framework::Pchoice_w* cards;
    framework::Pchoice_w* members;
    framework::Pchoice_w* items;
    framework::Pchoice_x* dates;
    QButtonGroup* sort; // 1 依會員+商品, 2 依會員+卡號+商品

protected:
    void fill(db::Connection& connection, const std::string& table) override;
    QVariantMap outputValues() const override;
};

void registerPpointio2();

} // namespace memberpos::reports
