#pragma once
// Member card printing `pmebcard` ("客戶會員卡列印", title "會員卡列印"): one card per member of
// a member range, a staff range and a creation-date range, on continuous stock (rpmebcard1,
// one 9 x 6 cm card a row) or on A4 label sheets (rpmebcard2, two 9 x 5 cm cards a row
// under 1.8 cm left free). Print, preview and convert; no export. Its adjust window
// scr_pmebcard chooses between the two papers.
#include "reports/reportscreen.h"

namespace memberpos::reports {

class Pmebcard : public ReportScreen {
    Q_OBJECT

public:
    // args: none, or the rights row 5 and 1.
    Pmebcard(QWidget* parent, const QVariantList& args);

    framework::Pchoice_w* members;
    framework::Pchoice_w* staff;
    framework::Pchoice_x* dates;
    QButtonGroup* paper; // 1 連續標籤紙, 2 A4 標籤紙

protected:
    void fill(db::Connection& connection, const std::string& table) override;
    QString layoutName() const override;
};

void registerPmebcard();

} // namespace memberpos::reports
