#pragma once
// The time a stored bill's receipt is printed becomes the bill's time, so an invoice printed
// after it shows the same. It is the one field a print writes, saved as any change of a
// stored bill is: in a save transaction of its own (inside the caller's, when one is open).
#include "platform/db/connection.h"

#include <QString>
#include <QTime>

namespace memberpos::ledger {

// Sets bill `tradeno`'s `tradetime` to `at` ('HH:MM'). Throws db::DbError when the write
// fails; nothing is then changed.
void stampPrintTime(db::Connection& connection, const QString& tradeno, const QTime& at);

} // namespace memberpos::ledger
