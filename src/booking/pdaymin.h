#pragma once
// The entry and exit report `pdaymin` ("入出場明細表"): the door visits of a period of entry
// dates within a window of entry times, for ranges of cards and members and optionally
// one card kind (the kind recorded on the visit), in the order of entry date and card or
// card and entry date, printed, previewed, filed or exported with the layout rpdaymin.
// Card numbers, members and kinds compare at their full width; the two times are read as
// times of day, typed "HHMM" or "HH:MM" alike. Its adjust window is scr_pdaymin.
#include "booking/card_report.h"

#include <QVariantList>

class QButtonGroup;
class QLineEdit;
class QRadioButton;

namespace memberpos::booking {

class Pdaymin : public CardReport {
    Q_OBJECT

public:
    // args: none, or two numbers (the rights row 43 in per-function rights).
    Pdaymin(QWidget* parent, const QVariantList& args);

    QLineEdit* fromTime; // 時段起始
    QLineEdit* toTime;   // 止時
    QRadioButton* byDate;
    QRadioButton* byCard;

private:
    void report(const framework::ReportRequest& request) override;

    QButtonGroup* order_ = nullptr;
};

void registerPdaymin();

} // namespace memberpos::booking
