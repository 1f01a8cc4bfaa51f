/*
 * Builds the touch keypads for prices, quantities and card or buyer numbers from one form class,
 * whose member value selects captions, key layout, length limit and result fields. openKeypad puts
 * a pointer to the caller's KeypadVars ahead of the arguments and opens the form by its registered
 * name; the constructor separates that pointer from the member's own arguments and builds the
 * keys. Keys edit the box that target() names, and confirm or cancel writes the outcome into the
 * vars before closeKeypad lets the window go. The free key functions work on whatever line edit
 * they are given.
 */
#include "input/keypad.h"

#include "core/settings_catalogue.h"
#include "framework/formregistry.h"
#include "framework/title_label.h"
#include "input/keyboard.h"
#include "input/keypad_messages.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QValidator>

#include <algorithm>

namespace memberpos::input {

namespace marks = core::marks;
using text::Decimal;

namespace {

constexpr int kKeyWidth = 84;
constexpr int kKeyHeight = 60;

QString withoutBlanks(const QString& s)
{
    return s.trimmed();
}

// Refuses typing that would put more than `limit` characters (blanks around them not
// counted) into a number box, so the field the number goes into never cuts it.
class LengthLimit : public QValidator {
public:
    LengthLimit(int limit, QObject* parent) : QValidator(parent), limit_(limit) {}
    // The position is left alone and nothing is reported as Intermediate: a text either fits or
    // the edit is refused. With a limit of 8, eight digits inside blanks still pass, a ninth digit
    // does not.
    State validate(QString& input, int&) const override
    {
        return input.trimmed().size() <= limit_ ? Acceptable : Invalid;
    }

private:
    int limit_;
};

struct MemberText {
    const core::Message* caption; // the window caption
    const core::Message* title;   // the label inside, nullptr for none
};

// Every listed member returns inside the switch; the last return only serves a value outside the
// enumeration.
MemberText memberText(KeypadMember m)
{
    switch (m) {
    case KeypadMember::Priceadd:
        return {&msg::keypadPriceCaption, nullptr};
    case KeypadMember::Priceadd2:
        return {&msg::keypadPriceCaption, &msg::keypadPriceTitle};
    case KeypadMember::Priceadd4:
        return {&msg::keypadPriceCaption, &msg::keypadPricePointsTitle};
    case KeypadMember::Qtyadd:
        return {&msg::keypadQtyCaption, &msg::keypadQtyCaption};
    case KeypadMember::Idnoadd:
        return {&msg::keypadIdnoCaption, nullptr};
    case KeypadMember::Idnoadd3:
        return {&msg::keypadIdnoCaption, &msg::keypadIdnoCaption};
    case KeypadMember::Priceadd3:
        return {&msg::keypadPriceCaption, nullptr};
    }
    return {&msg::keypadPriceCaption, nullptr};
}

// Runs parallel to kQuickAddDefaults: entry i of both belongs to quick-add key i + 1, so the two
// must keep the same order.
constexpr core::MarkPos kQuickAddMarks[Idnoadd::kQuickAdds] = {
    marks::keypad_add1, marks::keypad_add2, marks::keypad_add3,
    marks::keypad_add4, marks::keypad_add5, marks::keypad_add6,
};
constexpr int kQuickAddDefaults[Idnoadd::kQuickAdds] = {1000, 500, 100, 50, 10, 5};

// A number argument: the counter passes decimals; other callers may pass plain numbers
// or text.
Decimal argNumber(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>();
    if (v.metaType().id() == QMetaType::QString)
        return keypadNumber(v.toString());
    if (v.metaType().id() == QMetaType::Int || v.metaType().id() == QMetaType::LongLong)
        return Decimal(std::int64_t(v.toLongLong()));
    return Decimal::fromDouble(v.toDouble());
}

// Focus is set first, so that a selection it might bring is removed before the caret goes behind
// the last character.
void caretToEnd(QLineEdit* box)
{
    box->setFocus(Qt::OtherFocusReason);
    box->deselect();
    box->setCursorPosition(int(box->text().size()));
}

} // namespace

// --------------------------------------------------------------------------- shared keys

Decimal keypadNumber(const QString& text)
{
    return input::leadingNumber(text);
}

// Rounds before converting, so no decimals reach the box: 12.3 shows as "12".
QString wholeNumberText(Decimal value)
{
    return QString::number(value.round(0).toInt());
}

// Appends at the end wherever the caret stands, after dropping the blanks around the text. A limit
// of 0 means no limit. With limit 3, "12" and the digit 7 give "127"; a further digit leaves
// "127". The limit has to be checked here because setText is not held back by the box's validator.
void keypadDigit(QLineEdit* box, QChar digit, int limit)
{
    if (!box)
        return;
    const QString now = withoutBlanks(box->text());
    box->setText(limit > 0 && now.size() >= limit ? now : now + digit);
    caretToEnd(box);
}

// Drops the last character whatever the caret or selection. On an empty or all-blank text chop has
// nothing to remove, and the box ends up empty.
void keypadDelete(QLineEdit* box)
{
    if (!box)
        return;
    QString now = withoutBlanks(box->text());
    now.chop(1);
    box->setText(now);
    caretToEnd(box);
}

void keypadClear(QLineEdit* box)
{
    if (!box)
        return;
    box->clear();
    caretToEnd(box);
}

void keypadKeyboard(QLineEdit* field)
{
    if (!field)
        return;
    // The keyboard's answer replaces the field's text in either case: what a closed
    // keyboard leaves is the empty text.
    QString lcRetvalue;
    // The text goes in as a string, not a number, so an entry such as "0012" keeps its leading
    // zeros. The field's window is the parent, which puts the keyboard over the form it serves.
    if (const auto answer = input::kvkeyboard(QVariant(field->text()), false, field->window()))
        lcRetvalue = input::keyboardValueText(*answer);
    field->setText(lcRetvalue);
    caretToEnd(field);
}

KeypadKey::KeypadKey(const QString& name, const QString& caption, QWidget* parent)
    : QPushButton(caption, parent)
{
    setObjectName(name);
    // A pressed key must not take the focus from the box being filled: the caret stays there, and
    // Idnoadd's record of the focused box stays right.
    setFocusPolicy(Qt::NoFocus);
    // Push buttons in a dialog are auto-default otherwise, and Enter in a box could then press one
    // of the keys.
    setAutoDefault(false);
    setMinimumSize(kKeyWidth, kKeyHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QFont f = font();
    f.setPixelSize(20);
    f.setBold(true);
    setFont(f);
}

QLabel* keypadTitle(const QString& text, QWidget* parent)
{
    return framework::titleLabel(text, parent, 20);
}

// Places nine keys in three rows from row `top`: i = 4 is the digit 5, at row top + 1, column 1.
// The zero key is returned without a place in the grid, since its position differs by caller, who
// must add it. The handlers copy `press`, because the reference does not outlive this call.
KeypadKey* addDigitKeys(QWidget* form, QGridLayout* grid, int top,
                        const std::function<void(QChar)>& press)
{
    const char* const digits = "789456123";
    for (int i = 0; i < 9; ++i) {
        const QChar d = QLatin1Char(digits[i]);
        auto* k = new KeypadKey(QStringLiteral("key") + d, QString(d), form);
        grid->addWidget(k, top + i / 3, i % 3);
        QObject::connect(k, &QAbstractButton::clicked, form, [press, d] { press(d); });
    }
    auto* zero = new KeypadKey(QStringLiteral("key0"), QStringLiteral("0"), form);
    QObject::connect(zero, &QAbstractButton::clicked, form, [press] { press(u'0'); });
    return zero;
}

// Finds a key by the object name it was built with, such as "key7" or "keyOk"; nullptr when the
// form has no such key.
QPushButton* KeypadForm::key(const QString& name) const
{
    return findChild<QPushButton*>(name);
}

void KeypadForm::closeKeypad(bool accepted)
{
    // Must be set before leaving: reject() and closeEvent() refuse to close the form while it is
    // false.
    closing_ = true;
    if (accepted)
        accept();
    else
        QDialog::reject();
}

void KeypadForm::keypadWindow()
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setPcondflag(framework::kEditing);
    pxytype = 5;
}

QGridLayout* KeypadForm::keypadGrid()
{
    // Giving the form as parent installs the grid as its layout. A widget holds one layout, so
    // this is called once per form.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setSpacing(6);
    return grid;
}

void KeypadForm::reject()
{
    // Escape and the window system's close go nowhere: the keypad's keys are the ways out.
    if (closing_)
        QDialog::reject();
}

void KeypadForm::closeEvent(QCloseEvent* e)
{
    if (!closing_) {
        // An ignored close event keeps the window open.
        e->ignore();
        return;
    }
    Stdforms::closeEvent(e);
}

// --------------------------------------------------------------------------- members

QString keypadName(KeypadMember m)
{
    switch (m) {
    case KeypadMember::Priceadd:
        return QStringLiteral("priceadd");
    case KeypadMember::Priceadd2:
        return QStringLiteral("priceadd2");
    case KeypadMember::Priceadd4:
        return QStringLiteral("priceadd4");
    case KeypadMember::Qtyadd:
        return QStringLiteral("qtyadd");
    case KeypadMember::Idnoadd:
        return QStringLiteral("idnoadd");
    case KeypadMember::Idnoadd3:
        return QStringLiteral("idnoadd3");
    case KeypadMember::Priceadd3:
        return QStringLiteral("priceadd3");
    }
    return {};
}

// Compares whole names without regard to case or outer blanks: " PriceAdd2 " finds Priceadd2, not
// Priceadd. The names come from keypadName, so both directions agree; a new member must also be
// added to this list.
std::optional<KeypadMember> keypadMember(const QString& name)
{
    for (KeypadMember m : {KeypadMember::Priceadd, KeypadMember::Priceadd2, KeypadMember::Priceadd4,
                           KeypadMember::Qtyadd, KeypadMember::Idnoadd, KeypadMember::Idnoadd3,
                           KeypadMember::Priceadd3})
        if (name.trimmed().compare(keypadName(m), Qt::CaseInsensitive) == 0)
            return m;
    return std::nullopt;
}

// Keys count from 1, and a number outside the range is clamped to the nearest key. A setting that
// begins with a number above zero supplies both caption and step: "200" on key 1 gives "+200" and
// 200. Any other setting, such as "abc", reads as 0 and falls back to the default, here "+1000"
// and 1000.
QuickAdd quickAdd(int key)
{
    const int i = std::clamp(key, 1, Idnoadd::kQuickAdds) - 1;
    const QString setting = core::mark(kQuickAddMarks[i]);
    const Decimal n = keypadNumber(setting);
    if (n > Decimal())
        return {QStringLiteral("+") + withoutBlanks(setting), n.round(0)};
    return {QStringLiteral("+%1").arg(kQuickAddDefaults[i]), Decimal(kQuickAddDefaults[i])};
}

Idnoadd::Idnoadd(KeypadMember member, const QVariantList& args, QWidget* parent)
    : KeypadForm(QStringLiteral("idnoadd"), parent), member_(member)
{
    // `own` holds the member's arguments without the vars pointer, so its indexes start at the
    // first argument a caller of openKeypad passed.
    const QVariantList own = takeCallerVars(args);
    const MemberText t = memberText(member);
    setWindowTitle(core::text(*t.caption));
    if (member == KeypadMember::Priceadd || member == KeypadMember::Priceadd3) {
        // The members with a title bar, still without a close box.
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    } else {
        setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    }
    // The boxes take input while the keypad is open.
    setPcondflag(framework::kEditing);
    pxytype = member == KeypadMember::Qtyadd ? 0 : 5;
    build(own);
    // The size is fitted and frozen only after build(), when the layout knows all its keys.
    adjustSize();
    setFixedSize(size());
    start();
    if (member == KeypadMember::Qtyadd) {
        // Top, then left, in pixels of the screen.
        move(own.value(1).toInt(), own.value(0).toInt());
    }
}

QLineEdit* Idnoadd::addBox(const char* name)
{
    auto* box = new QLineEdit(this);
    box->setObjectName(QString::fromLatin1(name));
    box->setMinimumHeight(48);
    QFont f = box->font();
    f.setPixelSize(24);
    box->setFont(f);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The filter lets eventFilter() see the box gain focus, which is how target() can follow the
    // user between two boxes.
    box->installEventFilter(this);
    return box;
}

KeypadKey* Idnoadd::addKey(const QString& name, const QString& caption)
{
    auto* k = new KeypadKey(name, caption, this);
    return k;
}

void Idnoadd::build(const QVariantList& args)
{
    QGridLayout* grid = keypadGrid();
    const MemberText t = memberText(member_);
    // Counts the rows used so far; the digit block starts at whatever row the title and boxes
    // leave free.
    int row = 0;
    if (t.title) {
        title_ = keypadTitle(core::text(*t.title), this);
        grid->addWidget(title_, row++, 0, 1, 5);
    }

    const bool isQty = member_ == KeypadMember::Qtyadd;
    const bool isCard = member_ == KeypadMember::Idnoadd;
    const bool isNumber = isCard || member_ == KeypadMember::Idnoadd3;
    const bool isPlain = member_ == KeypadMember::Priceadd3;
    // Price is what remains: Priceadd, Priceadd2 and Priceadd4. Their five columns are three for
    // digits and two for quick adds; quantity and plain keypads need one column beside the digits,
    // number keypads none.
    const bool isPrice = !isQty && !isNumber && !isPlain;
    const int columns = isQty || isPlain ? 4 : (isPrice ? 5 : 3);

    const auto label = [this](const core::Message& m) {
        auto* l = new QLabel(core::text(m), this);
        QFont f = l->font();
        f.setPixelSize(18);
        l->setFont(f);
        return l;
    };

    if (isCard) {
        // The kind keys with their caption, then the number box with its own.
        grid->addWidget(label(msg::keypadCardKind), row++, 0, 1, columns);
        auto* kinds = new QGridLayout;
        const core::Message* names[kCardKinds] = {&msg::kindVisa, &msg::kindMaster, &msg::kindJcb,
                                                  &msg::kindDiners, &msg::kindOther};
        for (int k = 0; k < kCardKinds; ++k) {
            KeypadKey* key = addKey(QStringLiteral("keyKind%1").arg(k + 1), core::text(*names[k]));
            key->setCheckable(true);
            key->setChecked(k == 0);
            QFont f = key->font();
            f.setPixelSize(16);
            key->setFont(f);
            kinds->addWidget(key, 0, k);
            connect(key, &QAbstractButton::clicked, this, [this, k] {
                cardtype_ = k + 1;
                // The kind keys behave as a radio group. Clicking a checkable button toggles it,
                // so pressing the chosen kind again would uncheck it; the loop sets it back and
                // clears the others.
                for (int j = 0; j < kCardKinds; ++j)
                    this->key(QStringLiteral("keyKind%1").arg(j + 1))->setChecked(j == k);
                if (box1_)
                    box1_->setFocus(Qt::OtherFocusReason);
            });
        }
        grid->addLayout(kinds, row++, 0, 1, columns);
        auto* line = new QHBoxLayout;
        line->addWidget(label(msg::keypadCardNo));
        box1_ = addBox("Stextbox1");
        line->addWidget(box1_, 1);
        grid->addLayout(line, row++, 0, 1, columns);
    } else {
        box1_ = addBox("Stextbox1");
        grid->addWidget(box1_, row++, 0, 1, columns);
        if (member_ == KeypadMember::Priceadd4) {
            auto* points = new QHBoxLayout;
            box2_ = addBox("Stextbox2");
            points->addWidget(label(msg::keypadPoints));
            points->addWidget(box2_, 1);
            grid->addLayout(points, row++, 0, 1, columns);
        }
    }
    if (isNumber) {
        const int limit = isCard ? kCardNumberLength : kBuyerNumberLength;
        // This covers typing from a real keyboard; the touch digits get the same limit through
        // digit().
        box1_->setValidator(new LengthLimit(limit, box1_));
        box1_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Sixteen blanks pass the limit because outer blanks are not counted. The first digit key
        // trims them away, leaving just that digit.
        box1_->setText(QString(16, u' '));
    }

    // Digits: 7 8 9 / 4 5 6 / 1 2 3 / 0 and the delete key.
    const int top = row;
    KeypadKey* zero = addDigitKeys(this, grid, top, [this](QChar d) { digit(d); });
    KeypadKey* back = addKey(QStringLiteral("keyBack"),
                             core::text(isNumber ? msg::keypadBack : msg::keypadBackspace));
    // target() is asked at the press, not here: focused_ is not set until the end of build() and
    // may change later.
    connect(back, &QAbstractButton::clicked, this, [this] { keypadDelete(target()); });
    KeypadKey* ok = addKey(QStringLiteral("keyOk"), core::text(msg::ok));
    KeypadKey* cancel = addKey(QStringLiteral("keyCancel"), core::text(msg::cancel));
    connect(ok, &QAbstractButton::clicked, this, &Idnoadd::confirm);
    connect(cancel, &QAbstractButton::clicked, this, &Idnoadd::cancel);

    if (isPrice) {
        grid->addWidget(zero, top + 3, 0);
        grid->addWidget(back, top + 3, 1, 1, 2);
        for (int q = 0; q < kQuickAdds; ++q) {
            KeypadKey* k = addKey(QStringLiteral("keyAdd%1").arg(q + 1), quickAdd(q + 1).caption);
            // Fills the two right-hand columns row by row: q = 3, the fourth key, lands in row top
            // + 1, column 4.
            grid->addWidget(k, top + q / 2, 3 + q % 2);
            connect(k, &QAbstractButton::clicked, this, [this, q] { addStep(q + 1); });
        }
        grid->addWidget(ok, top + 3, 3);
        grid->addWidget(cancel, top + 3, 4);
    } else if (isQty) {
        grid->addWidget(zero, top + 3, 0);
        grid->addWidget(back, top + 3, 1, 1, 2);
        KeypadKey* plus = addKey(QStringLiteral("keyPlus1"), QStringLiteral("+1"));
        KeypadKey* minus = addKey(QStringLiteral("keyMinus1"), QStringLiteral("-1"));
        connect(plus, &QAbstractButton::clicked, this, [this] { step(1); });
        connect(minus, &QAbstractButton::clicked, this, [this] { step(-1); });
        grid->addWidget(plus, top, 3);
        grid->addWidget(minus, top + 1, 3);
        grid->addWidget(ok, top + 2, 3);
        grid->addWidget(cancel, top + 3, 3);
    } else if (isPlain) {
        // Digits, Backspace, 確定 and 取消 only: no quick adds, no steps.
        grid->addWidget(zero, top + 3, 0);
        grid->addWidget(back, top + 3, 1, 1, 2);
        grid->addWidget(ok, top, 3, 2, 1);
        grid->addWidget(cancel, top + 2, 3, 2, 1);
    } else {
        KeypadKey* clear = addKey(QStringLiteral("keyClear"), core::text(msg::keypadClear));
        connect(clear, &QAbstractButton::clicked, this, [this] { keypadClear(target()); });
        grid->addWidget(zero, top + 3, 0);
        grid->addWidget(back, top + 3, 1);
        grid->addWidget(clear, top + 3, 2);
        grid->addWidget(ok, top + 4, 0, 1, 2);
        grid->addWidget(cancel, top + 4, 2);
    }
    // Quantities above the keys: the box gets the quantity as a whole number, all of it
    // selected, so the first digit replaces it.
    if (isQty)
        box1_->setText(wholeNumberText(argNumber(args.value(2))));
    // Text, focus, then selection: setText drops a selection, so selecting has to come last.
    box1_->setFocus(Qt::OtherFocusReason);
    if (isQty)
        box1_->selectAll();
    // Set by hand because the focus event may not arrive until the window is shown, and target()
    // needs a box before that.
    focused_ = box1_;
}

bool Idnoadd::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusIn && (watched == box1_ || watched == box2_))
        focused_ = static_cast<QLineEdit*>(watched);
    // The event is only observed here; the base class still decides whether it is consumed.
    return KeypadForm::eventFilter(watched, e);
}

