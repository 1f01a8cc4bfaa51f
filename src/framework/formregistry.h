#pragma once
// Screens are opened by name: pickers name their form in a property, the login opens
// the back-office menu or the front counter, and tests register stand-ins.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

class QWidget;

namespace memberpos::db {
class View;
}

namespace memberpos::framework {

class Stdforms;

// Builds the screen for the arguments; the screen calls Stdforms::start itself.
using FormFactory = std::function<Stdforms*(QWidget* parent, const QVariantList& args)>;

void registerForm(const QString& name, FormFactory factory);
void unregisterForm(const QString& name);
bool formExists(const QString& name);
// The names of every registered screen (as registered, lower case), in name order.
QStringList registeredForms();

// Opens the named screen modally and returns its answer (its pkeyvalue when it was
// released); nullopt when no screen of that name exists.
std::optional<QString> openForm(const QString& name, const QVariantList& args = {},
                                QWidget* parent = nullptr);

// Called with every screen right before it runs modally; tests answer dialogs here
// (with a zero timer, since the screen's event loop starts after the call).
using OpenObserver = std::function<void(Stdforms& form)>;
void setOpenObserver(OpenObserver observer);

} // namespace memberpos::framework

// A buffered view handed to a screen opened by name (the open sale of the counter).
Q_DECLARE_OPAQUE_POINTER(memberpos::db::View*)
Q_DECLARE_METATYPE(memberpos::db::View*)
