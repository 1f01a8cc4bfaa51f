#pragma once
// Databases that a library keeps in the store beside the four (the goods tiles' `tl`):
// the library registers its definition when the program registers its screens, and the
// maintenance runs (reindex, pack, backup, structure update) then work on it as on the
// four. The four are not registered here (allDatabases holds them).
#include "platform/db/schema.h"

#include <vector>

namespace memberpos::database {

// Adds the definition once (a second registration of the same name is ignored). The
// definition must outlive the program (a library's static definition).
void registerLibraryDatabase(const db::DatabaseDef& def);
// The registered definitions, in the order they were registered.
const std::vector<const db::DatabaseDef*>& libraryDatabases();

} // namespace memberpos::database
