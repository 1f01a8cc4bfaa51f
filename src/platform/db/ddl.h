#pragma once
// Tables, tags and temporary cursors built from their definitions.
#include "platform/db/connection.h"
#include "platform/db/schema.h"

#include <string>
#include <vector>

namespace memberpos::db {

// An index on plain columns besides the tags, so that the statements of the views, the
// write-backs and the look-ups of a table find their rows by an index: a tag whose key
// joins several fields keeps its order, but a filter on its fields cannot use it.
struct ServingIndex {
    std::string name;
    std::vector<std::string> fields; // in index order, lower case
    bool machine = false;            // PostgreSQL: text columns by their MACHINE key
};
// They come from the tags, the registered views and the growing tables' declared indexes.
std::vector<ServingIndex> servingIndexes(Engine engine, const DatabaseDef& database,
                                         const TableDef& table);
// CREATE INDEX for one of them.
std::string servingIndexSql(const Dialect& dialect, const DatabaseDef& database,
                            const TableDef& table, const ServingIndex& index);
// Makes the serving indexes a store of an older structure lacks, on the tables it has;
// gives back the names of those made. Rows are untouched.
std::vector<std::string> ensureServingIndexes(Connection& connection, const DatabaseDef& database);
// Checks the growing tables' declarations against the tables: known tables and fields.
void checkGrowingTables(const DatabaseDef& database);

// CREATE TABLE with every column NOT NULL DEFAULT <empty value>, followed by one
// CREATE INDEX per tag in order (UNIQUE for a candidate tag), then the serving indexes.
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
