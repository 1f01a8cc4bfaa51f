#pragma once
// The shift master: the form `possch` ("班別資料建立系統") over the table `possch` with
// the list `possch_bv`, its search window `posschsfmt` and its adjust window `scr_possch`.
//
// A new shift's number is six digits, one more than the greatest number stored, taken at
// the save under the file lock of `possch`, so two workstations saving new shifts at once
// store different numbers. The number of a deleted highest shift is given again (no table
// keeps shift numbers); once 999999 is in use a new shift is refused.
#include "framework/cmdmenu.h"
#include "framework/control_fwd.h"
#include "framework/stdforms.h"
#include "platform/db/connection.h"

#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace memberpos::masters {

inline constexpr int kLastShiftNumber = 999999;

// The number a new shift gets from the stored shifts ("000001" on an empty table);
// nullopt once 999999 is in use. Throws db::DbError.
std::optional<QString> nextShiftNumber(db::Connection& connection);

// The shifts whose names begin with `name` (trimmed; bound, never part of the statement),
// in stored order, copied into a scratch table of the session with schno, schname, scbdate
// and scedate. Returns the table's name; `found` gets the number of rows.
std::string shiftsNamed(db::Session& session, const QString& name, int& found);

// The shift master's toolbar is the record toolbar itself: the number rule is the form's
// declared key rule. The name keeps the toolbar's test hook where its callers find it.
using ShiftCmdmenu = framework::Cmdmenu;

class PosschForm : public framework::Stdforms {
    Q_OBJECT

public:
    // args: none, or the rights row and column (16, 1).
    explicit PosschForm(QWidget* parent = nullptr, const QVariantList& args = {});
    ~PosschForm() override;

    framework::Cmdmenu* cmdmenu1;
    framework::Fpointer* fpointer1;
    input::Toolbar1* toolbar1;
    input::Funbar* funbar;
    input::PictureButton* pageUpPicture;
    input::PictureButton* pageDownPicture;
    framework::Stextbox* schno;
    framework::Stextbox* schname;
    QToolButton* seekbtn; // the magnifier of 班別名稱
    framework::Stextbox* scbdate;
    framework::Stextbox* scedate;
    QTableView* list;
    QPushButton* pageUp;   // 上頁
    QPushButton* pageDown; // 下頁
    db::View* shifts;      // possch, buffered
    db::View* listView;    // possch_bv

    // The list read anew and put on the current shift; its page buttons follow the state.
    void syncList();
    // Makes the shift with this number current (the first shift when there is none).
    void showShift(const QString& number);
    void pageList(bool down);

private:
    void listClicked(int row);
    void pickName();

    std::unique_ptr<framework::ViewRowsModel> model_;
};

// The search window: one name field filled from seekpossch; OK answers the number of the
// shift found (lookpossch chooses among several), or the value it was opened with.
class Posschsfmt : public framework::Stdforms {
    Q_OBJECT

public:
    // args: the caller's cSchno (10 blanks).
    explicit Posschsfmt(QWidget* parent = nullptr, const QVariantList& args = {});

    framework::Stextbox* schname;
    QToolButton* seekbtn;
    QPushButton* okbtn;
    QPushButton* cancelbtn;

    void ok();
    void pickName();
};

void registerShiftForms();

} // namespace memberpos::masters
