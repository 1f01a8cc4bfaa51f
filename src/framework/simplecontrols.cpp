#include "framework/simplecontrols.h"

#include "core/globals.h"
#include "framework/stdforms.h"

#include <QBoxLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace memberpos::framework {

// The lowest byte is red, the reverse of the usual 0xRRGGBB order. For example 13160660 is
// 0xC8D0D4 and gives red 212, green 208, blue 200.
QColor formColor()
{
    const int rgb = core::globals()._xformrgb;
    return QColor(rgb & 0xff, (rgb >> 8) & 0xff, (rgb >> 16) & 0xff);
}

void followInputState(QWidget* control)
{
    control->setFocusPolicy(inputAllowed(control) ? Qt::StrongFocus : Qt::NoFocus);
}

bool refuseKey(QWidget* control, QKeyEvent* e)
{
    if (routeFunctionKey(control, e))
        return true;
    if (inputAllowed(control))
        return false;
    e->accept();
    return true;
}

// --- option group -------------------------------------------------------------------------

OptionButton::OptionButton(const QString& caption, bool functionKeys, QWidget* parent)
    : InputGatedButton(caption, parent), functionKeys_(functionKeys)
{
    // The buttons show the group's background: no background of their own.
    setAutoFillBackground(false);
    setAttribute(Qt::WA_NoSystemBackground);
}

void OptionButton::keyPressEvent(QKeyEvent* e)
{
    if (functionKeys_ && routeFunctionKey(this, e))
        return;
    if (!inputAllowed(this)) {
        e->accept();
        return;
    }
    QRadioButton::keyPressEvent(e);
}

Opkey::Opkey(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    group_ = new QButtonGroup(this);
    group_->setExclusive(true);
    auto* box = new QBoxLayout(QBoxLayout::TopToBottom, this);
    box->setContentsMargins(6, 4, 6, 4);
    box->setSpacing(2);
    add(QStringLiteral("Option1"), true);
    add(QStringLiteral("Option2"), true);
    // Done before the connection below, so choosing the default does not emit valueChanged.
    setValue(1);
    // A change of choice toggles two buttons, one off and one on. Passing on just the second gives
    // one signal per change; clearing the choice therefore emits none.
    connect(group_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            emit valueChanged(id);
    });
    link_ = new FormStateLink(this, [this] {
        for (OptionButton* b : buttons_)
            b->refreshState();
    });
}

OptionButton* Opkey::add(const QString& caption, bool functionKeys)
{
    auto* b = new OptionButton(caption, functionKeys, this);
    // Buttons are only ever appended, so the id in the group is the list index plus one. value(),
    // setValue() and button() rely on this.
    const int number = int(buttons_.size()) + 1;
    b->setObjectName(QStringLiteral("Option%1").arg(number));
    group_->addButton(b, number);
    buttons_.append(b);
    static_cast<QBoxLayout*>(layout())->addWidget(b);
    // Qt does not show a child added to a parent that is already visible.
    if (isVisible())
        b->show();
    b->refreshState();
    return b;
}

OptionButton* Opkey::addOption(const QString& caption)
{
    return add(caption, false);
}

void Opkey::setHorizontal(bool horizontal)
{
    static_cast<QBoxLayout*>(layout())->setDirection(horizontal ? QBoxLayout::LeftToRight
                                                                : QBoxLayout::TopToBottom);
}

int Opkey::value() const
{
    const int id = group_->checkedId();
    return id < 0 ? 0 : id;
}

// Works in any form state, since forms load records through it as well as users' choices. With
// three buttons, 3 chooses the last, while 0 or 4 clears the choice.
void Opkey::setValue(int value)
{
    if (QAbstractButton* b = group_->button(value)) {
        b->setChecked(true);
        return;
    }
    // No button of that number: none is chosen.
    if (QAbstractButton* b = group_->checkedButton()) {
        // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted for
        // that one step.
        group_->setExclusive(false);
        b->setChecked(false);
        group_->setExclusive(true);
    }
}

OptionButton* Opkey::button(int number) const
{
    return number >= 1 && number <= buttons_.size() ? buttons_.at(number - 1) : nullptr;
}

// --- check box ------------------------------------------------------------------------------

Chkbox::Chkbox(QWidget* parent) : Chkbox(QStringLiteral("說明"), parent) {}

Chkbox::Chkbox(const QString& caption, QWidget* parent) : InputGatedButton(caption, parent)
{
    link_ = new FormStateLink(this, [this] { refreshState(); });
}

void Chkbox::keyPressEvent(QKeyEvent* e)
{
    if (refuseKey(this, e))
        return;
    QCheckBox::keyPressEvent(e);
}

// --- combo box ------------------------------------------------------------------------------

Combo::Combo(QWidget* parent) : InputGatedField(parent)
{
    link_ = new FormStateLink(this, [this] { refreshState(); });
}

void Combo::refreshState()
{
    followInputState(this);
    if (QLineEdit* edit = lineEdit())
        edit->setReadOnly(!inputAllowed(this));
}

void Combo::showPopup()
{
    if (!inputAllowed(this))
        return;
    // Nothing here sets it back, so it records that the list has been opened at least once.
    pdropdown = true;
    QComboBox::showPopup();
}

void Combo::mousePressEvent(QMouseEvent* e)
{
    if (!inputAllowed(this)) {
        e->accept();
        return;
    }
    QComboBox::mousePressEvent(e);
}

// --- spinner --------------------------------------------------------------------------------

Spin::Spin(QWidget* parent) : InputGatedField(parent)
{
    setDecimals(0);
    setRange(-2147483647.0, 2147483647.0);
    link_ = new FormStateLink(this, [this] { refreshState(); });
}

void Spin::refreshState()
{
    followInputState(this);
    setReadOnly(!inputAllowed(this));
}

// --- label, button ----------------------------------------------------------------------------

Slabel::Slabel(QWidget* parent) : Slabel(QStringLiteral("欄位說明"), parent) {}
Slabel::Slabel(const QString& caption, QWidget* parent) : QLabel(caption, parent) {}

Scmdbtn::Scmdbtn(QWidget* parent) : Scmdbtn(QStringLiteral("Command1"), parent) {}
Scmdbtn::Scmdbtn(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {}

// --- page frame -------------------------------------------------------------------------------

Stdpage::Stdpage(QWidget* parent) : QTabWidget(parent)
{
    // Both pages are added before the connection below, so the tab change caused by the first
    // insertion emits no pageRefreshed.
    addPage(QStringLiteral("Page1"))->setObjectName(QStringLiteral("Page1"));
    addPage(QStringLiteral("Page2"))->setObjectName(QStringLiteral("Page2"));
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        if (index != 0 && index != 1)
            return;
        if (QWidget* page = widget(index))
            page->update();
        emit pageRefreshed(index);
    });
}

// The page is created without a parent; addTab() makes the tab widget its owner, so callers must
// not delete it separately.
QWidget* Stdpage::addPage(const QString& caption)
{
    auto* page = new QWidget;
    addTab(page, caption);
    return page;
}

// Qt calls this for inserted tabs however they were added, so colouring here also covers pages
// that bypass addPage().
void Stdpage::tabInserted(int index)
{
    QTabWidget::tabInserted(index);
    // Every page, those a form adds included, in the form colour.
    if (QWidget* page = widget(index)) {
        QPalette pal = page->palette();
        pal.setColor(QPalette::Window, formColor());
        page->setPalette(pal);
        page->setAutoFillBackground(true);
    }
}

} // namespace memberpos::framework
