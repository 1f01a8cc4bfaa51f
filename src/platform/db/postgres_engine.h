#pragma once
// The shared store: one PostgreSQL database reached through libpq. Each database of the
// store is a schema <prefix><name> (st, ga, mp, oi, and sys once registered); the
// search path names them all, so unqualified table names resolve. The key functions
// mp_machine, mp_str and mp_pad live in the schema <prefix>lib.
#include "platform/db/connection.h"

#include <memory>

namespace memberpos::db {

std::unique_ptr<Connection> openPostgresStore(const StoreConfig& config);

// Drops every schema of the store (tests clean up with it). Throws DbError.
void dropPostgresStore(const StoreConfig& config);

} // namespace memberpos::db
