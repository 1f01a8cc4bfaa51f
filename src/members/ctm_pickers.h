#pragma once
// The member pickers and the member query:
//   seekctm       the members from a start number on (ctm_sv); a tap on either column
//                 answers the member number, 10 positions; both cancels the empty text
//   lookctm       the members a query found (the caller's scratch list); a double tap on
//                 any column, Enter on the number or OK answers the number (the caller's
//                 cCtmno); both cancels the empty text
//   lookeundem    the education values members use; a tap answers the value, 20 positions
//   lookctmkname  the member categories in use; a tap answers the category, 20 positions;
//                 the cancel image the empty text, the list's own cancel 20 blanks
//   ctmsfmt       the member query: a number wins; otherwise every member meeting the
//                 phone, name, address and birth-date boxes; one hit is answered at once,
//                 several go through lookctm. The answer is the caller's cCtmno: the
//                 number found, or what the caller passed when none was.
#include "framework/showgrid.h"
#include "framework/stdforms.h"

#include <QStringList>

#include <optional>

class QLabel;

namespace memberpos::framework {
class Fgetkey;
class Getkey;
} // namespace memberpos::framework

namespace memberpos::input {
class PictureButton;
}

namespace memberpos::members {

framework::PickerSpec seekctmSpec();
framework::PickerSpec lookctmSpec();
framework::PickerSpec lookeundemSpec();
framework::PickerSpec lookctmknameSpec();

class Ctmsfmt : public framework::Stdforms {
    Q_OBJECT

public:
    // args: the caller's cCtmno (answered unchanged on cancel and when nothing is found).
    Ctmsfmt(QWidget* parent, const QVariantList& args);

    framework::Fgetkey* ctmno;
    framework::Getkey* tel;
    framework::Getkey* ctmname;
    framework::Getkey* addressc;
    framework::Getkey* birthdate;
    input::PictureButton* searchImage;
    input::PictureButton* addrImage;
    input::PictureButton* calendarImage;
    input::PictureButton* okImage;
    input::PictureButton* cancelImage;

    // The OK image: the query, then the window closes.
    void search();
    // The magnifier: seekctm from a blank number.
    void seek();
};

// The member-copy picker `ctmcopy`: one member-number field; OK answers its first 10
// characters blank-padded, cancel the empty text.
class Ctmcopy : public framework::Stdforms {
    Q_OBJECT

public:
    Ctmcopy(QWidget* parent, const QVariantList& args);

    framework::Fgetkey* ctmno;
    input::PictureButton* searchImage;
    input::PictureButton* okImage;
    input::PictureButton* cancelImage;

    // The magnifier: the member query, its answer into the field.
    void query();
    void ok();
};

// The boxes and pictures of a member query, placed on a dialog `width` wide by
// placeMemberQuery, which answers the top of the OK and cancel pictures.
struct MemberQueryWidgets {
    framework::Fgetkey* ctmno;
    framework::Getkey* tel;
    framework::Getkey* ctmname;
    framework::Getkey* addressc;
    framework::Getkey* birthdate;
    input::PictureButton* searchImage;
    input::PictureButton* addrImage;
    input::PictureButton* calendarImage;
    input::PictureButton* okImage;
    input::PictureButton* cancelImage;
};
int placeMemberQuery(int width, const MemberQueryWidgets& w);

// Lets `lookctm` choose among the members numbered `numbers` (every field of each, in that
// order) and answers its choice as the list gave it. The list is closed again whatever the
// picker did.
std::optional<QString> chooseAmongMembers(framework::Stdforms* form, const QStringList& numbers);

void registerMemberPickers();

} // namespace memberpos::members
