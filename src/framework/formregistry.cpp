#include "framework/formregistry.h"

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
    registry().insert(key(name), std::move(factory));
}
void unregisterForm(const QString& name)
{
    registry().remove(key(name));
}
bool formExists(const QString& name)
{
    return registry().contains(key(name));
}
QStringList registeredForms()
{
    QStringList names = registry().keys();
    names.sort();
    return names;
}
void setOpenObserver(OpenObserver o)
{
    observer() = std::move(o);
}

std::optional<QString> openForm(const QString& name, const QVariantList& args, QWidget* parent)
{
    const auto it = registry().constFind(key(name));
    if (it == registry().constEnd())
        return std::nullopt;
    QPointer<Stdforms> form = (*it)(parent, args);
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

} // namespace memberpos::framework
