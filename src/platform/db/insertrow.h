#pragma once
// Adding one row to a table by field names and values: the values are bound (never part
// of the statement), and the table and every field name are checked before anything is
// written, so a name that is not the table's is refused instead of reaching the SQL.
#include "platform/db/connection.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace memberpos::db {

using RowValues = std::vector<std::pair<std::string, Value>>;

// The fields of `table`: the schema's for a table of the databases, else the store's own
// columns of a table of this connection (a work table). Empty when there is no such table.
std::vector<std::string> tableFieldNames(Connection& connection, std::string_view table);

// INSERT INTO table (names) VALUES (?, ...) with `values` bound in their order. Throws
// DbError (NotFound) for an unknown table or a name that is not one of its fields (case
// aside), before anything is written; other DbErrors as the store raises them.
std::int64_t insertRow(Connection& connection, std::string_view table, const RowValues& values);

} // namespace memberpos::db
