#pragma once
// The staff confirmation dialogs, by which a member of staff proves who they are in the
// middle of another user's work, on the staff keypad or by a card reader that types the
// account number like a keyboard (its Enter only moves on to the next field):
//
//   chklogin2   account and password (the password shown as '*')
//   chklogin3   the account alone (shown as '*': a card number is not for onlookers)
//
// Both answer the confirmed account number, 10 positions, and put that account's
// administrator mark into _xloginsmark; "取消" answers ten blanks and sets the mark to 0.
// A failed "確定" shows "S 無法通過驗證" and changes nothing, the fields included, and the
// dialog does not say which part was wrong. While `usermark` holds no account, the
// installation's first-login code is the only account (chklogin2: also its password),
// an administrator. An empty account entry is refused before any look-up, so an account
// numbered with blanks in older data confirms nobody who typed nothing.
//
// Like the shift change dialog, both carry the form name `chklogin2` (the entry row of
// the operation log, the adjust program prg/Scr_chklogin2.js), open centred without a
// title bar, stay in the editing state and close only by "確定" or "取消".
#include "core/messages.h"
#include "framework/control_fwd.h"
#include "framework/stdforms.h"

#include <QString>
#include <optional>

class QGridLayout;

namespace memberpos::users {

class Keybtn;

// The one form name of the staff dialogs.
inline constexpr char kStaffDialogForm[] = "chklogin2";

// A confirmed member of staff: the account number (10 positions, blank-padded) and its
// administrator mark.
struct StaffCheck {
    QString account;
    int smark = 0;
};

// The check of "確定": the typed account (cut or padded to 10 positions, compared exactly)
// and, when given, the typed password (its first 20 characters) by the password rule of
// the accounts. `firstLogin`: while no account exists, the first-login code passes as the
// account (and as the password when one is asked), trimmed on both sides. nullopt when
// the entry does not pass, an empty account entry always. Throws db::DbError.
std::optional<StaffCheck> checkStaff(db::Connection& connection, const QString& typedAccount,
                                     const std::optional<QString>& typedPassword, bool firstLogin);

// What the three staff dialogs share: the one field label over the fields, the keypad,
// the placing and the editing state.
class StaffDialog : public framework::Stdforms {
    Q_OBJECT

public:
    QLabel* fieldLabel = nullptr; // Label1: names the current field
    Keybtn* keys = nullptr;
    framework::Stextbox* account = nullptr;
    framework::Stextbox* password = nullptr; // nullptr in chklogin3

    // The current field's name (the keypad's `pobjname`).
    QString pobjname() const;

protected:
    explicit StaffDialog(QWidget* parent);
    // A field in the next row of the field area; `masked` shows '*' for each character.
    framework::Stextbox* addField(const QString& name, const core::Message& caption, bool masked,
                                  QWidget* besides = nullptr);
    // The keypad under the fields, the size, the form set's start; the focus in the
    // account field.
    void finish();
    // Back in the current field after a message.
    void backToField();

private:
    QGridLayout* fields_ = nullptr;
    int rows_ = 0;
};

class Chklogin2 : public StaffDialog {
    Q_OBJECT

public:
    explicit Chklogin2(QWidget* parent = nullptr) : Chklogin2(parent, true) {}

    void confirm();
    void cancel();

protected:
    Chklogin2(QWidget* parent, bool withPassword);
};

class Chklogin3 : public Chklogin2 {
    Q_OBJECT

public:
    explicit Chklogin3(QWidget* parent = nullptr) : Chklogin2(parent, false) {}
};

} // namespace memberpos::users
