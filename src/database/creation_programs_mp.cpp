// The creation programs of the membership database MP and the cash-account database OI.
#include "database/creation_programs.h"

#include "database/definitions.h"
#include "platform/db/creation.h"

namespace memberpos::database {

void _indexmp(db::Connection& connection, db::StatusSink& status)
{
    db::createDatabase(connection, mpDatabase(), status);
}

void _indexoi(db::Connection& connection, db::StatusSink& status)
{
    db::createDatabase(connection, oiDatabase(), status);
}

} // namespace memberpos::database
