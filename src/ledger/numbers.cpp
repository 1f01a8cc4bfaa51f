/*
 * Lets a document's save draw its number through core's takeOneRowHeld and takePerPeriodHeld, on
 * the save's own connection. Each take passes through requireHeld first, so a wrong or released
 * lock throws before the counter is touched.
 */
#include "ledger/numbers.h"

#include "core/docnumbers.h"
#include "platform/db/view.h"

#include <stdexcept>

namespace memberpos::ledger {

void requireHeld(const db::SaveTransaction& save, const core::HeldLock& lock, const QString& table)
{
    // The table name is trimmed and lowercased before the comparison, so " SEQNO " matches a lock
    // on "seqno", while lock.table() is compared as it stands. Connections are compared by
    // address: a second connection to the same database does not pass.
    if (!lock.held() || lock.table() != table.trimmed().toLower().toStdString() ||
        &lock.connection() != &save.connection())
        throw std::logic_error("a bound take needs the counter table's lock held on the save's "
                               "connection");
}

QString getbotno(db::SaveTransaction& save, const core::HeldLock& lock, const QString& table,
                 const QString& field, const QString& head)
{
    requireHeld(save, lock, table);
    return core::takeOneRowHeld(save.connection(), table, field, head, 1, 5);
}

namespace {

// A per-period take bound to the save; `width` is the whole number's width.
QString takePerPeriodBound(db::SaveTransaction& save, const core::HeldLock& lock,
                           const QString& table, const QString& field, const QString& head,
                           const QString& period, int serialLength, QChar style, int width)
{
    // The check has to come before the take, which is handed only the connection and cannot see
    // the lock.
    requireHeld(save, lock, table);
    return core::takePerPeriodHeld(save.connection(), table, field, head, period, serialLength,
                                   style, width);
}

} // namespace

QString getbotn(db::SaveTransaction& save, const core::HeldLock& lock, const QString& table,
                const QString& field, const QString& head, const QString& period, int serialLength,
                QChar style)
{
    return takePerPeriodBound(save, lock, table, field, head, period, serialLength, style, 10);
}

QString getbotng(db::SaveTransaction& save, const core::HeldLock& lock, const QString& table,
                 const QString& field, const QString& head, const QString& period, int serialLength,
                 QChar style)
{
    // Differs from getbotn only in the whole number's width, 13 instead of 10.
    return takePerPeriodBound(save, lock, table, field, head, period, serialLength, style, 13);
}

} // namespace memberpos::ledger
