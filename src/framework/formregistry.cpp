#include "framework/formregistry.h"
#include "core/blanks.h"
#include "framework/registered_factory.h"

#include "framework/lookupfields.h"
#include "framework/notyetavailable.h"
#include "framework/stdforms.h"

#include <QHash>
#include <QPointer>

namespace memberpos::framework {

namespace {
QHash<QString, FormFactory>& registry()
{
    static QHash<QString, FormFactory> forms;
    return forms;
}
QHash<QString, QString>& planned()
{
    static QHash<QString, QString> titles;
    return titles;
}
OpenObserver& observer()
{
    static OpenObserver o;
    return o;
}
QString key(const QString& name)
{
    return name.trimmed().toLower();
}
} // namespace

void registerForm(const QString& name, FormFactory factory)
{
    registry().emplace(key(name), std::move(factory));
}
void unregisterForm(const QString& name)
{
    registry().remove(key(name));
}
bool formExists(const QString& name)
{
    return registry().contains(key(name));
}
FormFactory registeredFactory(const QString& name)
{
    return registry().value(key(name));
}
QStringList registeredForms()
{
    QStringList names = registry().keys();
    names.sort();
    return names;
}
void planForm(const QString& name, const QString& title)
{
    planned().insert(key(name), title);
}
QStringList plannedForms()
{
    QStringList names = planned().keys();
    names.sort();
    return names;
}
void setOpenObserver(OpenObserver o)
{
    observer() = std::move(o);
}

namespace {
// Runs a screen modally, the observer first; answers its result, or nullopt when the
// screen went before it ran.
std::optional<QString> runModal(const QPointer<Stdforms>& form)
{
    if (!form)
        return std::nullopt;
    if (observer())
        observer()(*form);
    if (form)
        form->exec();
    QString answer = form ? form->result() : QString();
    delete form.data();
    return answer;
}
} // namespace

void showNotYetAvailable(const QString& name, const QString& title, QWidget* parent)
{
    QPointer<Stdforms> form = new NotYetAvailable(key(name), title, parent);
    form->start();
    runModal(form);
}

std::optional<QString> openForm(const QString& name, const QVariantList& args, QWidget* parent)
{
    const auto it = registry().constFind(key(name));
    if (it == registry().constEnd()) {
        showNotYetAvailable(name, planned().value(key(name), name.trimmed()), parent);
        return std::nullopt;
    }
    return runModal((*it)(parent, args));
}

QString answerOf(const std::optional<QString>& answer)
{
    if (!answer || answer->trimmed().isEmpty() || answer->trimmed() == kNoShow)
        return QString();
    return core::rightTrimmed(*answer);
}

} // namespace memberpos::framework
