#pragma once
// The creation programs: each one (re)creates one database of the store empty, showing
// its progress texts through the status sink. Over an existing database every table of
// that database is dropped and made again, so run them only when the data may go.
#include "platform/db/db_fwd.h"

namespace memberpos::database {

void _indexst(db::Connection& connection, db::StatusSink& status); // sales database
void _indexga(db::Connection& connection, db::StatusSink& status); // store table
void _indexmp(db::Connection& connection, db::StatusSink& status); // cards, points, bookings
void _indexoi(db::Connection& connection, db::StatusSink& status); // income and expense

} // namespace memberpos::database
