#pragma once
// Opening tables by name and locking them: the set of open tables of a form (its work
// areas, one selected), and openfile / openonly / lockfdb / lockrdb / appenddb / unlockdb
// over its selected table.
//
// A name is a table of the databases (checked against the schema), or a scratch table: a
// path made by the temp-name helper, whose name part names a temporary table of the
// connection (see createdbf.h), or that bare name. Scratch tables belong to this
// connection alone, so they need no locks between workstations.
//
// Locks belong to the workstation (the connection's LockManager, see locksFor): a lock
// taken through one form's set is the workstation's, as it always was. They live apart
// from transactions (a commit or rollback keeps them), so a change made under a lock is
// committed first and unlocked after.
//
// A refused lock is retried with a message that offers Retry and Cancel; Cancel (or the
// end of the unattended attempts when no user interface answers) returns false, so a
// workstation is never stuck behind a lock that is not coming free.
#include "platform/db/connection.h"
#include "platform/db/locks.h"
#include "platform/db/session.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace memberpos::db {

// Run-time options of the table helpers and look-ups, set once at start-up from the
// settings (the storage layer reads no settings itself).
struct HelperOptions {
    bool english = false; // messages in English
    char dateType = '0';  // date layout of texts made from dates (see text::formatDate)
    LockWait wait;        // how refused locks and a busy alias are retried
};
const HelperOptions& helperOptions();
void setHelperOptions(HelperOptions options);

// One table open in a work area of a form's session (the session owns it under its
// alias). Its current row is read from the store at each access, so what a lock protects
// is always read fresh after the lock is had.
class OpenTable final : public SessionResource {
public:
    OpenTable(Connection& connection, std::shared_ptr<LockManager> locks, std::string alias,
              std::string table, std::string database, std::vector<FieldDef> fields,
              bool exclusive);
    ~OpenTable() override; // releases its locks and its exclusive use

    const std::string& alias() const { return alias_; }       // lower case
    const std::string& table() const { return table_; }       // SQL name, lower case
    const std::string& database() const { return database_; } // "" for a scratch table
    bool scratch() const { return database_.empty(); }
    bool exclusive() const { return exclusive_; }
    const std::vector<FieldDef>& fields() const { return fields_; }
    const FieldDef* field(std::string_view name) const;

    // The current row: the first in record order after opening; past the last (eof) in
    // an empty table or after skipping beyond the end.
    bool eof() const { return !current_; }
    bool goTop();
    bool skip();  // to the next row; false (eof) past the last
    void goEnd(); // past the last row
    // To the first row in record order whose fields equal the values (texts compared
    // exactly, trailing blanks aside), or past the last row when none does; true when found.
    bool locate(const std::vector<std::pair<std::string, Value>>& equals);
    // The number that locks the current row: its record number, or on a store without
    // record numbers the hash of its key (recordKeyOf); 0 at eof or for a row of a table
    // with no tag, whose lock is then taken on the whole table.
    std::int64_t recordNumber() const;

    Value value(std::string_view field) const; // throws DbError(NotFound) for a bad field
    void replace(const std::vector<std::pair<std::string, Value>>& values);
    // Appends a row of empty values and makes it current.
    void appendBlank();

    // Locks of this table's current row / the whole table, once (no retry), and their
    // release; the helpers below retry them.
    bool tryLockRecord();
    bool tryLockFile();
    void unlock();

    Connection& connection() const { return connection_; }
    LockManager& locks() const { return *locks_; }

private:
    std::string quotedTable() const;
    std::string rowSelect(const std::string& columns) const;
    void readCurrent(std::unique_ptr<Cursor> cursor);
    std::int64_t keyNumber() const;

    Connection& connection_;
    std::shared_ptr<LockManager> locks_;
    std::string alias_;
    std::string table_;
    std::string database_;
    std::vector<FieldDef> fields_;
    bool exclusive_ = false;
    bool current_ = false;
    Value identity_; // rowid (SQLite) or ctid as text (PostgreSQL)
};

// The work areas of a form: its session's open tables, one of them selected (or none: an
// empty work area). The session closes its tables when the form closes.
class TableSet {
public:
    // locks: the workstation's lock holder (kept by the caller); by default
    // locksFor(the session's connection).
    explicit TableSet(Session& session, LockManager* locks = nullptr);

    Session& session() const { return session_; }
    Connection& connection() const { return session_.connection(); }
    LockManager& locks() const { return *locks_; }

    OpenTable* selected() const; // nullptr in an empty work area
    const std::string& selectedAlias() const { return selected_; }
    bool select(std::string_view alias); // false (selection unchanged) when not open
    void selectNone();
    OpenTable* find(std::string_view alias) const;
    // True when the session holds anything under that name (table, view or cursor).
    bool isOpen(std::string_view alias) const;
    void close(std::string_view alias);

    // Opens a table in the selected work area (closing what it held) and selects it; the
    // building block of openfile, openonly and createdbf. Throws DbError.
    OpenTable& open(const std::string& ctablename, bool exclusive);

private:
    Session& session_;
    std::shared_ptr<LockManager> locks_;
    std::string selected_;
};

// The alias a name opens under: the name part of a path, lower case.
std::string aliasOf(std::string_view ctablename);

// What a name stands for: a table of the schema, or a scratch table of this connection
// (fields read from the store, types as near as the store tells them). Throws
// DbError(NotFound) for anything else, naming it.
struct ResolvedTable {
    std::string table;    // SQL name, lower case
    std::string database; // "" for a scratch table
    std::vector<FieldDef> fields;
};
ResolvedTable resolveTable(Connection& connection, std::string_view ctablename);

// A value as it is compared with a stored field: text without its trailing blanks (texts
// are stored so and compare blank-padded).
Value comparable(const Value& v);

// Opens the table shared in the selected work area and selects it. Throws DbError: an
// unknown table (NotFound), a database another workstation uses exclusively (Busy).
void openfile(TableSet& set, const std::string& ctablename);
// Waits (with the "file in use" message, Retry/Cancel) while an alias of that name is open
// in the set, then opens the table exclusively: a table of a database takes the exclusive
// use of its database, refused (DbError Busy) while another workstation has it open.
// Returns false when the user cancelled the wait.
[[nodiscard]] bool openonly(TableSet& set, const std::string& ctablename);

// Lock the selected table whole / its current record, retrying with the message; false
// when cancelled. Throws DbError when no table is selected.
[[nodiscard]] bool lockfdb(TableSet& set);
[[nodiscard]] bool lockrdb(TableSet& set);
// Appends a blank row to the selected table, makes it current and locks it (lockrdb);
// false when the lock was cancelled (the row stays appended).
[[nodiscard]] bool appenddb(TableSet& set);
// Releases the workstation's record and file locks on the selected table; with no lock
// held nothing changes.
void unlockdb(TableSet& set);

// Lets the locks on the set's selected table go (unlockdb) when the scope ends, however it
// ends: a lock taken for a save never outlives it. A failure to let go is swallowed, the
// scope's own outcome (or exception) is the one that counts.
class UnlockOnExit {
public:
    explicit UnlockOnExit(TableSet& set) : set_(set) {}
    ~UnlockOnExit();
    UnlockOnExit(const UnlockOnExit&) = delete;
    UnlockOnExit& operator=(const UnlockOnExit&) = delete;

private:
    TableSet& set_;
};

} // namespace memberpos::db
