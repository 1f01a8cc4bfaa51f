#pragma once
// The points transaction statistics `ptotctmp` ("點數交易統計表", caption "點數總計查詢系統"):
// for a card range, a member range and a period, per goods item or per member, the points
// that live bills' lines added and used and the amount sold, in a grid printed with the
// layout rptotctmp. A line's points are its quantity without the sign times its signed
// points per unit, so a return line (negative quantity and points) takes its points off.
#include "reports/reportscreen.h"

namespace memberpos::reports {

class Ptotctmp : public ReportScreen {
    Q_OBJECT

public:
    // args: none, or the rights row 17 and 1.
    Ptotctmp(QWidget* parent, const QVariantList& args);

    framework::Pchoice_w* cards;
    framework::Pchoice_w* members;
    framework::Pchoice_x* dates;
    QButtonGroup* sort; // 1 商品, 2 會員

protected:
    void fill(db::Connection& connection, const std::string& table) override;
    QVariantMap outputValues() const override;
};

void registerPtotctmp();

} // namespace memberpos::reports
