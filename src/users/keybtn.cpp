#include "users/keybtn.h"

#include "framework/inputfields.h"
#include "framework/stdforms.h"
#include "framework/stextbox.h"
#include "input/keyboard.h"
#include "users/messages.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace memberpos::users {

// --- a key ----------------------------------------------------------------------------------

KeypadKey::KeypadKey(const QString& name, const QString& caption, QWidget* parent)
    : QToolButton(parent)
{
    setObjectName(name);
    setText(caption);
    // The field keeps the focus (and its caret) while the keys are touched.
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(Keybtn::kKeyWidth, Keybtn::kKeyHeight);
    connect(this, &QToolButton::clicked, this, [this] {
        tapped_ = true;
        update();
    });
}

void KeypadKey::enterEvent(QEnterEvent* e)
{
    tapped_ = false;
    update();
    QToolButton::enterEvent(e);
}

void KeypadKey::leaveEvent(QEvent* e)
{
    tapped_ = false;
    update();
    QToolButton::leaveEvent(e);
}

void KeypadKey::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    if (tapped_)
        option.state |= QStyle::State_Sunken;
    p.drawComplexControl(QStyle::CC_ToolButton, option);
}

// --- the panel -------------------------------------------------------------------------------

namespace {

struct KeyDef {
    const char* name;
    const char* caption; // empty: the caption comes from a message
    int row;
    int column;
    int columnSpan = 1;
};

// The arrangement of the keys is the panel's own: digits on the left as on a keypad, the
// letters and symbols beside them, the dialog's two keys along the bottom.
constexpr KeyDef kKeys[] = {
    {"btn7", "7", 0, 0},     {"btn8", "8", 0, 1},      {"btn9", "9", 0, 2},
    {"albtn", "A", 0, 3},    {"addbtn", "A+", 0, 4},   {"subbtn", "A-", 0, 5},
    {"btn4", "4", 1, 0},     {"btn5", "5", 1, 1},      {"btn6", "6", 1, 2},
    {"colonbtn", ":", 1, 3}, {"atbtn", "@", 1, 4},     {"backbtn", "←", 1, 5},
    {"btn1", "1", 2, 0},     {"btn2", "2", 2, 1},      {"btn3", "3", 2, 2},
    {"dotbtn", ".", 2, 3},   {"minusbtn", "－", 2, 4}, {"clearbtn", "", 2, 5},
    {"btn0", "0", 3, 0},     {"kbbtn", "", 3, 1},      {"phrasebtn", "", 3, 2},
    {"okbtn", "", 3, 3, 2},  {"cancelbtn", "", 3, 5},
};

bool isStepLetter(QChar c, int direction)
{
    const char16_t u = c.unicode();
    return direction > 0 ? (u >= u'A' && u <= u'Y') : (u >= u'B' && u <= u'Z');
}

} // namespace

