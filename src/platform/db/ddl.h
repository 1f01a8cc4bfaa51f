#pragma once
// Tables, tags and temporary cursors built from their definitions.
#include "platform/db/connection.h"
#include "platform/db/schema.h"

#include <string>
#include <vector>

namespace memberpos::db {

// CREATE TABLE with every column NOT NULL DEFAULT <empty value>, followed by one
// CREATE INDEX per tag in order (UNIQUE for a candidate tag).
std::vector<std::string> createTableSql(const Dialect& dialect, const DatabaseDef& database,
                                        const TableDef& table);
std::string dropTableSql(const Dialect& dialect, const std::string& database,
                         const std::string& table);

// A temporary cursor: a temporary table of the connection with the given fields (every
// column NOT NULL with its empty value), replacing one of the same name. It lives until
// dropTempTable or the end of the connection.
void createTempTable(Connection& connection, const std::string& name,
                     const std::vector<FieldDef>& fields);
void dropTempTable(Connection& connection, const std::string& name);

// Checks a definition before anything is built from it: plain names, known key fields.
// Throws DbError(NotFound) naming the table and the field.
void checkTableDef(const TableDef& table);

} // namespace memberpos::db
