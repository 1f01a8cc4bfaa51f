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
#include "core/messages.h"
#include "framework/control_fwd.h"
#include "framework/showgrid.h"
#include "framework/stdforms.h"

#include <QStringList>

#include <optional>

namespace memberpos::members {

framework::PickerSpec seekctmSpec();
framework::PickerSpec lookctmSpec();
framework::PickerSpec lookeundemSpec();
framework::PickerSpec lookctmknameSpec();

// The boxes and pictures of a member query (the member number, phone, name, address and
// birth date with their search, address and calendar pictures, OK and cancel).
struct MemberQueryWidgets {
    framework::Fgetkey* ctmno = nullptr;
    framework::Getkey* tel = nullptr;
    framework::Getkey* ctmname = nullptr;
    framework::Getkey* addressc = nullptr;
    framework::Getkey* birthdate = nullptr;
    input::PictureButton* searchImage = nullptr;
    input::PictureButton* addrImage = nullptr;
    input::PictureButton* calendarImage = nullptr;
    input::PictureButton* okImage = nullptr;
    input::PictureButton* cancelImage = nullptr;
};

// The captions of a member query's pictures.
struct MemberQueryCaptions {
    const core::Message& search;
    const core::Message& address;
    const core::Message& calendar;
    const core::Message& ok;
    const core::Message& cancel;
};

// Builds a member query on `dialog`, `width` wide, after its number field `ctmno`: the other
// boxes and the pictures, placed, the address and calendar pictures filling their boxes and
// cancel closing the dialog, which gets its fixed size. The caller wires search and OK.
MemberQueryWidgets buildMemberQuery(framework::Stdforms* dialog, framework::Fgetkey* ctmno,
                                    int width, const MemberQueryCaptions& captions);

class Ctmsfmt : public framework::Stdforms, public MemberQueryWidgets {
    Q_OBJECT

public:
    // args: the caller's cCtmno (answered unchanged on cancel and when nothing is found).
    Ctmsfmt(QWidget* parent, const QVariantList& args);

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

// Lets `lookctm` choose among the members numbered `numbers` (every field of each, in that
// order) and answers its choice as the list gave it. The list is closed again whatever the
// picker did.
std::optional<QString> chooseAmongMembers(framework::Stdforms* form, const QStringList& numbers);

void registerMemberPickers();

} // namespace memberpos::members
