#pragma once
// The tender remark keypad `remadd`: after an amount on one of the payment dialog's tender
// tiles, a short remark on that tender. Digit keys, "Backspace", "C" (clear), the keyboard
// key for letters and Chinese text, "確定" and "取消". The answer goes into the caller's
// RemarkVars: the box's text without surrounding blanks on 確定, the empty text on 取消.
#include <QMetaType>
#include <QString>
#include <QVariantList>

#include "core/settings_catalogue.h"
#include "framework/control_fwd.h"
#include "input/caller_vars.h"
#include "input/keypad.h"

namespace memberpos::counter {

struct RemarkVars {
    QString lcRem;
};

// A tender's own name setting: the setting without surrounding blanks where it is not
// blank and does not begin with "00" (a never-saved setting of its set holds zeros); empty
// otherwise.
QString tenderSetName(core::MarkPos at);

// The tender names: 1 找零, 2 禮券, 3 刷卡, 4 … 6 the three other tenders by their name
// setting where one is set; empty for any other number.
QString tenderName(int tender);
// The title of the keypad for a tender number.
QString remarkTitle(int tender);

class Remadd : public input::KeypadForm, private input::CallerVars<RemarkVars> {
    Q_OBJECT

public:
    static constexpr int kMaxLength = 100;

    // `args`: the caller's RemarkVars* first (the keypad's own when missing), then the
    // tender number.
    Remadd(const QVariantList& args, QWidget* parent = nullptr);

    const RemarkVars& vars() const { return *vars_; }
    QLineEdit* box() const { return box_; }
    QLabel* titleLabel() const { return title_; }
    // Its keys, for key(): "key0" … "key9", "keyBack", "keyClear", "keyKeyboard", "keyOk",
    // "keyCancel".

private:
    void finish(bool accepted);

    QLabel* title_ = nullptr;
    QLineEdit* box_ = nullptr;
};

// Opens "remadd" by name for `tender`; false when no such form is registered.
bool openRemadd(RemarkVars& vars, int tender, QWidget* parent = nullptr);

} // namespace memberpos::counter

Q_DECLARE_METATYPE(memberpos::counter::RemarkVars*)
