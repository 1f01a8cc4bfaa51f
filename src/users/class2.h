#pragma once
// The shift change dialog `class2` ("人員刷卡確認視窗"): a member of staff takes over the
// working shift at the front counter with an account, its password and a shift, the
// shift typed on the keypad or picked with the "班別" key from the shift picker
// `seekpossch` (its name, 20 positions). "確定" checks the account and password only
// (there is no first-login account here: with no account stored nobody passes) and hands
// back the account, 10 positions, and the shift field's whole content, neither trimmed
// nor cut and never checked: the caller decides what a shift name means. "取消" hands
// back ten blanks for both. The dialog stores nothing and leaves _xloginsmark alone.
//
// Its answer (the form's result) is the caller's cUserno followed by its cSchno:
// class2Answer() takes it apart. It carries the staff dialogs' form name `chklogin2`.
#include "users/chklogin.h"

class QAbstractButton;

namespace memberpos::users {

// The caller variables of the dialog.
struct Class2Answer {
    QString cUserno; // 10 positions
    QString cSchno;
};
inline Class2Answer class2Answer(const QString& result)
{
    return {result.left(10), result.mid(10)};
}

class Class2 : public StaffDialog {
    Q_OBJECT

public:
    explicit Class2(QWidget* parent = nullptr);

    framework::Stextbox* schno = nullptr; // the shift field
    QAbstractButton* schbtn = nullptr;    // "班別": the shift picker

    const QString& cUserno() const { return cUserno_; }
    const QString& cSchno() const { return cSchno_; }

    void pickShift();
    void confirm();
    void cancel();

private:
    QString cUserno_;
    QString cSchno_;
};

} // namespace memberpos::users