// Only Priceadd4 has a second box, for the points, so only there does the last focused box matter.
// Its digit, delete and quick-add keys all go through this choice.
QLineEdit* Idnoadd::target() const
{
    return member_ == KeypadMember::Priceadd4 ? focused_ : box1_;
}

void Idnoadd::digit(QChar d)
{
    QLineEdit* box = target();
    if (!box)
        return;
    if (member_ == KeypadMember::Qtyadd) {
        // A keystroke at the caret, over the selection: the first digit replaces the
        // quantity shown.
        box->setFocus(Qt::OtherFocusReason);
        // With "12" selected, pressing 5 gives "5"; pressing 3 next gives "53", as insert() leaves
        // nothing selected.
        box->insert(QString(d));
        return;
    }
    // Price members get 0, which keypadDigit takes as no limit.
    const int limit = member_ == KeypadMember::Idnoadd    ? kCardNumberLength
                      : member_ == KeypadMember::Idnoadd3 ? kBuyerNumberLength
                                                          : 0;
    keypadDigit(box, d, limit);
}

// Adds to what the box already holds: "250" and a step of 500 give "750". An empty box counts as
// 0, and the sum is written as a whole number.
void Idnoadd::addStep(int key)
{
    QLineEdit* box = target();
    if (!box)
        return;
    // The settings may have changed since the keypad opened: the step is read now.
    box->setText(wholeNumberText(keypadNumber(box->text()) + quickAdd(key).step));
    caretToEnd(box);
}

