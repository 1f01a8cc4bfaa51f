#pragma once
// The staff keypad `keybtn`, the one key panel of the staff confirmation dialogs and the
// shift change dialog. It types into the dialog's current field (`pobjname`: the field
// that has, or last had, the focus), whose name the dialog's one field label shows, and
// gives the focus back to that field after every key, so the field keeps its caret:
//
//   0..9 . －  ←      keystrokes at the caret, as a hardware keyboard types ("－" types the
//                     ASCII '-'; ← is backspace); a selection is replaced
//   A : @             append: the content without surrounding blanks, then the character
//                     (the letter key types the letter it shows), caret at the end
//   A+ A-             step the last letter of the trimmed content (A..Y forward, B..Z
//                     back; lower case, digits and symbols never step, no wrap-around)
//                     and make it the letter key's letter
//   清除              empties the content
//   keyboard          the on-screen keyboard over the content (masked on a masked field);
//                     a confirmed entry replaces it
//   片語              the field's phrase pick over every phrase group, appended; with the
//                     field's phrase switch off (its default) it only gives the focus back
//   確定 取消         the dialog's own: the panel only signals them
//
// The letter key starts at "A" with every dialog (every panel) and keeps its letter
// through 清除 and changes of field. No key moves the focus to another field, checks what
// is typed or limits its length.
#include "core/messages.h"
#include "framework/control_fwd.h"
#include "framework/stextbox.h"

#include <QPointer>
#include <QString>
#include <QToolButton>
#include <QWidget>

#include <vector>

namespace memberpos::users {

// A key of the panel: sunken while it is touched and after a tap, raised again when the
// pointer moves over it or leaves it.
class KeypadKey : public QToolButton {
    Q_OBJECT

public:
    KeypadKey(const QString& name, const QString& caption, QWidget* parent = nullptr);

protected:
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    bool tapped_ = false;
};

class Keybtn : public QWidget {
    Q_OBJECT

public:
    static constexpr int kKeyWidth = 76;
    static constexpr int kKeyHeight = 56;

    explicit Keybtn(QWidget* parent = nullptr);

    // The dialog's one field label: it shows the current field's name.
    void setFieldLabel(QLabel* label);
    // A field the keys type into, named `caption` while it is current. The first field
    // added is current at once.
    void addField(framework::Stextbox* field, const core::Message& caption);
    // Makes `field` current (its focus, its name on the label).
    void setCurrent(framework::Stextbox* field);

    // The current field's object name, empty before any field was current.
    QString pobjname() const;
    framework::Stextbox* current() const { return current_; }
    // The letter the letter key shows (its caption).
    QString letter() const;

    // A key by its object name (see keybtn.cpp), nullptr when there is none.
    QAbstractButton* key(const QString& name) const;
    KeypadKey* okbtn = nullptr;
    KeypadKey* cancelbtn = nullptr;

signals:
    void okClicked();
    void cancelClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct Field {
        QPointer<framework::Stextbox> box;
        core::Message caption;
    };
    KeypadKey* addKey(const QString& name, const QString& caption);
    framework::Stextbox* target();
    void keystroke(int qtKey, const QString& text);
    void append(const QString& character);
    void step(int direction);
    void clearField();
    void keyboard();
    void phrase();

    std::vector<Field> fields_;
    QPointer<framework::Stextbox> current_;
    QPointer<QLabel> label_;
    KeypadKey* albtn_ = nullptr;
};

} // namespace memberpos::users
