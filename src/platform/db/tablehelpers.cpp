/*
 * Opens tables by name as work areas and moves, reads, writes and locks their records on SQLite or
 * PostgreSQL. A name becomes an alias, resolves to a registered table or a temporary one, and
 * TableSet::open puts the resulting OpenTable into the session and selects it; the free helpers
 * then act on whichever table is selected. An OpenTable holds no row data, just a flag and the
 * row's identity (rowid or ctid), so each read or write is a statement of its own. Exclusive use
 * of a database is counted across opens behind one mutex. A table must be open and selected before
 * the lock helpers are called.
 */
#include "platform/db/tablehelpers.h"

#include "platform/db/messages.h"
#include "platform/db/schema_registry.h"
#include "platform/text/blanks.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>

namespace memberpos::db {

namespace {

using text::Message;

// Built on first use, so it is ready even when another file's static initialiser asks for it.
HelperOptions& options()
{
    static HelperOptions o;
    return o;
}

std::string say(const Message& t)
{
    return options().english ? t.en : t.zh;
}

// Both separators count on either platform, since table names may carry Windows paths.
bool isPath(std::string_view name)
{
    return name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos;
}

std::string trimmed(std::string_view s)
{
    return std::string(text::trimSpace(s));
}

// Exclusive opens per workstation and database: the database goes back to shared use
// when the last of them closes.
std::mutex exclusiveMutex;
// Touch the map only while holding exclusiveMutex. The lock manager's address is part of the key,
// so two managers in one process count their opens apart, and a count stays above zero for as long
// as its entry exists.
std::map<std::pair<const LockManager*, std::string>, int>& exclusiveOpens()
{
    static std::map<std::pair<const LockManager*, std::string>, int> map;
    return map;
}

// A declared column type as the store reports it, back to the nearest field type.
FieldDef fieldFromDeclared(std::string name, std::string declared)
{
    // The cast to unsigned char matters: toupper is undefined for a negative char, which a
    // non-ASCII byte can be.
    std::transform(declared.begin(), declared.end(), declared.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    FieldDef f;
    f.name = std::move(name);
    int a = 0, b = 0;
    const auto open = declared.find('(');
    if (open != std::string::npos) {
        // atoi stops at the first character that is no digit, so NUMERIC(10,2) gives a = 10 here
        // and b = 2 after the comma. A type without parentheses keeps 0 for both.
        a = std::atoi(declared.c_str() + open + 1);
        const auto comma = declared.find(',', open);
        if (comma != std::string::npos)
            b = std::atoi(declared.c_str() + comma + 1);
    }
    if (declared.find("INT") != std::string::npos) {
        f.type = FieldType::Integer;
    } else if (declared.find("REAL") != std::string::npos ||
               declared.find("NUMERIC") != std::string::npos ||
               declared.find("DOUBLE") != std::string::npos) {
        f.type = FieldType::Numeric;
        f.width = a;
        f.decimals = b;
    } else {
        // Whatever is neither integer nor numeric is treated as text: CHARACTER VARYING(20)
        // becomes Char of width 20, TEXT becomes Char of width 0.
        f.type = FieldType::Char;
        f.width = a;
    }
    return f;
}

// Reads the columns of a temporary table of this connection, in their declared order. An unknown
// name raises no error but yields no rows, and resolveTable takes the empty list to mean that
// there is no such table. On PostgreSQL, attnum > 0 leaves out the system columns, and dropped
// columns have to be filtered because their catalog rows remain.
std::vector<FieldDef> scratchFields(Connection& c, const std::string& name)
{
    std::unique_ptr<Cursor> cur;
    if (c.engine() == Engine::Sqlite)
        cur = c.query("SELECT name, type FROM pragma_table_info(?, 'temp') ORDER BY cid", {name});
    else
        cur = c.query("SELECT a.attname::text, format_type(a.atttypid, a.atttypmod) "
                      "FROM pg_catalog.pg_attribute a JOIN pg_catalog.pg_class r "
                      "ON r.oid = a.attrelid "
                      "WHERE r.relname = ? AND r.relnamespace = pg_my_temp_schema() "
                      "AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum",
                      {name});
    std::vector<FieldDef> fields;
    while (cur->next())
        fields.push_back(fieldFromDeclared(asText(cur->value(0)), asText(cur->value(1))));
    return fields;
}

} // namespace

// Prepares a search value for locate(): text is trimmed on the right, other types pass unchanged.
// Only the parameter is trimmed, not the stored column, and replace() writes its values without
// this step.
Value comparable(const Value& v)
{
    if (const auto* s = std::get_if<std::string>(&v)) {
        return std::string(text::rightTrimmed(*s));
    }
    return v;
}

// The reference shows the live settings, so it also reflects a later setHelperOptions().
const HelperOptions& helperOptions()
{
    return options();
}
// Replaces the whole set; to change one setting, copy helperOptions(), alter the copy and pass it
// back.
void setHelperOptions(HelperOptions o)
{
    options() = std::move(o);
}

// Reduces a table name or path to the lower-case key under which the session knows it:
// "C:\tmp\Work1.DBF" becomes "work1". Two paths that end in the same file name therefore share an
// alias and cannot be open together.
std::string aliasOf(std::string_view ctablename)
{
    std::string name = trimmed(ctablename);
    const auto slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    // A scratch table may be named with an extension; the alias is the name alone.
    const auto dot = name.rfind('.');
    // A dot in first place is kept, since cutting there would leave an empty name.
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return lowerName(name);
}

ResolvedTable resolveTable(Connection& connection, std::string_view ctablename)
{
    const std::string name = aliasOf(ctablename);
    if (!isPlainIdentifier(name))
        throw DbError(DbError::Kind::NotFound, say(msg::noTable) + trimmed(ctablename));
    // A registered table wins over a temporary one of the same name, but a name with a path skips
    // the registry and can only mean a scratch table.
    if (!isPath(ctablename)) {
        if (const TableDef* def = connection.table(name)) {
            const std::string db = connection.databaseOf(name);
            if (!db.empty())
                return {lowerName(def->name), db, def->fields};
        }
    }
    // A scratch table: a temporary table of this connection under the name.
    std::vector<FieldDef> fields = scratchFields(connection, name);
    if (fields.empty())
        throw DbError(DbError::Kind::NotFound, say(msg::noTable) + trimmed(ctablename));
    // The empty database name marks a scratch table: open() takes no database use for it.
    return {name, "", std::move(fields)};
}

// ---- OpenTable ----------------------------------------------------------------------------

OpenTable::OpenTable(Connection& connection, std::shared_ptr<LockManager> locks, std::string alias,
                     std::string table, std::string database, std::vector<FieldDef> fields,
                     bool exclusive)
    : connection_(connection), locks_(std::move(locks)), alias_(std::move(alias)),
      table_(std::move(table)), database_(std::move(database)), fields_(std::move(fields)),
      exclusive_(exclusive)
{
}

// Releases the table's locks and, for an exclusive open, gives back one count. With two exclusive
// opens in a database, the first close leaves the count at 1 and the database exclusive; the
// second returns it to shared use. The catch is needed because an exception leaving a destructor
// ends the program.
OpenTable::~OpenTable()
{
    try {
        unlock();
        if (exclusive_ && !scratch()) {
            std::lock_guard guard(exclusiveMutex);
            auto& map = exclusiveOpens();
            auto it = map.find({locks_.get(), database_});
            if (it != map.end() && --it->second <= 0) {
                map.erase(it);
                locks_->tryUse(database_, UseMode::Shared);
            }
        }
    } catch (...) {
        // Closing never fails; a lost lock connection has released everything anyway.
    }
}

// Finds a column regardless of case, or returns nullptr. The pointer refers into fields_, so it
// must not outlive this table.
const FieldDef* OpenTable::field(std::string_view name) const
{
    const std::string key = lowerName(name);
    for (const auto& f : fields_) {
        if (lowerName(f.name) == key)
            return &f;
    }
    return nullptr;
}

std::string OpenTable::quotedTable() const
{
    return connection_.dialect().quoteIdent(table_);
}

// SELECT of the given columns with the row's identity first, in record order.
std::string OpenTable::rowSelect(const std::string& columns) const
{
    const bool lite = connection_.engine() == Engine::Sqlite;
    return std::string("SELECT ") + (lite ? "rowid" : "ctid::text") + " AS mp_identity" +
           (columns.empty() ? "" : ", " + columns) + " FROM " + quotedTable();
}

// Takes over the position from a query whose first column is the row's identity. No row clears the
// identity along with the flag, so a stale one can't be used later.
void OpenTable::readCurrent(std::unique_ptr<Cursor> cursor)
{
    current_ = cursor->next();
    identity_ = current_ ? cursor->value(0) : Value{};
}

bool OpenTable::goTop()
{
    const bool lite = connection_.engine() == Engine::Sqlite;
    readCurrent(connection_.query(rowSelect("") + (lite ? " ORDER BY rowid" : " ORDER BY ctid") +
                                  " LIMIT 1"));
    return current_;
}

// Searches for the next identity above the current one instead of counting rows, so it still moves
// on when the current row has been deleted meanwhile. Past the end it returns false and stays
// there; goTop() or locate() sets a new position.
bool OpenTable::skip()
{
    if (!current_)
        return false;
    const bool lite = connection_.engine() == Engine::Sqlite;
    readCurrent(connection_.query(
        rowSelect("") +
            (lite ? " WHERE rowid > ? ORDER BY rowid" : " WHERE ctid > ?::tid ORDER BY ctid") +
            " LIMIT 1",
        {identity_}));
    return current_;
}

// Looks for the first match from the top of the table, not from the current row; an empty list
// matches the first row. A miss leaves no current record, while an unknown field throws before the
// query and keeps the old position.
bool OpenTable::locate(const std::vector<std::pair<std::string, Value>>& equals)
{
    const bool lite = connection_.engine() == Engine::Sqlite;
    std::string where;
    std::vector<Value> params;
    for (const auto& [name, v] : equals) {
        const FieldDef* f = field(name);
        if (!f)
            throw DbError(DbError::Kind::NotFound, "no field " + name + " in " + alias_);
        where += where.empty() ? " WHERE " : " AND ";
        where += connection_.dialect().quoteIdent(lowerName(f->name)) + " = ?";
        params.push_back(comparable(v));
    }
    readCurrent(connection_.query(rowSelect("") + where +
                                      (lite ? " ORDER BY rowid" : " ORDER BY ctid") + " LIMIT 1",
                                  params));
    return current_;
}

void OpenTable::goEnd()
{
    current_ = false;
    identity_ = Value{};
}

// Derives a lock number from the row's key, for stores where the row's identity changes on
// writing. Workstations agree on the number because it depends on the key values alone. The first
// candidate tag is used, or the first tag if none is a candidate; 0 means that the table has no
// tags.
std::int64_t OpenTable::keyNumber() const
{
    const TableDef* def = connection_.table(table_);
    if (!def || def->tags.empty())
        return 0;
    const TagDef* tag = &def->tags.front();
    for (const auto& t : def->tags) {
        if (t.candidate) {
            tag = &t;
            break;
        }
    }
    std::string key;
    for (const auto& part : tag->key) {
        const Value v = value(part.field);
        if (const auto* s = std::get_if<std::string>(&v))
            key += *s;
        else if (const auto* d = std::get_if<Decimal>(&v))
            key += d->toString();
        else if (const auto* i = std::get_if<std::int64_t>(&v))
            key += std::to_string(*i);
        // The separator keeps the parts apart: without it "ab" + "c" and "a" + "bc" would give the
        // same key and so the same lock.
        key += '\x1f';
    }
    return recordKeyOf(key);
}

// SQLite uses the rowid itself; PostgreSQL needs a number from the key, as a ctid changes with
// each update. 0 stands for no current record or no key.
std::int64_t OpenTable::recordNumber() const
{
    if (!current_)
        return 0;
    if (connection_.engine() == Engine::Sqlite)
        return asInt(identity_);
    return keyNumber();
}

// Runs a query on each call, so it returns what the store holds now and not a copy from the time
// of positioning. NULL is turned into the empty value of the field's type, so callers need not
// test for it.
Value OpenTable::value(std::string_view name) const
{
    const FieldDef* f = field(name);
    if (!f)
        throw DbError(DbError::Kind::NotFound, "no field " + std::string(name) + " in " + alias_);
    if (!current_)
        return emptyValue(f->type); // past the last row every field reads empty
    const bool lite = connection_.engine() == Engine::Sqlite;
    auto cur = connection_.query("SELECT " + connection_.dialect().quoteIdent(lowerName(f->name)) +
                                     " FROM " + quotedTable() +
                                     (lite ? " WHERE rowid = ?" : " WHERE ctid = ?::tid"),
                                 {identity_});
    if (!cur->next())
        return emptyValue(f->type); // removed by another workstation meanwhile
    Value v = cur->value(0);
    return isNull(v) ? emptyValue(f->type) : v;
}

// Writes all given fields in one UPDATE, so they change together or not at all. An empty list does
// nothing, even without a current record.
void OpenTable::replace(const std::vector<std::pair<std::string, Value>>& values)
{
    if (values.empty())
        return;
    if (!current_)
        throw DbError(DbError::Kind::Other, "no current record in " + alias_ + " to write");
    std::string sets;
    std::vector<Value> params;
    for (const auto& [name, v] : values) {
        const FieldDef* f = field(name);
        if (!f)
            throw DbError(DbError::Kind::NotFound, "no field " + name + " in " + alias_);
        if (!sets.empty())
            sets += ", ";
        sets += connection_.dialect().quoteIdent(lowerName(f->name)) + " = ?";
        params.push_back(v);
    }
    // The identity goes last because its placeholder follows those of the SET list.
    params.push_back(identity_);
    if (connection_.engine() == Engine::Sqlite) {
        connection_.exec("UPDATE " + quotedTable() + " SET " + sets + " WHERE rowid = ?", params);
    } else {
        // A PostgreSQL row moves when written: follow it to its new place.
        auto cur = connection_.query("UPDATE " + quotedTable() + " SET " + sets +
                                         " WHERE ctid = ?::tid RETURNING ctid::text",
                                     params);
        if (cur->next())
            identity_ = cur->value(0);
        else
            current_ = false;
    }
}

// Inserts a row of column defaults and makes it current. last_insert_rowid() belongs to the
// connection, so inserts by other workstations don't disturb it, but no other insert on this
// connection may come between the two statements.
void OpenTable::appendBlank()
{
    if (connection_.engine() == Engine::Sqlite) {
        connection_.exec("INSERT INTO " + quotedTable() + " DEFAULT VALUES");
        auto id = connection_.scalar("SELECT last_insert_rowid()");
        current_ = id.has_value();
        identity_ = id.value_or(Value{});
    } else {
        readCurrent(connection_.query("INSERT INTO " + quotedTable() +
                                      " DEFAULT VALUES RETURNING ctid::text"));
    }
}

bool OpenTable::tryLockRecord()
{
    if (scratch())
        return true; // a scratch table is this connection's alone
    if (!current_)
        throw DbError(DbError::Kind::Other, "no current record in " + alias_ + " to lock");
    const std::int64_t n = recordNumber();
    if (n == 0)
        return locks_->tryLockFile(table_); // a row with no key: the whole table stands for it
    return locks_->tryLockRecord(table_, n);
}

bool OpenTable::tryLockFile()
{
    if (scratch())
        return true;
    return locks_->tryLockFile(table_);
}

// Releases by table name and not by record number, so it works even if the key, and with it the
// number, changed while the record was locked.
void OpenTable::unlock()
{
    if (!scratch())
        locks_->unlockTable(table_);
}

// ---- TableSet -----------------------------------------------------------------------------

TableSet::TableSet(Session& session, LockManager* locks)
    : session_(session),
      locks_(locks ? std::shared_ptr<LockManager>(std::shared_ptr<LockManager>(), locks)
                   : sharedLocksFor(session.connection()))
{
}

OpenTable* TableSet::find(std::string_view alias) const
{
    return session_.get<OpenTable>(std::string(alias));
}

OpenTable* TableSet::selected() const
{
    return selected_.empty() ? nullptr : find(selected_);
}

// An alias that is not open leaves the present selection as it was.
bool TableSet::select(std::string_view alias)
{
    if (!find(alias))
        return false;
    selected_ = lowerName(alias);
    return true;
}

void TableSet::selectNone()
{
    selected_.clear();
}

bool TableSet::isOpen(std::string_view alias) const
{
    return session_.find(std::string(alias)) != nullptr;
}

void TableSet::close(std::string_view alias)
{
    // The key is a copy made before the session drops the table, so it stays valid for the
    // comparison below even if the alias came from that table.
    const std::string key = lowerName(alias);
    session_.close(key);
    if (selected_ == key)
        selected_.clear();
}

// Opens a table in the current work area and selects it. The old table is closed before anything
// can fail, so after an exception nothing is selected. It also means that reopening the selected
// table works, whereas an alias open in another work area throws Busy.
OpenTable& TableSet::open(const std::string& ctablename, bool exclusive)
{
    // The work area's old table goes first, as opening over it always did.
    if (OpenTable* old = selected())
        close(old->alias());
    selected_.clear();

    ResolvedTable t = resolveTable(connection(), ctablename);
    const std::string alias = aliasOf(ctablename);
    if (session_.find(alias))
        throw DbError(DbError::Kind::Busy, say(msg::fileInUse).substr(1) + "(" + alias + ")");

    LockManager& lm = *locks_;
    bool countedExclusive = false;
    if (!t.database.empty()) {
        if (exclusive) {
            std::lock_guard guard(exclusiveMutex);
            auto& count = exclusiveOpens()[{&lm, t.database}];
            // Only the first exclusive open asks the lock manager; later ones in the same database
            // just raise the count. The lookup above has already created an entry with 0, which is
            // removed again when the request is refused.
            if (count == 0 && !lm.tryUse(t.database, UseMode::Exclusive)) {
                exclusiveOpens().erase({&lm, t.database});
                throw DbError(DbError::Kind::Busy, say(msg::usedElsewhere) + t.database + ")");
            }
            ++count;
            // Shared use is requested only when no use is held yet. Asking while the database is
            // held exclusively would give that up, as the closing code does on purpose.
            countedExclusive = true;
        } else if (lm.use(t.database) == UseMode::None && !lm.tryUse(t.database, UseMode::Shared)) {
            throw DbError(DbError::Kind::Busy, say(msg::heldExclusive) + t.database);
        }
    }
    std::unique_ptr<OpenTable> table;
    try {
        table = std::make_unique<OpenTable>(connection(), locks_, alias, t.table, t.database,
                                            std::move(t.fields), exclusive);
        // Starts on the first record; an empty table opens with no current one.
        table->goTop();
    } catch (...) {
        if (countedExclusive) {
            std::lock_guard guard(exclusiveMutex);
            auto it = exclusiveOpens().find({&lm, t.database});
            if (it != exclusiveOpens().end() && --it->second <= 0) {
                exclusiveOpens().erase(it);
                lm.tryUse(t.database, UseMode::Shared);
            }
        }
        throw;
    }
    OpenTable& ref = session_.add(alias, std::move(table));
    // Selected only once the session has taken the table, so the selection can't name a table that
    // failed to open.
    selected_ = alias;
    return ref;
}

// ---- the helpers --------------------------------------------------------------------------

namespace {
OpenTable& current(TableSet& set)
{
    OpenTable* t = set.selected();
    if (!t)
        throw DbError(DbError::Kind::Other, say(msg::noSelection));
    return *t;
}
} // namespace

void openfile(TableSet& set, const std::string& ctablename)
{
    set.open(ctablename, false);
}

// Returns false only when the wait for an alias already open in this session is given up. A
// database in use by another workstation is reported through the DbError that open() throws.
bool openonly(TableSet& set, const std::string& ctablename)
{
    const std::string alias = aliasOf(ctablename);
    if (set.isOpen(alias)) {
        const std::string message = say(msg::fileInUse) + "(" + trimmed(ctablename) + ")";
        // Nothing else runs while this form waits, so ask at once rather than poll.
        LockWait wait = options().wait;
        // This changes a local copy, so the other helpers keep their configured interval.
        wait.attempt = std::chrono::milliseconds(0);
        if (!acquireWithRetry([&] { return !set.isOpen(alias); }, message, wait))
            return false;
    }
    set.open(ctablename, true);
    return true;
}

bool lockfdb(TableSet& set)
{
    OpenTable& t = current(set);
    return acquireWithRetry([&] { return t.tryLockFile(); }, say(msg::fileLocked), options().wait);
}

// The record number is worked out anew on each attempt, from the row that is current at that
// moment.
bool lockrdb(TableSet& set)
{
    OpenTable& t = current(set);
    return acquireWithRetry([&] { return t.tryLockRecord(); }, say(msg::recordLocked),
                            options().wait);
}

// The row is inserted before its lock is requested, so a false result leaves the blank row in the
// table, current but unlocked.
bool appenddb(TableSet& set)
{
    current(set).appendBlank();
    return lockrdb(set);
}

// Does nothing without a selection, unlike the locking helpers, which throw.
void unlockdb(TableSet& set)
{
    if (OpenTable* t = set.selected())
        t->unlock();
}

// Unlocks the table selected when the scope ends, which need not be the one selected when the
// guard was made. Exceptions stop here because the destructor may run while another one is already
// under way.
UnlockOnExit::~UnlockOnExit()
{
    try {
        unlockdb(set_);
    } catch (...) {
    }
}

} // namespace memberpos::db
