#pragma once
// The attendance inquiry `chkpunch` ("出勤明細查詢作業"): the time-clock records of a range of
// clock-in dates, of every staff member or of the staff numbers that begin with a typed
// text, as the clock stored them (an open record shows no clock-out and 0 hours), with the
// staff name (empty for a staff member no longer on file), in a grid printed with the
// layout rpchkpunch. The report toolbar's own buttons are shown beside the icons.
#include "reports/reportscreen.h"

namespace memberpos::reports {

class Chkpunch : public ReportScreen {
    Q_OBJECT

public:
    // args: none, or the rights row 31 and 1.
    Chkpunch(QWidget* parent, const QVariantList& args);

    framework::Pchoice_x* dates;
    QLineEdit* staff;
    input::PictureButton* staffPick = nullptr;

protected:
    void fill(db::Connection& connection, const std::string& table) override;
    QVariantMap outputValues() const override;

private:
    void pickStaff();
};

void registerChkpunch();

} // namespace memberpos::reports
