#pragma once
// The small base controls of the library:
//
//   Opkey     option group (Option1, Option2, value 1)
//   Chkbox    check box ("說明", unchecked)
//   Combo     combo box (`pdropdown` turns true once the list has dropped down)
//   Spin      spinner
//   Slabel    caption label ("欄位說明")
//   Scmdbtn   command button ("Command1")
//   Stdpage   page frame whose pages take the system's form colour
//
// The option group, check box, combo and spinner take the focus and change their value
// only while their form adds (1) or edits (3); in every other state a click, a key or
// the wheel leaves them as they are. They route the standard function keys (F3 save,
// F4 undo, F5..F12 focus targets) like every input of the library; of an option group
// only its first two buttons do, buttons a form adds to it have no key handling.
#include "framework/inputfields.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QWheelEvent>

namespace memberpos::framework {

// The system's form colour (_xformrgb: red + 256 * green + 65536 * blue).
QColor formColor();

// A control that takes no input now takes no focus either.
void followInputState(QWidget* control);

// A button that takes clicks, shortcuts and the focus only while its form takes input.
template <class Button> class InputGatedButton : public Button {
public:
    using Button::Button;
    void refreshState() { followInputState(this); }

protected:
    bool hitButton(const QPoint& pos) const override
    {
        return inputAllowed(this) && Button::hitButton(pos);
    }
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::Shortcut && !inputAllowed(this))
            return true;
        return Button::event(e);
    }
};

// Keys that could change the value of a control that takes no input now are dropped (the
// function keys still act), and so is the wheel.
bool refuseKey(QWidget* control, QKeyEvent* e);

template <class Field> class InputGatedField : public Field {
public:
    using Field::Field;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (refuseKey(this, e))
            return;
        Field::keyPressEvent(e);
    }
    void wheelEvent(QWheelEvent* e) override
    {
        if (!inputAllowed(this)) {
            e->ignore();
            return;
        }
        Field::wheelEvent(e);
    }
};

class OptionButton : public InputGatedButton<QRadioButton> {
    Q_OBJECT

public:
    OptionButton(const QString& caption, bool functionKeys, QWidget* parent = nullptr);
    bool handlesFunctionKeys() const { return functionKeys_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool functionKeys_;
};

class Opkey : public QFrame {
    Q_OBJECT
    Q_PROPERTY(int value READ value WRITE setValue NOTIFY valueChanged)

public:
    explicit Opkey(QWidget* parent = nullptr);

    // The number of the chosen button (1 for the first), 0 when none is chosen.
    int value() const;
    void setValue(int value);
    int buttonCount() const { return int(buttons_.size()); }
    OptionButton* button(int number) const; // 1-based; nullptr outside the group
    // A further button (Option3, ...), without function-key handling.
    OptionButton* addOption(const QString& caption);
    // Lays the buttons out side by side instead of one below the other.
    void setHorizontal(bool horizontal);

signals:
    void valueChanged(int value);

private:
    OptionButton* add(const QString& caption, bool functionKeys);
    QButtonGroup* group_;
    QList<OptionButton*> buttons_;
    FormStateLink* link_;
};

class Chkbox : public InputGatedButton<QCheckBox> {
    Q_OBJECT

public:
    explicit Chkbox(QWidget* parent = nullptr);
    explicit Chkbox(const QString& caption, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    FormStateLink* link_;
};

class Combo : public InputGatedField<QComboBox> {
    Q_OBJECT
    Q_PROPERTY(bool pdropdown MEMBER pdropdown)

public:
    explicit Combo(QWidget* parent = nullptr);
    bool pdropdown = false;
    void refreshState();
    void showPopup() override;

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    FormStateLink* link_;
};

class Spin : public InputGatedField<QDoubleSpinBox> {
    Q_OBJECT

public:
    explicit Spin(QWidget* parent = nullptr);
    void refreshState();

private:
    FormStateLink* link_;
};

class Slabel : public QLabel {
    Q_OBJECT

public:
    explicit Slabel(QWidget* parent = nullptr);
    explicit Slabel(const QString& caption, QWidget* parent = nullptr);
};

class Scmdbtn : public QPushButton {
    Q_OBJECT

public:
    explicit Scmdbtn(QWidget* parent = nullptr);
    explicit Scmdbtn(const QString& caption, QWidget* parent = nullptr);
};

class Stdpage : public QTabWidget {
    Q_OBJECT

public:
    // With the two pages Page1 and Page2.
    explicit Stdpage(QWidget* parent = nullptr);
    // A page of the frame's kind (in the form colour) at the end.
    QWidget* addPage(const QString& caption);

signals:
    // Pages 1 and 2 (indexes 0 and 1) ask their controls to show their values anew each
    // time they are activated; pages a form adds do not.
    void pageRefreshed(int index);

protected:
    void tabInserted(int index) override;
};

} // namespace memberpos::framework
