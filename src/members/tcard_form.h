#pragma once
// The temporary-card form `tcard` ("臨時卡建立"): the rows that let a temporary number
// stand for a member's card over a period of days, kept through the framework's record
// toolbar and navigator in note-number order. What the form adds to the framework:
//   numbers  a note number is generated from mpseqno.tcseqno (shown at 新增, taken at the
//            save) or typed, as 8/137 says;
//   checks   the note number, the card, the temporary number and both validity dates
//            must be filled, in that order, and the period must not end before it starts;
//   names    the card's member, member name and kind are shown beside the card;
//   query    tcardsfmt answers a note number the form moves to.
#include "framework/cmdmenu.h"
#include "framework/control_fwd.h"
#include "touchkit/touch_record_form.h"

#include <QString>
#include <QVariantList>

namespace memberpos::members {

class Tcard : public touchkit::TouchRecordForm {
    Q_OBJECT

public:
    // args: the menu's function and row in the per-function rights mode.
    Tcard(QWidget* parent, const QVariantList& args);

    framework::Fgetkey* tradeno;
    framework::Fgetkey* vipno;
    framework::Getkey* ctmno;
    framework::Getkey* ctmname;
    framework::Getkey* vipkind;
    framework::Getkey* tvipno;
    framework::Getkey* batvdate;
    framework::Getkey* eatvdate;
    framework::Getkey* datadate;

    input::PictureButton* vipnoSearch;
    input::PictureButton* batvdateImage;
    input::PictureButton* eatvdateImage;
    input::PictureButton* datadateImage;

    db::View* rows = nullptr;

    // Note numbers generated from the counter (8/137 '0'), not typed.
    static bool generatedNumbers();
    // The next note number the counter gives; `take` advances it.
    QString nextNumber(bool take);

    void placeControls(int width, int height);
    void query();
    void pickCard();
    void showNames();

private:
    // The fields a save needs, in their order, and the number taken.
    bool checkSave();
    void followState();
};

void registerTcardForms();

} // namespace memberpos::members
