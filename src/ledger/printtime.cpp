/*
 * Stores a bill's print time to the minute (14:05:59 becomes 14:05) in one SaveTransaction, which
 * takes effect only through commit().
 */
#include "ledger/printtime.h"

#include "ledger/billread.h"
#include "platform/db/view.h"

namespace memberpos::ledger {

void stampPrintTime(db::Connection& c, const QString& tradeno, const QTime& at)
{
    db::SaveTransaction save(c);
    c.exec("UPDATE outp SET tradetime = ? WHERE tradeno = ?",
           {at.toString(QStringLiteral("HH:mm")).toStdString(), storedKey(tradeno)});
    save.commit();
}

} // namespace memberpos::ledger
