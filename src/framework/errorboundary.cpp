#include "framework/errorboundary.h"

#include "core/msgbox.h"
#include "core/oplog.h"
#include "framework/cmdmenu.h"
#include "framework/fieldbinder.h"
#include "framework/lookupfields.h"
#include "framework/messages.h"
#include "framework/stdforms.h"
#include "framework/tabletoolbar.h"
#include "platform/db/connection.h"
#include "platform/db/session.h"

#include <QWidget>

namespace memberpos::framework {

namespace {

const char* kindName(const std::exception& error)
{
    const auto* db = dynamic_cast<const db::DbError*>(&error);
    if (!db)
        return "exception";
    switch (db->kind()) {
    case db::DbError::Kind::Connection:
        return "connection";
    case db::DbError::Kind::Busy:
        return "busy";
    case db::DbError::Kind::Unique:
        return "unique";
    case db::DbError::Kind::Width:
        return "width";
    case db::DbError::Kind::Range:
        return "range";
    case db::DbError::Kind::Conflict:
        return "conflict";
    case db::DbError::Kind::NotFound:
        return "notfound";
    case db::DbError::Kind::Other:
        break;
    }
    return "dberror";
}

Stdforms* formOfReceiver(QObject* receiver)
{
    for (QObject* o = receiver; o; o = o->parent())
        if (auto* w = qobject_cast<QWidget*>(o))
            return w->isWindow() ? qobject_cast<Stdforms*>(w) : formOf(w);
    return nullptr;
}

// The detail for whoever looks into the log later; the log never stands in the way.
void logDetail(Stdforms* form, const std::exception& error)
{
    try {
        core::insertlog(form ? form->windowTitle() : QStringLiteral("memberpos"),
                        form ? form->formName() : QString(), QStringLiteral("error"),
                        QString::fromLatin1(kindName(error)), {}, {}, QStringLiteral("DBF"),
                        QString::fromStdString(error.what()));
    } catch (...) {
    }
}

// The toolbars back to the set of the form's state, the controls drawn from the rows as
// they are now, and no picker thought open.
void recover(Stdforms* form)
{
    if (!form)
        return;
    if (form->pfuture2.toString() == kWindowsOpen)
        form->pfuture2 = QString();
    try {
        for (Cmdmenu* c : form->findChildren<Cmdmenu*>())
            c->recover();
        for (Cmdmenu2* c : form->findChildren<Cmdmenu2*>())
            c->recover();
        form->binder().show();
    } catch (...) {
        // A store that still fails leaves the controls as they were.
    }
}

} // namespace

QString errorMessage(const std::exception& error)
{
    const auto* db = dynamic_cast<const db::DbError*>(&error);
    if (!db)
        return core::text(msg::actionFailed);
    switch (db->kind()) {
    case db::DbError::Kind::Busy:
        return core::text(msg::storeBusy);
    case db::DbError::Kind::Connection: // the note says the store cannot be reached
    case db::DbError::Kind::Conflict:
        return QStringLiteral("W") + conflictNote(*db);
    default:
        return core::text(msg::storeFailed);
    }
}

void reportUncaught(QObject* receiver) noexcept
{
    try {
        try {
            throw;
        } catch (const std::exception& e) {
            Stdforms* form = formOfReceiver(receiver);
            logDetail(form, e);
            recover(form);
            core::msgbox(errorMessage(e));
        } catch (...) {
            const std::runtime_error unknown("unknown error");
            Stdforms* form = formOfReceiver(receiver);
            logDetail(form, unknown);
            recover(form);
            core::msgbox(core::text(msg::actionFailed));
        }
    } catch (...) {
        // Nothing more can be done for this event; the program goes on.
    }
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportUncaught(receiver);
        return false;
    }
}

} // namespace memberpos::framework
