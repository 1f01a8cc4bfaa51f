#pragma once
// The frame every creation program runs in: build one database from its definition,
// empty, showing the progress texts through a status sink; and the structure update
// that rebuilds databases and pours their old rows back by field name.
#include "platform/db/connection.h"
#include "platform/db/schema.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace memberpos::db {

// DisplayStatus: shows one text without waiting for the user and returns at once; the
// next text replaces it. The default discards the texts (the window comes with the
// forms).
class StatusSink {
public:
    virtual ~StatusSink() = default;
    virtual void displayStatus(const std::string& text);
};
// A sink that discards, for callers that show nothing.
StatusSink& discardStatus();

// Keeps every text shown, in order.
class StatusLog final : public StatusSink {
public:
    void displayStatus(const std::string& text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

// Creates the database from its definition: "Creating database...", then every table
// of the definition is dropped (over an existing database: no question asked), then
// for each table "Creating table <NAME>..." and the table with its tags, for each view
// "Creating view <NAME>..." and the view checked against its base table and
// registered, and last "Finished.". All of it is one transaction: a failure (an
// unknown field in a view, a file that cannot be written) leaves the database as it was
// and throws DbError. Tables of the store that the definition does not name are kept.
void createDatabase(Connection& connection, const DatabaseDef& def,
                    StatusSink& status = discardStatus());

// Creates each table of the definition that the store does not hold yet, each in a
// transaction of its own; the tables already there are left as they are.
void createMissingTables(Connection& connection, const DatabaseDef& def);

// Checks a view against the tables of its database: base table, filter, parent view,
// conditions, order, key and updatable fields. Throws DbError(NotFound) naming the view
// and the unknown table or field, DbError(Other) for a view that cannot work.
void checkView(const DatabaseDef& def, const ViewDef& view);

// Where the structure update takes the old rows from.
struct PourBackSource {
    enum class Kind {
        Store,  // the databases themselves, read before they are rebuilt
        Backup, // a backup copy of the data folder (embedded store) or of the schemas
    };
    Kind kind = Kind::Store;
    std::string backupDataDir;      // Backup, embedded store: the copied data folder
    std::string backupSchemaPrefix; // Backup, shared store: schema prefix of the copy
};

// A row that could not be poured back into the new structure; it is not lost: it stays
// in the source (the backup copy) and is named here.
struct PourBackProblem {
    std::string table;
    std::int64_t row = 0; // position of the row in the old table, from 1
    std::string field;    // empty when the whole row was refused (a duplicate key)
    std::string reason;
};

struct StructureUpdateResult {
    std::map<std::string, std::int64_t> rowsPoured; // table -> rows poured back
    std::vector<PourBackProblem> problems;
};

// Rebuilds each database with its new definition (in the order given, each through
// createDatabase with its status texts) and pours the old rows of every table back by
// field name: a new field gets its empty value, a dropped field is lost, and values are
// checked against the new widths and decimals. All the databases are rebuilt and
// reloaded in one transaction, so a failure in any of them leaves every one as it was.
// A backup copy without the database's file rebuilds that database empty. Rows that do
// not fit are left out and reported.
StructureUpdateResult structureUpdate(Connection& connection,
                                      const std::vector<DatabaseDef>& newDefs,
                                      const PourBackSource& source = {},
                                      StatusSink& status = discardStatus());

// Maintenance: pack gives the free space of a database back to the disk (rows are
// removed at once, so there are no marked rows to remove); reindex rebuilds its tags.
// Both need the database to themselves and run outside a transaction.
void pack(Connection& connection, const std::string& database);
void reindex(Connection& connection, const std::string& database);

} // namespace memberpos::db