// Serves the quantity keypad's +1 and -1 keys. The result stops at zero: "1" goes to "0", and a
// further -1 leaves "0".
void Idnoadd::step(int by)
{
    const Decimal n = (keypadNumber(box1_->text()) + Decimal(by)).round(0);
    box1_->setText(n > Decimal() ? wholeNumberText(n) : QStringLiteral("0"));
    caretToEnd(box1_);
}

// Stores the entry in the caller's vars before closing, since the form's boxes are no use to the
// caller afterwards. Each member writes only its own fields.
void Idnoadd::confirm()
{
    KeypadVars& v = *vars_;
    switch (member_) {
    case KeypadMember::Priceadd:
    case KeypadMember::Priceadd2:
    case KeypadMember::Priceadd3:
        v.nPrice = keypadNumber(box1_->text());
        break;
    case KeypadMember::Priceadd4:
        v.nPrice = keypadNumber(box1_->text());
        v.nPtqty = keypadNumber(box2_->text());
        // Tells a confirmed zero price and zero points from a cancel, which leaves the same zeros
        // but sets this to false.
        v.lReturnmark = true;
        break;
    case KeypadMember::Qtyadd: {
        const Decimal n = keypadNumber(box1_->text());
        // A quantity below zero, which the box would accept as typed text, is stored as zero.
        v.lnTradeqty = n > Decimal() ? n : Decimal();
        break;
    }
    case KeypadMember::Idnoadd:
        v.cIdno = box1_->text();
        v.nCardtype = cardtype_;
        break;
    case KeypadMember::Idnoadd3:
        // Numbers are handed over as text exactly as the box holds them, with leading zeros and
        // any blanks.
        v.cIdno = box1_->text();
        break;
    }
    closeKeypad(true);
}

