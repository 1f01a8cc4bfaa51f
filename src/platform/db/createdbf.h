#pragma once
// Scratch work tables made from a field list: each definition is a field name, a blank and
// a type with its size, e.g. "tradeno C(10)", "tpricea N(14,4)", "datadate D(8)",
// "fldname M", "sub INT". A scratch table is a temporary table of the connection under the
// name part of its path (the name the temp-name helper made); it lives until it is dropped
// (dropTempTable) or the connection ends, whether or not its alias is open.
#include "platform/db/schema.h"
#include "platform/db/tablehelpers.h"

#include <string>
#include <string_view>
#include <vector>

namespace memberpos::db {

// One field definition; throws DbError naming the definition when it is not one.
FieldDef parseFieldDefinition(std::string_view definition);

// Creates the table at the path with the fields in order (replacing one of the same
// name), opens it under its alias in the selected work area, then selects again the alias
// that was selected before the call when there was one; otherwise the new table stays
// selected. Returns the new table. Throws DbError for an empty list or a bad definition,
// before anything is created.
OpenTable& createdbf(TableSet& set, const std::string& path,
                     const std::vector<std::string>& fieldDefinitions);

} // namespace memberpos::db
