#pragma once
// The discount keypad `disadd` ("折扣輸入視窗"): one figure and its kind in one step. The
// four kind keys are at the same time its OK keys: each sets the caller's `nPrice` to the
// number read and `nPtype` to its kind (1 單品折讓, 2 單品折扣%, 3 全單折讓, 4 全單折扣%) and
// closes; "取消" sets `nPrice` to 0, leaves `nPtype` as the caller set it, and closes.
// The keypad sets no bound on the figure: a percentage above 100 comes back as typed.
// Qt first: moc reads the standard headers that the decimal type needs only after Qt's.
#include <QVariantList>

#include "framework/control_fwd.h"
#include "framework/stdforms.h"
#include "input/caller_vars.h"
#include "input/keypad.h"

namespace memberpos::counter {

class Disadd : public input::KeypadForm, private input::CallerVars<input::KeypadVars> {
    Q_OBJECT

public:
    // `args`: the caller's KeypadVars* (the keypad's own when missing).
    explicit Disadd(const QVariantList& args = {}, QWidget* parent = nullptr);

    const input::KeypadVars& vars() const { return *vars_; }
    QLineEdit* box() const { return box_; }
    QLabel* titleLabel() const { return title_; }
    // Its keys, for key(): "key0" … "key9", "keyBack", "keyCancel", "keyKind1" … "keyKind4".

private:
    void chooseKind(int kind);
    void cancel();

    QLabel* title_ = nullptr;
    QLineEdit* box_ = nullptr;
};

// Registers "disadd" for opening by name; openKeypad(QStringLiteral("disadd"), vars) opens it.
void registerDisadd();

} // namespace memberpos::counter
