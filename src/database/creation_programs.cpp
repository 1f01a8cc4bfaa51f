// The creation programs of the sales and store-table databases.
#include "database/creation_programs.h"

#include "database/definitions.h"
#include "platform/db/creation.h"

namespace memberpos::database {

void _indexst(db::Connection& connection, db::StatusSink& status)
{
    db::createDatabase(connection, stDatabase(), status);
}

void _indexga(db::Connection& connection, db::StatusSink& status)
{
    db::createDatabase(connection, gaDatabase(), status);
}

} // namespace memberpos::database
