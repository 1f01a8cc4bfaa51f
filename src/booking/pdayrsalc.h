#pragma once
// The booking report `pdayrsalc` ("期間預約明細表", logged as "場地預約狀況表"): the bookings
// of a period of booking dates within ranges of goods, members and last slotRange, checked
// in, not checked in or all (by the 已報到 tick alone), with the members' and the goods'
// names and the slotRange' times, in the order of booking date and member, printed,
// previewed or filed with the layout rpdayrsalc. Goods codes compare at their full width
// of twenty characters. Its adjust window is scr_pdayrsalc.
#include "touchkit/touch_report.h"

#include <QVariantList>

class QButtonGroup;
class QLineEdit;
class QRadioButton;

namespace memberpos::framework {
class Pchoice_w;
}

namespace memberpos::booking {

struct BookingReportQuery;

class Pdayrsalc : public touchkit::TouchReport {
    Q_OBJECT

public:
    // args: none, or two numbers (the rights row 35 in per-function rights).
    Pdayrsalc(QWidget* parent, const QVariantList& args);

    framework::Pchoice_w* goods;
    framework::Pchoice_w* members;
    framework::Pchoice_w* slotRange;
    QRadioButton* checkedIn;
    QRadioButton* notCheckedIn;
    QRadioButton* all;
    input::PictureButton* goodsFromPick;
    input::PictureButton* goodsToPick;
    input::PictureButton* memberFromPick;
    input::PictureButton* memberToPick;
    input::PictureButton* slotFromPick;
    input::PictureButton* slotToPick;

    BookingReportQuery conditions() const;

private:
    void report(const framework::ReportRequest& request) override;

    QButtonGroup* state_ = nullptr;
};

void registerPdayrsalc();

} // namespace memberpos::booking
