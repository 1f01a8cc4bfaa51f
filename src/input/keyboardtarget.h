#pragma once
// The keyboard picture of a form: the on-screen keyboard over the input of the form that
// last had the focus.
#include <QObject>
#include <QPointer>

class QLineEdit;
class QWidget;

namespace memberpos::input {

// Opens the keyboard on a one-line input as a user would type into it (a number box gets
// a number, any other input its text) and leaves the input as a user does, so that a box
// writes its row. False for a read-only input and for a keyboard closed without an entry.
bool keyboardIntoBox(QLineEdit* line);

class KeyboardTarget : public QObject {
public:
    // How the entry goes back: Typed as keyboardIntoBox; Text opens on the trimmed text
    // and writes the confirmed entry as it stands; TextOrEmpty as Text, and a keyboard
    // closed without an entry empties the input.
    enum class Entry { Typed, Text, TextOrEmpty };

    explicit KeyboardTarget(QWidget* form, Entry entry = Entry::Typed);
    QLineEdit* pobjname() const { return target_; }
    void clear() { target_ = nullptr; }
    // True when an entry was written.
    bool open();

private:
    QPointer<QLineEdit> target_;
    QWidget* form_;
    Entry entry_;
};

} // namespace memberpos::input
