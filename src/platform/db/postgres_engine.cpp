#include "platform/db/postgres_engine.h"

namespace memberpos::db {

std::unique_ptr<Connection> openPostgresStore(const StoreConfig&)
{
    throw DbError(DbError::Kind::Connection, "the shared store is not available in this build");
}

void dropPostgresStore(const StoreConfig&) {}

} // namespace memberpos::db
