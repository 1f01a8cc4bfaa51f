#pragma once
// Objects and properties named by a path below a form, and the Enter key aid.
#include <QObject>
#include <QStringView>
#include <QVariant>

#include <functional>

class QWidget;

namespace memberpos::core {

// True when the name before the first dot of `path` (the whole path without a dot)
// resolves to an object that is not null.
bool isnullobj(QStringView path, const std::function<QObject*(QStringView name)>& resolve);
// The same with the top-level windows of the application as the named variables (a
// form's variable is its object name; letter case does not matter).
bool isnullobj(QStringView path);

// Value of a property below `form`: "name" a property of the form itself,
// "control.property", "container.control.property" and so on. Objects are found by
// object name, properties by name, letter case aside. Gives false when there is no
// form or any named object or property is missing.
QVariant isSenabled(QWidget* form, QStringView path);
// The same below the active form (the active modal dialog, else the active window).
QVariant isSenabled(QStringView path);

// Enter moves on like Down-arrow while a record is being added (state 1) or edited (3):
// puts one Down-arrow key press into the keyboard queue of the focused control.
void appendkey(int keyCode, int formState);

// Does nothing; the body of event methods that must do nothing.
inline void nothing() {}

} // namespace memberpos::core