Keybtn::Keybtn(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("keybtn"));
    setStyleSheet(QStringLiteral(
        "QToolButton { font-size: 24px; border: 1px solid #6b88b3; border-radius: 8px;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #d9e5f5);"
        " color: #1d3557; }"
        "QToolButton:pressed { background: #9fbbe3; }"
        "QToolButton#okbtn { background: #2f6fb8; color: white; font-weight: bold; }"
        "QToolButton#okbtn:pressed { background: #1f4f86; }"
        "QToolButton#cancelbtn { background: #f2f2f2; }"
        "QToolButton#cancelbtn:pressed { background: #c8c8c8; }"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(8);
    for (const KeyDef& k : kKeys) {
        const QString name = QString::fromLatin1(k.name);
        KeypadKey* b = addKey(name, QString::fromUtf8(k.caption));
        grid->addWidget(b, k.row, k.column, 1, k.columnSpan);
    }
    for (int d = 0; d <= 9; ++d) {
        const int qtKey = Qt::Key_0 + d;
        connect(key(QStringLiteral("btn%1").arg(d)), &QAbstractButton::clicked, this,
                [this, qtKey, d] { keystroke(qtKey, QString::number(d)); });
    }
    auto on = [this](const char* name, auto action) {
        connect(key(QString::fromLatin1(name)), &QAbstractButton::clicked, this, action);
    };
    on("dotbtn", [this] { keystroke(Qt::Key_Period, QStringLiteral(".")); });
    on("minusbtn", [this] { keystroke(Qt::Key_Minus, QStringLiteral("-")); });
    on("backbtn", [this] { keystroke(Qt::Key_Backspace, QString()); });
    albtn_ = static_cast<KeypadKey*>(key(QStringLiteral("albtn")));
    on("albtn", [this] { append(albtn_->text()); });
    on("colonbtn", [this] { append(QStringLiteral(":")); });
    on("atbtn", [this] { append(QStringLiteral("@")); });
    on("addbtn", [this] { step(+1); });
    on("subbtn", [this] { step(-1); });
    on("clearbtn", [this] { clearField(); });
    on("kbbtn", [this] { keyboard(); });
    on("phrasebtn", [this] { phrase(); });

    key(QStringLiteral("clearbtn"))->setText(core::text(msg::keyClear));
    key(QStringLiteral("kbbtn"))->setText(core::text(msg::keyKeyboard));
    key(QStringLiteral("phrasebtn"))->setText(core::text(msg::keyPhrase));
    okbtn = static_cast<KeypadKey*>(key(QStringLiteral("okbtn")));
    cancelbtn = static_cast<KeypadKey*>(key(QStringLiteral("cancelbtn")));
    okbtn->setText(core::text(msg::ok));
    cancelbtn->setText(core::text(msg::cancel));
    connect(okbtn, &QAbstractButton::clicked, this, &Keybtn::okClicked);
    connect(cancelbtn, &QAbstractButton::clicked, this, &Keybtn::cancelClicked);
}

KeypadKey* Keybtn::addKey(const QString& name, const QString& caption)
{
    return new KeypadKey(name, caption, this);
}

QAbstractButton* Keybtn::key(const QString& name) const
{
    return findChild<QAbstractButton*>(name, Qt::FindDirectChildrenOnly);
}

void Keybtn::setFieldLabel(QLabel* label)
{
    label_ = label;
    if (label_ && current_)
        for (const Field& f : fields_)
            if (f.box == current_)
                label_->setText(core::text(f.caption));
}

void Keybtn::addField(framework::Stextbox* field, const core::Message& caption)
{
    fields_.push_back({field, caption});
    field->installEventFilter(this);
    if (!current_)
        setCurrent(field);
}

void Keybtn::setCurrent(framework::Stextbox* field)
{
    for (const Field& f : fields_) {
        if (f.box != field)
            continue;
        current_ = field;
        if (label_)
            label_->setText(core::text(f.caption));
        if (!field->hasFocus())
            field->setFocus(Qt::OtherFocusReason);
        return;
    }
}

bool Keybtn::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusIn) {
        for (const Field& f : fields_) {
            if (f.box == watched) {
                current_ = f.box;
                if (label_)
                    label_->setText(core::text(f.caption));
                break;
            }
        }
    }
    return QWidget::eventFilter(watched, e);
}

QString Keybtn::pobjname() const
{
    return current_ ? current_->objectName() : QString();
}

QString Keybtn::letter() const
{
    return albtn_->text();
}

framework::Stextbox* Keybtn::target()
{
    if (!current_)
        return nullptr;
    if (!current_->hasFocus())
        framework::returnToField(current_);
    return current_;
}

void Keybtn::keystroke(int qtKey, const QString& text)
{
    framework::Stextbox* box = target();
    if (!box)
        return;
    // The very keystroke a keyboard sends: it goes in at the caret or replaces the
    // selection, exactly as typing does.
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
    QApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, text);
    QApplication::sendEvent(box, &release);
}

void Keybtn::append(const QString& character)
{
    framework::Stextbox* box = target();
    if (!box)
        return;
    box->setText(framework::trimBlanks(box->text()) + character);
    box->end(false);
}

void Keybtn::step(int direction)
{
    framework::Stextbox* box = target();
    if (!box)
        return;
    const QString content = framework::trimBlanks(box->text());
    if (content.isEmpty() || !isStepLetter(content.back(), direction))
        return;
    const QChar next(char16_t(content.back().unicode() + direction));
    box->setText(content.chopped(1) + next);
    box->end(false);
    albtn_->setText(QString(next));
}

void Keybtn::clearField()
{
    if (framework::Stextbox* box = target())
        box->clear();
}

void Keybtn::keyboard()
{
    const framework::Stdforms* form = framework::formOf(this);
    if (!current_ || (form && !form->isEditable()))
        return;
    // Masked on a masked field; only a confirmed entry is written back.
    input::keyboardInto(current_);
    if (current_)
        framework::returnToField(current_);
}

void Keybtn::phrase()
{
    framework::Stextbox* box = target();
    if (!box)
        return;
    if (!box->penablephrase())
        return;
    // The keypad offers every phrase list, whatever group the field names.
    box->pselectcap.clear();
    QPointer<framework::Stextbox> guard(box);
    box->pick();
    if (guard)
        guard->end(false);
}

} // namespace memberpos::users
