#pragma once
// Where the working folder keeps its data: <workDir>/store.conf, key=value lines with
// `#` comments (on their own line or after a value). Without the file the store is
// embedded in <workDir>/data; a file that is there must name its engine.
//
//   engine=sqlite              # or postgresql
//   datadir=data               # embedded: the data folder, relative to the working folder
//   conninfo=host=db1 dbname=shop user=pos   # shared store: libpq connection string,
//                                            # without the password
//   password=enc1:...          # shared store: the password, encrypted (a plain value is
//                              # encrypted in the file the first time it is read)
//   schemaprefix=              # shared store: prefix of the schemas (several stores on
//                              # one server)
//   busytimeout=3000           # embedded: milliseconds a statement waits for a lock
#include "platform/db/connection.h"

#include <string>

namespace memberpos::db {

// Reads <workDir>/store.conf. Throws DbError(Connection), naming the file, for a file
// that cannot be read or names no engine or an unknown one, a shared store without a
// connection string, a password in the connection string, or a password that cannot be
// decrypted.
StoreConfig loadStoreConfig(const std::string& workDir);

// Writes <workDir>/store.conf, the password encrypted.
void saveStoreConfig(const std::string& workDir, const StoreConfig& config);

} // namespace memberpos::db
