#pragma once
// The card opening form `vipcnast` ("開卡作業管理系統", on screen "開卡作業管理"): the card
// table as a row-buffered table in card-number order, kept through the framework's record
// toolbar and navigator, which the touch toolbar and function bar drive. What the form
// adds to the framework:
//   numbers  a new card's number is typed (or read from the chip on the reader) and
//            tested once more inside the save under the card table's file lock;
//   member   opened for a member, the new card started for it becomes that member's
//            current card in the card's own transaction; no other save touches a member;
//   delete   a card issued to a member, holding points or named by point-change notes
//            stays;
//   chip     in chip mode a new card stored is given an empty balance record on Yes;
//   cloud    the shown card goes to the central server on the upload picture, and after
//            every committed save with cloud_member_send '2'.
#include "framework/cmdmenu.h"
#include "framework/control_fwd.h"
#include "members/lookups.h"
#include "touchkit/touch_record_form.h"
#include "touchkit/touchform.h"

#include <QString>
#include <QVariantList>

namespace memberpos::members {

class Vipcnast : public touchkit::TouchRecordForm {
    Q_OBJECT

public:
    // args: the menu's function and row, the member a card is opened for, 1 to start a
    // new card at once, and the member form's front-counter flag (placement only).
    Vipcnast(QWidget* parent, const QVariantList& args);

    framework::Fgetkey* vipno;
    framework::Getkey* vipname;
    framework::Getkey* datadate;
    framework::Fgetkey* salesno;
    framework::Getkey* salesname;
    framework::Fgetkey* ctmno;
    framework::Getkey* ctmname;
    framework::Getkey* batvdate;
    framework::Getkey* eatvdate;
    framework::Getkey* effday;
    framework::Getkey* pointqty;
    framework::Getkey* baspoint;
    framework::Getkey* vipkind;
    framework::Getkey* issueday;
    framework::Chkbox* losemark;
    framework::Getkey* loseday;
    framework::Getkey* remark;

    input::PictureButton* salesSearch;
    input::PictureButton* ctmSearch;
    input::PictureButton* kindSearch;
    input::PictureButton* datadateImage;
    input::PictureButton* issuedayImage;
    input::PictureButton* batvdateImage;
    input::PictureButton* eatvdateImage;
    input::PictureButton* readCardImage;
    input::PictureButton* uploadImage;

    db::View* card = nullptr;
    // The member the form was opened for; its new card becomes the member's card.
    QString passedMember;
    // 1 from an opening for a member until the next 新增.
    int pactivemode = 0;

    // Chip mode: chip cards on, the counter's card machine off.
    static bool chipMode();

    void placeControls(int width, int height);
    void query();
    void pickStaff();
    void pickMember();
    void pickKind();
    void readCardNumber();
    // The end of validity from the start and the days, when it is still open.
    void fillEndDate();
    void sendCard();
    void showNames();

private:
    // A card some member or note still names is not deleted; the save stores the card
    // (and, for the member's new card, the member row) together.
    bool mayDelete();
    void saveCard();
    // The constructor's steps, in the order the controls are made and tabbed through: the
    // toolbar's rules, the boxes, the pictures, the fields bound.
    void declareRules();
    void makeFields();
    void makePictures();
    void bindFields();
};

void registerVipcnastForms();

} // namespace memberpos::members