// Resets the member's result fields instead of leaving them, so vars used for an earlier keypad do
// not pass on an old price, quantity or number. The card kind is not touched; an empty cIdno marks
// the cancel.
void Idnoadd::cancel()
{
    KeypadVars& v = *vars_;
    switch (member_) {
    case KeypadMember::Priceadd:
    case KeypadMember::Priceadd2:
    case KeypadMember::Priceadd3:
        v.nPrice = Decimal();
        break;
    case KeypadMember::Priceadd4:
        v.nPrice = Decimal();
        v.nPtqty = Decimal();
        v.lReturnmark = false;
        break;
    case KeypadMember::Qtyadd:
        // No quantity: the counter changes nothing on a cancel.
        v.lnTradeqty = Decimal();
        break;
    case KeypadMember::Idnoadd:
    case KeypadMember::Idnoadd3:
        v.cIdno.clear();
        break;
    }
    closeKeypad(false);
}

// One factory serves each name: the lambda copies its member, and that value alone makes the form
// a price, quantity or number keypad. The names are the ones openKeypad expects.
void registerKeypads()
{
    for (KeypadMember m : {KeypadMember::Priceadd, KeypadMember::Priceadd2, KeypadMember::Priceadd4,
                           KeypadMember::Qtyadd, KeypadMember::Idnoadd, KeypadMember::Idnoadd3,
                           KeypadMember::Priceadd3})
        framework::registerForm(
            keypadName(m), [m](QWidget* parent, const QVariantList& args) -> framework::Stdforms* {
                return new Idnoadd(m, args, parent);
            });
}

bool openKeypad(const QString& name, KeypadVars& vars, const QVariantList& args, QWidget* parent)
{
    // Only the address travels in the list, so `vars` must stay alive until the form is done with
    // it. It has to be the first entry, ahead of the member's own arguments.
    QVariantList all{QVariant::fromValue(&vars)};
    all += args;
    return framework::openForm(name, all, parent).has_value();
}

} // namespace memberpos::input
