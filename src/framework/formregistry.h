#pragma once
// Screens are opened by name: pickers name their form in a property, the login opens
// the back-office menu or the front counter, and tests register stand-ins.
#include "platform/db/db_fwd.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

class QWidget;

namespace memberpos::framework {

class Stdforms;

// Builds the screen for the arguments; the screen calls Stdforms::start itself.
using FormFactory = std::function<Stdforms*(QWidget* parent, const QVariantList& args)>;

void registerForm(const QString& name, FormFactory factory);
void unregisterForm(const QString& name);
bool formExists(const QString& name);
// The names of every registered screen (as registered, lower case), in name order.
QStringList registeredForms();

// The names of every registered screen, in lower case.
QStringList registeredForms();

// A screen the program opens that is not built yet, and the title the user knows it by:
// until a form is registered under the name, opening it shows that title.
void planForm(const QString& name, const QString& title);
QStringList plannedForms();

// Opens the named screen modally and returns its answer (its pkeyvalue when it was
// released). When no screen of that name is registered, the not-yet-open screen shows
// under the planned title (or the name) and the answer is nullopt, as for a screen that
// gave none: callers go on as after a cancel.
std::optional<QString> openForm(const QString& name, const QVariantList& args = {},
                                QWidget* parent = nullptr);

// A picker's answer as a field takes it: empty for none, a blank answer or "NOSHOW";
// else without its trailing blanks.
QString answerOf(const std::optional<QString>& answer);

// Shows the not-yet-open screen for the screen `name` under `title`, modally, as openForm
// does for a name no form is registered under.
void showNotYetAvailable(const QString& name, const QString& title, QWidget* parent = nullptr);

// Called with every screen right before it runs modally; tests answer dialogs here
// (with a zero timer, since the screen's event loop starts after the call).
using OpenObserver = std::function<void(Stdforms& form)>;
void setOpenObserver(OpenObserver observer);

} // namespace memberpos::framework

// A buffered view handed to a screen opened by name (the open sale of the counter).
Q_DECLARE_OPAQUE_POINTER(memberpos::db::View*)
Q_DECLARE_METATYPE(memberpos::db::View*)
