#pragma once
// The account form `usermark` ("密碼資料建立系統"): login accounts (`usermark_v`, one row
// buffered at a time) with, in the per-function rights mode, their function rows
// (`useritem_v`, buffered as a whole), kept through the framework's record toolbar and
// navigator, which the touch toolbar and function bar drive. Beside them the list of all
// accounts (`usermark_bv`), where a tap makes an account current while browsing.
//
// What the form adds to the framework:
//   number    an account is a staff member: its number comes only from the staff picker
//             while adding, and a staff member who has an account already is refused,
//             at the pick against the list and again inside the save under the table's
//             file lock; a blank number is never saved;
//   password  never shown: the box starts empty in every state; adding, what is typed
//             (empty included) becomes the password; editing, an empty box keeps it. The
//             save stores only its hash, in the account and in every function row, and
//             the box is emptied as soon as the hash is made;
//   rights    the six refusals and two date locks (standard mode), or the function rows
//             made all at once by the rights-list button from the table of functions and
//             edited in the rights grid (per-function mode); hidden boxes keep their
//             values. Function rows take the account's number at the save, whenever they
//             were made.
#include "framework/cmdmenu.h"
#include "framework/control_fwd.h"
#include "touchkit/touch_record_form.h"

#include <QString>
#include <QVariantList>

#include <array>

class QGroupBox;

namespace memberpos::input {
class PictureBar;
} // namespace memberpos::input

namespace memberpos::users {

class StaffNames;
class Usermark;

// The function number of the account form among the rights.
inline constexpr int kUsermarkFunction = 19;

// Whether the account form may open: some staff member exists; otherwise its message is
// shown.
bool usermarkMayOpen(db::Connection& connection);

class Usermark : public touchkit::TouchRecordForm {
    Q_OBJECT

public:
    // args: none, or the menu's function number and column (19, 1).
    Usermark(QWidget* parent, const QVariantList& args);
    ~Usermark() override;

    input::PictureBar* pageBar;
    input::PictureButton* pageUpImage;
    input::PictureButton* pageDownImage;
    input::PictureBar* rightsBar;
    input::PictureButton* rightsListImage;

    framework::Stextbox* logno;
    input::PictureButton* staffSearch;
    framework::Stextbox* salesname;
    framework::Stextbox* tel;
    framework::Stextbox* password;
    framework::Chkbox* smark;
    QGroupBox* rightsGroup;
    // ok1 .. ok6, dateopmk, dategdmk
    std::array<framework::Chkbox*, 8> refusals{};
    QTableView* list;
    QPushButton* pageUpButton;
    QPushButton* pageDownButton;

    db::View* accounts = nullptr; // usermark_v
    db::View* items = nullptr;    // useritem_v
    db::View* listRows = nullptr; // usermark_bv

    void placeControls(int width, int height);

    // The staff picker (the form's own search picture and 新增): in the add state the
    // picked staff member becomes the account; otherwise name and phone are shown again.
    void pickStaff();
    // The rights-list button: the function rows made when adding or editing an account
    // that has none, then the rights grid.
    void openRightsList();
    // Makes current the account of this number (the first one when none has it), with its
    // function rows, and the list on it.
    void showAccount(const QString& number);
    // The list's page moves (browsing only).
    void pageList(bool down);
    // The query through usermarksfmt.
    void query();

    // The settings' choice of rights boxes: the refusals, the rights list, or neither.
    bool refusalsShown() const { return refusalsShown_; }
    bool rightsListShown() const { return rightsListShown_; }

private:
    void makePictures();
    void listTapped(int row);
    void reloadList();
    void followState();
    void showStaff();
    void syncNavigator();
    // The hash of the password box into the account row, the account's hash into every
    // function row, and the box emptied.
    void protectTypedPassword();

    std::unique_ptr<StaffNames> staff_;
    framework::ViewRowsModel* listModel_ = nullptr;
    bool refusalsShown_ = false;
    bool rightsListShown_ = false;
    // The account row holds a hash made from the box since 新增 or 修改 (a save that failed
    // keeps it, and the box is empty then).
    bool hashMade_ = false;
};

void registerUsermarkForm();

} // namespace memberpos::users
