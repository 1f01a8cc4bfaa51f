#include "database/databases.h"

#include "database/creation_programs.h"
#include "database/definitions.h"
#include "platform/db/ddl.h"
#include "platform/db/search.h"
#include "platform/db/store_config.h"

#include <algorithm>

namespace memberpos::database {

namespace {

using CreationProgram = void (*)(db::Connection&, db::StatusSink&);

CreationProgram creationProgramOf(const std::string& database)
{
    if (database == "ga")
        return _indexga;
    if (database == "st")
        return _indexst;
    if (database == "mp")
        return _indexmp;
    if (database == "oi")
        return _indexoi;
    // Reached only by a name outside the four. A database added to allDatabases() needs its branch
    // here too, because ensureDatabases calls the result directly.
    return nullptr;
}

} // namespace

const std::vector<db::DatabaseDef>& allDatabases()
{
    // Holds copies of the four definitions, made on the first call and then shared by reference.
    static const std::vector<db::DatabaseDef> all{gaDatabase(), stDatabase(), mpDatabase(),
                                                  oiDatabase()};
    return all;
}

void registerAll(db::Connection& connection)
{
    for (const auto& def : allDatabases())
        connection.registerDatabase(def);
}

std::vector<std::string> ensureDatabases(db::Connection& connection, db::StatusSink& status)
{
    registerAll(connection);
    std::vector<std::string> created;
    for (const auto& def : allDatabases()) {
        const bool any = std::any_of(def.tables.begin(), def.tables.end(),
                                     [&](const auto& t) { return connection.tableExists(t.name); });
        if (any) {
            // A store of an older structure gets the indexes its statements need now.
            db::ensureServingIndexes(connection, def);
            db::ensureSearchIndexes(connection, def);
            continue;
        }
        creationProgramOf(def.name)(connection, status);
        created.push_back(def.name);
    }
    return created;
}

std::unique_ptr<db::Connection> openDatabases(const std::string& workDir, db::StatusSink& status)
{
    std::unique_ptr<db::Connection> connection = db::openStore(db::loadStoreConfig(workDir));
    ensureDatabases(*connection, status);
    return connection;
}

} // namespace memberpos::database
