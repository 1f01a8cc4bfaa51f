#pragma once
// The entry and exit report `pdaymin` ("入出場明細表"): the door visits of a period of entry
// dates within a window of entry times, for ranges of cards and members and optionally
// one card kind (the kind recorded on the visit), in the order of entry date and card or
// card and entry date, printed, previewed, filed or exported with the layout rpdaymin.
// Card numbers, members and kinds compare at their full width; the two times are read as
// times of day, typed "HHMM" or "HH:MM" alike. Its adjust window is scr_pdaymin.
#include "framework/stdforms.h"

#include <QVariantList>

class QButtonGroup;
class QLineEdit;
class QRadioButton;

namespace memberpos::framework {
class Pchoice_w;
class Pchoice_x;
class Prtseter;
struct ReportRequest;
} // namespace memberpos::framework

namespace memberpos::input {
class KeyboardTarget;
class PictureButton;
} // namespace memberpos::input

namespace memberpos::booking {

class Pdaymin : public framework::Stdforms {
    Q_OBJECT

public:
    // args: none, or two numbers (the rights row 43 in per-function rights).
    Pdaymin(QWidget* parent, const QVariantList& args);

    framework::Pchoice_x* dates;
    QLineEdit* fromTime; // 時段起始
    QLineEdit* toTime;   // 止時
    framework::Pchoice_w* cards;
    framework::Pchoice_w* members;
    QLineEdit* kind; // 卡片類別
    QRadioButton* byDate;
    QRadioButton* byCard;
    input::PictureButton* dateFromPick;
    input::PictureButton* dateToPick;
    input::PictureButton* cardFromPick;
    input::PictureButton* cardToPick;
    input::PictureButton* memberFromPick;
    input::PictureButton* memberToPick;
    input::PictureButton* kindPick;
    input::PictureButton* keyboardImage;
    input::PictureButton* helpImage;
    framework::Prtseter* toolbar;

private:
    void report(const framework::ReportRequest& request);

    QButtonGroup* order_ = nullptr;
    input::KeyboardTarget* keyboard_ = nullptr;
};

void registerPdaymin();

} // namespace memberpos::booking
