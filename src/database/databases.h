#pragma once
// The four databases of the store together: their definitions in creation order, and
// making sure a working folder has them before anything reads them.
#include "platform/db/connection.h"
#include "platform/db/creation.h"

#include <memory>
#include <string>
#include <vector>

namespace memberpos::database {

// GA, ST, MP and OI, in the order the creation programs and the structure update run.
const std::vector<db::DatabaseDef>& allDatabases();

// Makes the connection know every table and view of the four databases (and opens their
// containers), without touching what they hold.
void registerAll(db::Connection& connection);

// Creates, through its creation program, every database of which the store holds no
// table at all (a fresh working folder, or a database file that is missing). A database
// that has any of its tables is left exactly as it is, so no row is ever dropped here;
// a changed structure is the structure update's job. Returns the names of the databases
// created, in creation order.
std::vector<std::string> ensureDatabases(db::Connection& connection,
                                         db::StatusSink& status = db::discardStatus());

// Opens the store that the working folder's settings name (store.conf, the embedded
// data folder without it), registers the four databases and creates those missing.
std::unique_ptr<db::Connection> openDatabases(const std::string& workDir,
                                              db::StatusSink& status = db::discardStatus());

} // namespace memberpos::database
