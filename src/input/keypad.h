#pragma once
// The counter's number keypads: one form set, `idnoadd`, serving six members that the
// counter, the payment dialog and other forms open by name: `priceadd` (an amount),
// `priceadd2` (a unit price), `priceadd4` (a unit price and points per unit), `qtyadd`
// (a quantity), `idnoadd` (a credit-card number and its card kind) and `idnoadd3` (the
// buyer's unified business number), and `priceadd3` (an amount from the digits alone, for
// the back office). All share one adjust program, that of `idnoadd`.
//
// A keypad answers in the caller's KeypadVars (the first argument of the opening): the
// caller presets the values it reads afterwards, and the keypad assigns them only just
// before it closes through 確定 or 取消, the only ways out (no close box, Escape does
// nothing). What a cancel leaves is written next to each member below, so every caller
// can see which preset doubles as the cancel answer.
//
// The digit, delete and clear keys, the number reading and the keyboard key are here for
// the other keypads of the counter as well.
// Qt first: moc reads the standard headers that the decimal type needs only after Qt's.
#include <QMetaType>
#include <QPushButton>
#include <QString>
#include <QVariantList>

#include "framework/control_fwd.h"
#include "framework/stdforms.h"
#include "input/caller_vars.h"
#include "input/keypadvars.h"
#include "platform/text/decimal.h"

#include <array>
#include <functional>
#include <optional>

class QGridLayout;

namespace memberpos::input {

// The keypads answer in the touch-input contract's variables.
using input::KeypadVars;

// --- what every keypad of the counter shares ---------------------------------------------

// The number a box's text begins with: leading blanks skipped, then an optional sign,
// digits and one decimal point up to the first other character; 0 for any other text.
text::Decimal keypadNumber(const QString& text);
// A number as a keypad writes it back: a whole number, halves away from zero.
QString wholeNumberText(text::Decimal value);

// A digit key: the box's text without surrounding blanks followed by the digit, the focus
// back in the box with the caret at the end. A box holding `limit` characters (0: no
// limit) already takes no further digit.
void keypadDigit(QLineEdit* box, QChar digit, int limit = 0);
// The delete key: the text without surrounding blanks, less its last character.
void keypadDelete(QLineEdit* box);
// The clear key: the box emptied, the focus back in it.
void keypadClear(QLineEdit* box);
// The keyboard key: opens the on-screen keyboard on the field's text and writes what it
// answers into the field: the keyboard's text after its OK key, empty text after its
// close key.
void keypadKeyboard(QLineEdit* field);

// A key of a keypad: a touch-sized button that keeps the focus where it was, so the box
// the cashier works in stays the box the keys act on.
class KeypadKey : public QPushButton {
    Q_OBJECT

public:
    KeypadKey(const QString& name, const QString& caption, QWidget* parent = nullptr);
};

// The keypad's title: "Slabel1", centred, in large bold type.
QLabel* keypadTitle(const QString& text, QWidget* parent);

// The digit keys "key7" "key8" "key9" / "key4" … / "key1" "key2" "key3" in the grid's
// columns 0 to 2 from row `top`, then "key0", which the caller places; each key calls
// `press` with its digit.
KeypadKey* addDigitKeys(QWidget* form, QGridLayout* grid, int top,
                        const std::function<void(QChar)>& press);

// A keypad window whose own keys are its only ways out: Escape and the window system's
// close go nowhere, so the caller always gets the answer of one of them.
class KeypadForm : public framework::Stdforms {
    Q_OBJECT

public:
    using Stdforms::Stdforms;

    // A key by its object name.
    QPushButton* key(const QString& name) const;

    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;
    // Closes through one of the keypad's own keys: accepted or rejected.
    void closeKeypad(bool accepted);
    // A keypad's window: no frame, editing while it is open, placed by pxytype 5.
    void keypadWindow();
    // The grid of a keypad's title, box and keys: 10 pixels in from the edges, 6 between.
    QGridLayout* keypadGrid();

private:
    bool closing_ = false;
};

// --- the members ---------------------------------------------------------------------

enum class KeypadMember { Priceadd, Priceadd2, Priceadd4, Qtyadd, Idnoadd, Idnoadd3, Priceadd3 };

// The member's name ("priceadd" …) and the member of a name.
QString keypadName(KeypadMember member);
std::optional<KeypadMember> keypadMember(const QString& name);

// A quick-add key at this moment: its caption and its step. Read from the settings at
// the keypad's opening (captions) and at each press (steps).
struct QuickAdd {
    QString caption;
    text::Decimal step;
};
QuickAdd quickAdd(int key); // key 1 .. 6

class Idnoadd : public KeypadForm, private CallerVars<KeypadVars> {
    Q_OBJECT

public:
    static constexpr int kQuickAdds = 6;
    static constexpr int kCardKinds = 5;
    // The longest number each box takes: the field the caller fills.
    static constexpr int kCardNumberLength = 20;  // idnoadd: the card number of the bill
    static constexpr int kBuyerNumberLength = 10; // idnoadd3: outp.idno

    // `args`: the caller's KeypadVars* first (the keypad's own when missing), then the
    // member's arguments (qtyadd: top, left, the current quantity; the others ignore
    // theirs).
    Idnoadd(KeypadMember member, const QVariantList& args, QWidget* parent = nullptr);

    KeypadMember member() const { return member_; }
    const KeypadVars& vars() const { return *vars_; }

    // The entry box (1) and priceadd4's points box (2).
    QLineEdit* box(int n = 1) const { return n == 2 ? box2_ : box1_; }
    QLabel* titleLabel() const { return title_; }
    // Its keys, for key(): "key0" … "key9", "keyBack", "keyClear", "keyOk", "keyCancel",
    // "keyAdd1" … "keyAdd6", "keyPlus1", "keyMinus1", "keyKind1" … "keyKind5".

    // The pending card kind of idnoadd.
    int pendingCardtype() const { return cardtype_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void build(const QVariantList& args);
    QLineEdit* addBox(const char* name);
    KeypadKey* addKey(const QString& name, const QString& caption);
    // The box the keys act on: priceadd4's box that last had the focus (none before one
    // had it); the one box of the other members.
    QLineEdit* target() const;
    void digit(QChar d);
    void addStep(int key);
    void step(int by);
    void confirm();
    void cancel();

    KeypadMember member_;
    QLabel* title_ = nullptr;
    QLineEdit* box1_ = nullptr;
    QLineEdit* box2_ = nullptr;
    QLineEdit* focused_ = nullptr;
    int cardtype_ = 1;
};

// Registers the members under their names. The arguments of an opening by name are
// those of the Idnoadd constructor.
void registerKeypads();

// Opens a member by name on the caller's variables: `args` are the member's own
// arguments. False when no keypad of that name is registered.
bool openKeypad(const QString& name, KeypadVars& vars, const QVariantList& args = {},
                QWidget* parent = nullptr);

} // namespace memberpos::input
