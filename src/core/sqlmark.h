#pragma once
// A copy of the settings strings on the central server: the table `sysinit` of the link
// in `_xconnectionid` holds one row per program name, one column per settings string
// (`sysmark` for set M, `sysmark2` ... `sysmark9`, `sysmark0`, `sysmarka` ... `sysmarkj`;
// its `sysmark1` is not used). The table is made on the server, outside this program;
// its string columns hold 500 characters.
#include <QString>

namespace memberpos::core {

// Stores the settings string named by its column (`stringName`) in the row of `program`,
// blank-padded or cut to 500 characters; updates the row or inserts it.
//  1 stored; -1 the query for the row failed; -2 the update failed; -3 the insert failed;
// -4 `stringName` names no settings string (nothing is sent).
int savesqlmark(const QString& program, const QString& stringName);

// Loads the settings strings from the row of `program` into memory, as the row holds
// them (no padding). A column that holds NULL (never stored) leaves its string as it was.
//  1 loaded; -1 the query failed; -2 no row for that program (nothing changed).
int getsqlmark(const QString& program);

} // namespace memberpos::core
