/*
 * Remembers the form's last focused input and runs the modal keyboard on it, writing the answer
 * back by the rule the entry mode sets.
 */
#include "input/keyboardtarget.h"

#include "framework/inputfields.h"
#include "input/keyboard.h"

#include <QApplication>
#include <QLineEdit>

namespace memberpos::input {

bool keyboardIntoBox(QLineEdit* line)
{
    if (!line || line->isReadOnly())
        return false;
    QChar type = QLatin1Char('C');
    if (auto* box = qobject_cast<framework::InputBox*>(line))
        if (box->valueKind() == framework::ValueKind::Number)
            type = QLatin1Char('N');
    const bool written = keyboardInto(line, type);
    // A box writes its row when it is left; the keyboard leaves it as a user does.
    if (written)
        emit line->editingFinished();
    return written;
}

KeyboardTarget::KeyboardTarget(QWidget* form, Entry entry)
    : QObject(form), form_(form), entry_(entry)
{
    // Focus moving to a widget that is no line edit, or to one outside the form, leaves the target
    // as it was.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (auto* line = qobject_cast<QLineEdit*>(now); line && form_->isAncestorOf(line))
            target_ = line;
    });
}

bool KeyboardTarget::open()
{
    if (entry_ == Entry::Typed)
        return keyboardIntoBox(target_);
    QLineEdit* line = target_;
    if (!line)
        return false;
    const auto answer = kvkeyboard(line->text().trimmed(), false, form_);
    // The input may have been destroyed while the keyboard was open; the QPointer is then null.
    if (!target_)
        return false;
    if (answer)
        line->setText(answer->toString());
    else if (entry_ == Entry::TextOrEmpty)
        line->clear();
    return answer.has_value();
}

} // namespace memberpos::input
