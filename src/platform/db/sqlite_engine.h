#pragma once
// The embedded store: one SQLite connection per process. A small anchor database in the
// data folder is the main database (so a commit that spans files goes through SQLite's
// super-journal and is atomic across them); st.db, ga.db, mp.db and oi.db of the data
// folder are attached as st, ga, mp and oi, and sys.db of the working folder as sys once
// that database is registered. Rollback journal, synchronous=FULL, the MACHINE collation
// and the key functions mp_str / mp_pad; mp_dmul, mp_dround and the aggregate mp_dsum do
// exact decimal products, rounding and sums over stored REALs (half away from zero).
#include "platform/db/connection.h"

#include <memory>

struct sqlite3;

namespace memberpos::db {

std::unique_ptr<Connection> openSqliteStore(const StoreConfig& config);

// The raw handle behind a connection of the embedded store (benchmarks, maintenance);
// nullptr for any other connection.
sqlite3* sqliteHandle(Connection& connection);

// File of a database of the embedded store: sys.db in the working folder, the others
// <name>.db in the data folder.
std::string sqliteDatabaseFile(const StoreConfig& config, const std::string& database);

// The data folder a configuration means (dataDir, or <workDir>/data when empty).
std::string effectiveDataDir(const StoreConfig& config);

// What SQLite's integrity check finds wrong with the database file `file` (read as it lies,
// nothing written); empty when it passes.
std::string integrityProblem(const std::string& file);

// A read-only SQLite URI of a file, for an ATTACH that must never create or change it.
std::string readOnlyUri(const std::string& path);

} // namespace memberpos::db
