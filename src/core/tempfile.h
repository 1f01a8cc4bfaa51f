#pragma once
// Temporary names for scratch cursors and scratch tables: an underscore and nine
// capital letters and digits made from the date and time, never repeated within a
// run (plus hhmmss when time_suffix_names is '!'). The name is valid as a cursor
// alias, a table name and a file name. The storage layer creates its temporary
// tables under these names.
#include <QString>
#include <functional>

namespace memberpos::core {

// "F": the temp folder followed by a new name (a path without extension, for a
// scratch table); any other type: the bare name (for a cursor). `_xalias` receives
// the bare name.
QString tempfile(const QString& type);

// Closes the scratch table or cursor of that alias (through the hook the storage
// layer installs), then deletes every file with that name and any extension. A
// name with a folder deletes the files there; a bare name looks in the temp folder.
void erasetemp(const QString& name);

// The storage layer's part of erasetemp: close/drop the temporary table of that alias.
void setTempTableCloser(std::function<void(const QString& alias)> closer);

} // namespace memberpos::core
