#pragma once
// The one writer of a consistent copy of the store, for every backup of the system (the
// weekly rotating backup, the folder backup, the carry-forward's copy beforehand):
//
//   embedded store  store.db and the four attached files copied by SQLite's online backup
//                   inside one read transaction over all five, so a sale that spans ST
//                   and MP is in the copy whole or not at all; the other plain files of
//                   the data folder (not the use and lock files) are copied beside them.
//   shared store    store.sql: a dump of the four schemas in plain SQL, taken in one
//                   REPEATABLE READ, READ ONLY transaction and loadable with psql into
//                   any schema prefix (psql -v prefix=<prefix> -f store.sql).
//
// Other workstations may go on working while the copy is taken: their commits wait for
// it or come after it, never half inside it.
#include "platform/db/db_fwd.h"

#include <QString>

namespace memberpos::sync {

// The dump file of the shared store within a snapshot folder.
inline constexpr char kDumpFile[] = "store.sql";

// Writes the snapshot of the store that `config` names into `folder` (made when missing;
// files of the same names replaced). Returns an empty text, or what failed.
QString writeSnapshot(const db::StoreConfig& config, const QString& folder);
QString writeSnapshot(db::Connection& connection, const QString& folder);

// Puts a snapshot back, into a store that nobody has open: the embedded files into the
// data folder of `target`; the dump loaded with psql into the schemas of
// target.schemaPrefix (which must not hold the tables yet). Returns an empty text, or
// what failed.
QString restoreSnapshot(const QString& folder, const db::StoreConfig& target);

} // namespace memberpos::sync
