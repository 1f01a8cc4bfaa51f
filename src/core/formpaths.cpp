/*
 * Walks Qt's live object tree along dotted, case-insensitive paths and reads a property of the
 * object reached through its meta-object. The overloads without a form or resolver pick a window
 * from QApplication and pass it on, so the path rules stand in one place. Nothing is cached; a
 * call searches afresh. The key aid shares no state with the lookups.
 */
#include "core/formpaths.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMetaProperty>
#include <QWidget>

#include <optional>

namespace memberpos::core {

namespace {

// All direct children are tried before any deeper level, so a near control wins over a nested one
// of the same name; after that the search goes depth first in child order.
QObject* childNamed(QObject* parent, QStringView name)
{
    const QObjectList& direct = parent->children();
    for (QObject* c : direct)
        if (c->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return c;
    // Controls laid out inside frames and boxes that the path does not name.
    for (QObject* c : direct)
        if (QObject* found = childNamed(c, name))
            return found;
    return nullptr;
}

std::optional<QVariant> propertyNamed(const QObject* object, QStringView name)
{
    const QMetaObject* meta = object->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        if (QLatin1StringView(p.name()).compare(name, Qt::CaseInsensitive) == 0)
            return p.read(object);
    }
    // Dynamic properties come second, so one that differs from a declared property only in case is
    // never reached.
    for (const QByteArray& dyn : object->dynamicPropertyNames())
        if (QLatin1StringView(dyn).compare(name, Qt::CaseInsensitive) == 0)
            return object->property(dyn.constData());
    return std::nullopt;
}

} // namespace

bool isnullobj(QStringView path, const std::function<QObject*(QStringView name)>& resolve)
{
    const qsizetype dot = path.indexOf(u'.');
    const QStringView name = (dot < 0 ? path : path.left(dot)).trimmed();
    if (name.isEmpty() || !resolve)
        return false;
    return resolve(name) != nullptr;
}

bool isnullobj(QStringView path)
{
    return isnullobj(path, [](QStringView name) -> QObject* {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName().compare(name, Qt::CaseInsensitive) == 0)
                return w;
        return nullptr;
    });
}

QVariant isSenabled(QWidget* form, QStringView path)
{
    if (!form)
        return false;
    // "box.edit.enabled" gives three parts: the loop steps from the form to box and then to edit,
    // and the last part is read as the property. With one part the loop does not run and the form
    // itself is read.
    const QList<QStringView> parts = path.trimmed().split(u'.');
    QObject* object = form;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        object = childNamed(object, parts[i].trimmed());
        if (!object)
            return false;
    }
    auto value = propertyNamed(object, parts.back().trimmed());
    return value ? *value : QVariant(false);
}

QVariant isSenabled(QStringView path)
{
    QWidget* form = QApplication::activeModalWidget();
    if (!form)
        form = QApplication::activeWindow();
    return isSenabled(form, path);
}

void appendkey(int keyCode, int formState)
{
    if (keyCode != 13 || (formState != 1 && formState != 3))
        return;
    QWidget* target = QApplication::focusWidget();
    if (!target)
        return;
    // The event queue owns both events once posted, and they arrive in this order after the
    // current handler has returned.
    QCoreApplication::postEvent(target,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
    QCoreApplication::postEvent(target,
                                new QKeyEvent(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier));
}

} // namespace memberpos::core
