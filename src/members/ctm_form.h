#pragma once
// The member master `ctm` ("會員基本資料管理系統", on screen "會員資料建立"): the member
// table as a row-buffered table in member-number order, kept through the framework's
// record toolbar and navigator, which the touch toolbar and function bar drive. What the
// form adds to the framework:
//   numbers  typed (ctm_no_mode '1': a blank number is refused at the save) or taken at
//            the save from the counter seqno.ctmseqno (the number New shows is only a
//            look at it: Undo takes none, a refused save keeps the one it took);
//   cards    a new member opens and issues its card (new_ctm_opens_card), an edit moves
//            the card's end date (ctm_edit_updates_card), in the member's own transaction;
//            a new card's number is checked once more inside the save under the card
//            table's file lock, so two workstations never open one number twice;
//   cloud    after a save (cloud_member_send '2') and on the send picture, the member
//            and its card go to the central server (members/cloudcopy.h);
//   picks    category and education from the values in use, staff and points item,
//            address, dates, photo, and the contact data of another member (ctmcopy).
// The pass code is never stored readable: the field shows it masked and the row keeps it
// encrypted with the installation key.
#include "framework/cmdmenu.h"
#include "framework/control_fwd.h"
#include "members/lookups.h"
#include "touchkit/touch_record_form.h"
#include "touchkit/touchform.h"

#include <QString>
#include <QVariantList>

namespace memberpos::members {

class Ctm : public touchkit::TouchRecordForm {
    Q_OBJECT

public:
    // args: the menu's column and row (no part in what the form does), the member to show,
    // and a number when opened from the front counter.
    Ctm(QWidget* parent, const QVariantList& args);

    framework::Fgetkey* ctmno;
    framework::Getkey* ctmname;
    framework::Getkey* ctmnamer;
    framework::Getkey* ctmidno;
    framework::Getkey* tel1;
    framework::Getkey* mobtel;
    framework::Getkey* fax1;
    framework::Getkey* attention;
    framework::Getkey* email;
    framework::Getkey* areano;
    framework::Getkey* addressc;
    framework::Getkey* idno;
    framework::Getkey* birthdate;
    QLabel* sexLabel;
    framework::Opkey* sex;
    QLabel* bloodLabel;
    framework::Opkey* blood;
    framework::Chkbox* marrymk;
    framework::Getkey* ctmkname;
    framework::Getkey* eundem;
    framework::Fgetkey* salesno;
    framework::Getkey* salesname;
    framework::Fgetkey* goodno;
    framework::Getkey* vipno;
    framework::Getkey* password;
    framework::Getkey* stdate;
    framework::Getkey* enddate;
    framework::Getkey* baspoint;
    framework::Getkey* lastadd;
    framework::Getkey* datadate;
    framework::Getkey* editdate;
    QLabel* remLabel;
    framework::Textget* rem;
    QLabel* photoLabel;
    QLabel* photo;

    // Pictures beside the fields.
    input::PictureButton* ctmknameSearch;
    input::PictureButton* eundemSearch;
    input::PictureButton* salesSearch;
    input::PictureButton* goodSearch;
    input::PictureButton* addrImage;
    input::PictureButton* birthdateImage;
    input::PictureButton* stdateImage;
    input::PictureButton* enddateImage;
    input::PictureButton* lastaddImage;
    input::PictureButton* datadateImage;
    input::PictureButton* photoSearch;
    // The form's own pictures.
    input::PictureButton* openCardImage;
    input::PictureButton* issueCardImage;
    input::PictureButton* cameraImage;
    input::PictureButton* uploadImage;
    input::PictureButton* copyImage;
    input::PictureButton* labelImage;
    input::PictureButton* exportImage;

    db::View* ctm = nullptr;
    int pfrontype = 0;

    // Numbers typed by the user (ctm_no_mode '1') rather than generated.
    static bool typedNumbers();

    void placeControls(int width, int height);
    // The form's own buttons.
    void query();
    void copyFromMember();
    void pickCategory();
    void pickEducation();
    void pickStaff();
    void pickPointsItem();
    void pickPhoto();
    void takeCameraPhoto();
    void sendMember();
    void openCard();
    void issueCard();
    void printLabels();
    void exportBarcodes();
    // The staff name beside the staff number.
    void showStaffName();
    // The pass code typed, encrypted into the row.
    void writePassCode();

private:
    // The save: the member number taken (or checked when typed), then the member row and
    // its card change stored together.
    void saveMember();
    // The constructor's steps, in the order the controls are made and tabbed through: the
    // toolbar's rules, the boxes of who the member is and how to reach them, of their
    // personal data, category and staff, and of their card and record, the pictures, the
    // fields bound.
    void declareRules();
    void makeContactFields();
    void makePersonalFields();
    void makeCardFields();
    void makePictures();
    void bindFields();
    void applySettings();
};

void registerCtmForms();

} // namespace memberpos::members
