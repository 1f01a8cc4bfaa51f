#include "platform/db/sqlite_engine.h"

#include "platform/db/dialect.h"
#include "platform/db/engine_connection.h"
#include "platform/db/file_error.h"
#include "platform/db/filelock.h"
#include "platform/db/keys.h"
#include "platform/db/restore_swap.h"
#include "platform/db/schema_registry.h"
#include "platform/settings/private_files.h"
#include "platform/text/big5.h"

#include <QDir>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace memberpos::db {

namespace {

const char* const kAnchorFile = "store.db";
const char* const kWriteLockFile = "write.lck";

// SQLite passes lengths, not terminated strings. An index built with this collation is stored in
// its order, so a changed comparison makes existing indexes unreliable until they are rebuilt.
int machineCollation(void*, int la, const void* a, int lb, const void* b)
{
    return text::machineCompare(std::string_view(static_cast<const char*>(a), std::size_t(la)),
                                std::string_view(static_cast<const char*>(b), std::size_t(lb)));
}

// Text that does not parse, NULL and blobs give a default Decimal rather than an error.
Decimal decimalArg(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return Decimal{static_cast<std::int64_t>(sqlite3_value_int64(v))};
    case SQLITE_FLOAT:
        return Decimal::fromDouble(sqlite3_value_double(v));
    case SQLITE_TEXT: {
        const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return Decimal::parse(t ? t : "").value_or(Decimal{});
    }
    default:
        return {};
    }
}

std::string_view textArg(sqlite3_value* v)
{
    // sqlite3_value_text() may convert the value, so it comes before sqlite3_value_bytes(). The
    // view points into SQLite's memory and holds only during the function call.
    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
    if (!t)
        return {};
    return {t, static_cast<std::size_t>(sqlite3_value_bytes(v))};
}

void resultText(sqlite3_context* ctx, const std::string& s)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, as the callers pass temporaries.
    sqlite3_result_text64(ctx, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// mp_str(value, width, decimals): STR() of a compound key, exactly as strKey().
void sqlStr(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // The argument count is not checked, because the function is registered with exactly three and
    // SQLite refuses other calls.
    resultText(ctx,
               strKey(decimalArg(argv[0]), sqlite3_value_int(argv[1]), sqlite3_value_int(argv[2])));
}

// mp_pad(text, width): a text part of a compound key, exactly as padKey().
void sqlPad(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    resultText(ctx, padKey(textArg(argv[0]), sqlite3_value_int(argv[1])));
}

// mp_big5width(text): the text's width in Big5 bytes.
void sqlBig5Width(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(text::big5Width(textArg(argv[0]))));
}

// mp_machinekey(text): a text whose byte order is the MACHINE order of the argument
// (text::machineKey), so a sort on it compares bytes instead of calling the collation. A
// plain ASCII text without trailing blanks is its own key.
void sqlMachineKey(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const std::string_view s = textArg(argv[0]);
    bool own = s.empty() || s.back() != ' ';
    for (std::size_t i = 0; own && i < s.size(); ++i)
        own = static_cast<unsigned char>(s[i]) < 0x80;
    if (own)
        sqlite3_result_text64(ctx, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    else
        resultText(ctx, text::machineKey(s));
}

// Decimals declared by a column type REAL(w,d), or -1.
int declaredDecimals(const char* decl)
{
    // A computed column has no declared type, so its values are not rounded.
    if (!decl)
        return -1;
    std::string_view d(decl);
    const auto comma = d.find(',');
    if (d.substr(0, 5) != "REAL(" || comma == std::string_view::npos)
        return -1;
    // For "REAL(12,2)" the text after the comma is "2)"; atoi stops at the bracket and gives 2.
    return std::atoi(std::string(d.substr(comma + 1)).c_str());
}

// A stored REAL as the Decimal it was written as, rounded to the column's decimals (-1:
// none declared). Stored values carry at most six decimals, so scaling by a million lands
// within a hair of a whole number, which is the value; anything else takes the exact way
// through the shortest text of the double.
Decimal storedDecimal(double v, int decimals)
{
    static constexpr std::int64_t pow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    if (std::fabs(v) < 1e9) {
        const double scaled = v * double(Decimal::kOne);
        const double whole = std::nearbyint(scaled);
        if (std::fabs(scaled - whole) < 1e-3) {
            const auto raw = static_cast<std::int64_t>(whole);
            if (decimals < 0 || decimals >= Decimal::kScale ||
                raw % pow10[Decimal::kScale - decimals] == 0)
                return Decimal::fromRaw(raw);
            return Decimal::fromRaw(raw).round(decimals);
        }
    }
    const Decimal d = Decimal::fromDouble(v);
    return decimals >= 0 ? d.round(decimals) : d;
}

// Exact arithmetic over stored REALs, so a report's line products and sums never carry a
// double's specks: each argument is read as the decimal it was written as.
Decimal exactArg(sqlite3_value* v)
{
    return sqlite3_value_type(v) == SQLITE_FLOAT ? storedDecimal(sqlite3_value_double(v), -1)
                                                 : decimalArg(v);
}

// mp_dmul(a, b, d): a × b rounded half away from zero to d places.
void sqlDecimalMul(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    try {
        const Decimal product = exactArg(argv[0]) * exactArg(argv[1]);
        sqlite3_result_double(ctx, product.round(sqlite3_value_int(argv[2])).toDouble());
    } catch (const std::overflow_error& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

// mp_dround(a, d): a rounded half away from zero to d places.
void sqlDecimalRound(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    sqlite3_result_double(ctx, exactArg(argv[0]).round(sqlite3_value_int(argv[1])).toDouble());
}

// mp_dsum(a): the exact sum of the non-null values (0 over none, as a total is shown).
struct DecimalSum {
    std::int64_t raw = 0;
    bool overflow = false;
};
void sqlDecimalSumStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* sum = static_cast<DecimalSum*>(sqlite3_aggregate_context(ctx, sizeof(DecimalSum)));
    if (!sum || sqlite3_value_type(argv[0]) == SQLITE_NULL || sum->overflow)
        return;
    try {
        sum->raw = (Decimal::fromRaw(sum->raw) + exactArg(argv[0])).raw();
    } catch (const std::overflow_error&) {
        sum->overflow = true;
    }
}
void sqlDecimalSumFinal(sqlite3_context* ctx)
{
    auto* sum = static_cast<DecimalSum*>(sqlite3_aggregate_context(ctx, 0));
    if (sum && sum->overflow)
        return sqlite3_result_error(ctx, "Decimal out of range", -1);
    sqlite3_result_double(ctx, Decimal::fromRaw(sum ? sum->raw : 0).toDouble());
}

// What the authorizer notes of a statement while it is prepared.
struct StatementWrites {
    bool outsideTemp = false; // it changes something other than the temporary database
    bool schema = false;      // it creates, drops or alters something
};

// The authorizer while a statement is prepared: every action that is not known to be a
// read or a change of the temporary database counts as a change outside it.
int noteWrites(void* notes, int action, const char*, const char*, const char* database, const char*)
{
    auto& n = *static_cast<StatementWrites*>(notes);
    const bool temp = database && std::strcmp(database, "temp") == 0;
    switch (action) {
    case SQLITE_READ:
    case SQLITE_SELECT:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
        break;
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_TEMP_INDEX:
        n.schema = true;
        break;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        if (!temp)
            n.outsideTemp = true;
        break;
    default:
        n.outsideTemp = true;
        n.schema = true;
        break;
    }
    return SQLITE_OK;
}

// A trailing SQL comment counts as further text, so exec() treats such a string as a script.
bool onlyBlanks(const char* tail)
{
    if (!tail)
        return true;
    for (; *tail; ++tail) {
        if (*tail != ' ' && *tail != '\n' && *tail != '\t' && *tail != '\r' && *tail != ';')
            return false;
    }
    return true;
}

} // namespace

struct SqliteStmt {
    sqlite3_stmt* stmt = nullptr;
    std::string sql;
    bool hasTail = false; // the text holds further statements after the first
    // It writes the connection's own temporary tables and nothing else (a work table),
    // judged against the tables there were when it was prepared (schemaGeneration).
    bool writesOnlyTemp = false;
    bool changesSchema = false; // it creates, drops or alters something
    std::uint64_t schemaGeneration = 0;
    bool inUse = false;
    std::vector<int> decimals; // per column, from the declared type; filled on first use
    bool decimalsKnown = false;
    // The column names in lower case, taken the first time a run of it ends.
    std::shared_ptr<const std::vector<std::string>> names;
    // How often SQLite had prepared it again when the above were taken.
    int reprepares = 0;
    // Finalizing null does nothing, so a failed prepare needs no special case.
    ~SqliteStmt() { sqlite3_finalize(stmt); }
};

class SqliteConnection;

// A statement handed out for one run: reset and unbound when the run ends, so a read
// that was left early releases its lock on the files at once.
class StmtLease {
public:
    StmtLease() = default;
    explicit StmtLease(std::shared_ptr<SqliteStmt> s) : s_(std::move(s)) { s_->inUse = true; }
    // The source is left empty, so just one lease resets the statement.
    StmtLease(StmtLease&& o) noexcept : s_(std::move(o.s_)) {}
    StmtLease& operator=(StmtLease&&) = delete;
    ~StmtLease() { release(); }
    // May be called more than once: after the first call s_ is empty. The flag is cleared last, so
    // the next user finds a statement ready to bind.
    void release()
    {
        if (s_) {
            sqlite3_reset(s_->stmt);
            sqlite3_clear_bindings(s_->stmt);
            s_->inUse = false;
            s_.reset();
        }
    }
    SqliteStmt* get() const { return s_.get(); }
    // Only for a lease that still holds a statement; get() returns null after release().
    sqlite3_stmt* stmt() const { return s_->stmt; }

private:
    std::shared_ptr<SqliteStmt> s_;
};

class SqliteConnection final : public EngineConnectionBase {
public:
    explicit SqliteConnection(const StoreConfig& config);
    ~SqliteConnection() override;
    sqlite3* handle() const { return db_; }

    std::int64_t exec(std::string_view sql, const std::vector<Value>& params) override;
    std::unique_ptr<Cursor> query(std::string_view sql, const std::vector<Value>& params) override;
    std::unique_ptr<Statement> prepare(std::string_view sql) override;

    void commit() override;
    void rollback() override;

    // Shared by connection, statements and cursors.
    std::shared_ptr<SqliteStmt> prepareRaw(std::string_view sql);
    StmtLease lease(std::string_view sql);             // from the cache
    StmtLease lease(std::shared_ptr<SqliteStmt>& own); // a statement of one's own
    bool stale(const SqliteStmt& s) const;
    StmtLease leased(std::shared_ptr<SqliteStmt> s);
    void bind(sqlite3_stmt* stmt, const std::vector<Value>& params);
    [[noreturn]] void fail(int rc, std::string_view sql) const;
    std::int64_t runToEnd(SqliteStmt& s, std::string_view sql);

    // The store's write permission (see beginTransaction()): held by an open transaction,
    // or for one statement that writes outside a transaction.
    class WriteGuard {
    public:
        WriteGuard(SqliteConnection& c, bool needed) : c_(needed ? &c : nullptr)
        {
            if (c_)
                c_->lockWrites();
        }
        WriteGuard(const WriteGuard&) = delete;
        WriteGuard& operator=(const WriteGuard&) = delete;
        ~WriteGuard()
        {
            if (c_)
                c_->unlockWrites();
        }

    private:
        SqliteConnection* c_;
    };
    // True when running `s` outside a transaction must hold the write permission. The
    // temporary tables are the connection's own, in no file another process opens: a
    // statement that writes only them waits for nobody, as a read does not.
    bool writesAlone(const SqliteStmt& s) const
    {
        return depth_ == 0 && !sqlite3_stmt_readonly(s.stmt) && !s.writesOnlyTemp;
    }

private:
    void beginTransaction() override;
    void execControl(const std::string& sql) override { execPlain(sql); }
    void openDatabase(const std::string& name) override;
    bool catalogHolds(std::string_view table, const std::vector<std::string>& databases) override;
    void attach(const std::string& name, const std::string& file);
    void setJournal(const std::string& name, const std::string& file);
    void makeDatabaseFile(const std::string& file) const;
    void execPlain(const std::string& sql);
    void lockWrites();
    void unlockWrites() noexcept;

    sqlite3* db_ = nullptr;
    int writeFd_ = -1; // the data folder's write.lck
    bool writeHeld_ = false;
    StatementCache<std::shared_ptr<SqliteStmt>> statements_; // by their SQL text
    // Counts the statements run that create, drop or alter tables (see stale()).
    std::uint64_t schemaGeneration_ = 0;
};

class SqliteCursor final : public Cursor {
public:
    SqliteCursor(SqliteConnection& c, StmtLease lease) : c_(c), lease_(std::move(lease))
    {
        learnColumns();
    }

    bool next() override
    {
        if (done_)
            return false;
        const int rc = sqlite3_step(lease_.stmt());
        // A table changed since the statement was made (by this connection or another) is
        // prepared again by its first step, which can bring other columns: a `SELECT *`
        // takes a column added since. What is known of the columns is taken again.
        if (!stepped_) {
            stepped_ = true;
            if (reprepares(lease_.stmt()) != lease_.get()->reprepares)
                learnColumns();
        }
        if (rc == SQLITE_ROW)
            return true;
        done_ = true;
        if (rc == SQLITE_DONE) {
            // Keep the column names readable but give the read lock back.
            names_ = keptNames();
            lease_.release();
            return false;
        }
        const std::string sql = lease_.get()->sql;
        lease_.release();
        c_.fail(rc, sql);
    }

    int columnCount() const override { return columns_; }

    std::shared_ptr<const std::vector<std::string>> columnNames() const override
    {
        if (!lease_.get())
            return names_ ? names_ : Cursor::columnNames();
        // Before the first step the statement may still be prepared again for a changed
        // table; after it the names are the statement's for as long as it is not.
        if (!stepped_)
            return Cursor::columnNames();
        return keptNames();
    }

    std::string columnName(int column) const override
    {
        if (!lease_.get())
            return names_ && column >= 0 && std::size_t(column) < names_->size()
                       ? (*names_)[std::size_t(column)]
                       : std::string{};
        const SqliteStmt* st = lease_.get();
        if (stepped_ && st->names && column >= 0 && std::size_t(column) < st->names->size())
            return (*st->names)[std::size_t(column)];
        const char* n = sqlite3_column_name(lease_.stmt(), column);
        return lowerName(n ? n : "");
    }

    Value value(int column) const override
    {
        if (!lease_.get() || done_ || column < 0 || column >= columns_)
            return {};
        // The column's value is taken once and read through it: each sqlite3_column_* call
        // finds the column and settles the statement's error state anew, which for a row of a
        // hundred fields costs more than the reading. Reading an unprotected value is not
        // thread-safe, and needs not be: the connection belongs to one thread.
        sqlite3_value* v = sqlite3_column_value(lease_.stmt(), column);
        switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
            return static_cast<std::int64_t>(sqlite3_value_int64(v));
        case SQLITE_FLOAT:
            return storedDecimal(sqlite3_value_double(v),
                                 lease_.get()->decimals[std::size_t(column)]);
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const auto* p = static_cast<const char*>(sqlite3_value_blob(v));
            const int n = sqlite3_value_bytes(v);
            return std::string(p ? p : "", static_cast<std::size_t>(n));
        }
        default:
            return {};
        }
    }
    using Cursor::value;

private:
    static int reprepares(sqlite3_stmt* st)
    {
        return sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0);
    }

    // The column count, and once a statement the decimals of its columns' declared types;
    // taken again, with the names, when the statement was prepared again since.
    void learnColumns()
    {
        SqliteStmt* s = lease_.get();
        const int now = reprepares(s->stmt);
        if (now != s->reprepares) {
            s->reprepares = now;
            s->decimalsKnown = false;
            s->names.reset();
        }
        columns_ = sqlite3_column_count(s->stmt);
        if (!s->decimalsKnown) {
            s->decimals.resize(static_cast<std::size_t>(columns_));
            for (int i = 0; i < columns_; ++i)
                s->decimals[std::size_t(i)] = declaredDecimals(sqlite3_column_decltype(s->stmt, i));
            s->decimalsKnown = true;
        }
    }

    // The statement's list of names, made at its first need after it was prepared.
    const std::shared_ptr<const std::vector<std::string>>& keptNames() const
    {
        SqliteStmt* st = lease_.get();
        if (!st->names)
            st->names = std::make_shared<const std::vector<std::string>>(names());
        return st->names;
    }

    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        out.reserve(std::size_t(columns_));
        for (int i = 0; i < columns_; ++i)
            out.push_back(columnName(i));
        return out;
    }

    SqliteConnection& c_;
    StmtLease lease_;
    int columns_ = 0;
    bool done_ = false;
    bool stepped_ = false;
    std::shared_ptr<const std::vector<std::string>> names_;
};

class SqliteStatement final : public Statement {
public:
    SqliteStatement(SqliteConnection& c, std::string sql) : c_(c), sql_(std::move(sql))
    {
        // Preparing here makes faulty SQL fail at prepare(), not at the first run.
        own_ = c_.prepareRaw(sql_);
        if (own_->hasTail)
            throw DbError(DbError::Kind::Other, "a prepared statement holds one SQL statement");
    }

    std::int64_t exec(const std::vector<Value>& params) override
    {
        c_.notePlan(sql_, params);
        StmtLease l = c_.lease(own_);
        c_.bind(l.stmt(), params);
        SqliteConnection::WriteGuard guard(c_, c_.writesAlone(*l.get()));
        return c_.runToEnd(*l.get(), sql_);
    }

    std::unique_ptr<Cursor> query(const std::vector<Value>& params) override
    {
        c_.notePlan(sql_, params);
        StmtLease l = c_.lease(own_);
        c_.bind(l.stmt(), params);
        return std::make_unique<SqliteCursor>(c_, std::move(l));
    }

private:
    SqliteConnection& c_;
    std::string sql_;
    std::shared_ptr<SqliteStmt> own_;
};

// The collation and key functions that the store's indexes and statements use.
static void registerFunctions(sqlite3* db)
{
    sqlite3_create_collation_v2(db, "MACHINE", SQLITE_UTF8, nullptr, machineCollation, nullptr);
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    sqlite3_create_function_v2(db, "mp_str", 3, flags, nullptr, sqlStr, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "mp_pad", 2, flags, nullptr, sqlPad, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "mp_big5width", 1, flags, nullptr, sqlBig5Width, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(db, "mp_machinekey", 1, flags, nullptr, sqlMachineKey, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(db, "mp_dmul", 3, flags, nullptr, sqlDecimalMul, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(db, "mp_dround", 2, flags, nullptr, sqlDecimalRound, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(db, "mp_dsum", 1, flags, nullptr, nullptr, sqlDecimalSumStep,
                               sqlDecimalSumFinal, nullptr);
}

SqliteConnection::SqliteConnection(const StoreConfig& config)
    : EngineConnectionBase(config, std::make_unique<SqliteDialect>())
{
    config_.engine = Engine::Sqlite;
    config_.dataDir = effectiveDataDir(config);
    if (QString why; !settings::makePrivateFolder(QString::fromStdString(config_.dataDir),
                                                  QString::fromStdString(config_.workDir), &why))
        throw DbError(DbError::Kind::Connection, "cannot create the data folder " +
                                                     config_.dataDir + ": " + why.toStdString());

    const std::string anchor = config_.dataDir + "/" + kAnchorFile;
    makeDatabaseFile(anchor);
    const int rc =
        // A connection belongs to the thread that uses it (one per process, the
        // program's main thread), so SQLite need not lock its own mutex on every call.
        sqlite3_open_v2(anchor.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI |
                            SQLITE_OPEN_NOMUTEX,
                        nullptr);
    if (rc != SQLITE_OK) {
        const std::string msg = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw DbError(DbError::Kind::Connection,
                      "cannot open the store in " + config_.dataDir + ": " + msg);
    }
    try {
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, config_.busyTimeoutMs);
        registerFunctions(db_);
        execPlain("PRAGMA foreign_keys = OFF");
        setJournal("main", anchor);
        execPlain("PRAGMA main.synchronous = FULL");
        for (const char* name : kStandardDatabases)
            attach(name, sqliteDatabaseFile(config_, name));
    } catch (...) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw;
    }
}

SqliteConnection::~SqliteConnection()
{
    if (depth_ > 0 && db_ && !sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    statements_.clear();
    if (writeFd_ >= 0)
        ::close(writeFd_); // gives back a write permission still held
    // Statements still held by live cursors keep the handle until they are finalized.
    sqlite3_close_v2(db_);
}

void SqliteConnection::execPlain(const std::string& sql)
{
    char* err = nullptr;
    const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        // fail() reads the message from the handle again, so this copy is just freed.
        sqlite3_free(err);
        fail(rc, sql);
    }
}

// SQLite would create a missing database file readable by everybody (and gives its
// journals the mode of the database file): it is made first with the working folder's
// private mode.
void SqliteConnection::makeDatabaseFile(const std::string& file) const
{
    if (file.empty() || file.front() == ':' || file.rfind("file:", 0) == 0)
        return;
    QString why;
    if (!settings::createPrivateFile(QString::fromStdString(file),
                                     QString::fromStdString(config_.workDir), &why))
        throw DbError(DbError::Kind::Connection, why.toStdString());
}

void SqliteConnection::attach(const std::string& name, const std::string& file)
{
    if (!isPlainIdentifier(name))
        throw DbError(DbError::Kind::Other, "database name is not a plain name: " + name);
    if (isOpen(name))
        return;
    if (depth_ > 0)
        throw DbError(DbError::Kind::Other,
                      "database " + name + " cannot be opened inside a transaction");
    makeDatabaseFile(file);
    // Attaching reads the file, and a commit under way in another process keeps readers
    // out of the files it writes. SQLite's busy wait retries after ever longer sleeps and
    // can miss every short gap between the commits of a process that saves back to back,
    // until the busy time-out runs out and the open fails. So the attach first waits its
    // turn for the write permission (a writer lets a waiting process go first) and runs
    // while no commit is under way. Where the permission cannot be had (a transaction held
    // open elsewhere for longer than the time-out) it attaches without, as a reader.
    bool permission = false;
    try {
        lockWrites();
        permission = true;
    } catch (const DbError&) {
    }
    struct Release {
        SqliteConnection& c;
        bool held;
        ~Release()
        {
            if (held)
                c.unlockWrites();
        }
    } release{*this, permission};
    std::shared_ptr<SqliteStmt> s = prepareRaw("ATTACH DATABASE ? AS \"" + name + "\"");
    StmtLease l = lease(s);
    bind(l.stmt(), {Value{file}});
    try {
        runToEnd(*l.get(), s->sql);
    } catch (const DbError& e) {
        if (const int code = sqlite3_errcode(db_) & 0xFF;
            code == SQLITE_NOTADB || code == SQLITE_CORRUPT)
            throw DatabaseFileError(file, e.what());
        throw DbError(DbError::Kind::Connection,
                      "cannot open database " + name + " (" + file + "): " + e.what());
    }
    l.release();
    try {
        setJournal(name, file);
    } catch (const DbError&) {
        sqlite3_exec(db_, ("DETACH DATABASE \"" + name + "\"").c_str(), nullptr, nullptr, nullptr);
        throw;
    }
    databases_.push_back(name);
    execPlain("PRAGMA \"" + name + "\".synchronous = FULL");
}

// The journal mode is the first thing that reads a database file: a file that is none
// (damaged, or of another kind) is reported by its name here.
void SqliteConnection::setJournal(const std::string& name, const std::string& file)
{
    const std::string sql = "PRAGMA \"" + name + "\".journal_mode = DELETE";
    const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
    if ((rc & 0xFF) == SQLITE_NOTADB || (rc & 0xFF) == SQLITE_CORRUPT)
        throw DatabaseFileError(file, sqlite3_errmsg(db_));
    if (rc != SQLITE_OK)
        fail(rc, sql);
}

std::shared_ptr<SqliteStmt> SqliteConnection::prepareRaw(std::string_view sql)
{
    auto s = std::make_shared<SqliteStmt>();
    s->sql = std::string(sql);
    const char* tail = nullptr;
    StatementWrites writes;
    sqlite3_set_authorizer(db_, noteWrites, &writes);
    const int rc = sqlite3_prepare_v3(db_, s->sql.c_str(), static_cast<int>(s->sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &s->stmt, &tail);
    sqlite3_set_authorizer(db_, nullptr, nullptr);
    if (rc != SQLITE_OK)
        fail(rc, sql);
    if (!s->stmt)
        throw DbError(DbError::Kind::Other, "empty SQL statement");
    s->hasTail = !onlyBlanks(tail);
    s->writesOnlyTemp = !sqlite3_stmt_readonly(s->stmt) && !writes.outsideTemp;
    s->changesSchema = writes.schema;
    s->schemaGeneration = schemaGeneration_;
    return s;
}

StmtLease SqliteConnection::lease(std::string_view sql)
{
    const std::string key(sql);
    if (std::shared_ptr<SqliteStmt>* cached = statements_.find(key)) {
        if (!(*cached)->inUse) {
            if (stale(**cached))
                *cached = prepareRaw(sql);
            return leased(*cached);
        }
        // The cached one is still being read (a nested run of the same text): a fresh one.
        return leased(prepareRaw(sql));
    }
    std::shared_ptr<SqliteStmt> s = prepareRaw(sql);
    statements_.add(key, s); // one that falls out lives on while a cursor still reads it
    return leased(std::move(s));
}

StmtLease SqliteConnection::lease(std::shared_ptr<SqliteStmt>& own)
{
    if (own->inUse)
        return leased(prepareRaw(own->sql));
    if (stale(*own))
        own = prepareRaw(own->sql);
    return leased(own);
}

// A statement judged to write only temporary tables is judged again once the tables have
// changed since: a temporary table it wrote may be gone and the same name now be a table
// of the store's files.
bool SqliteConnection::stale(const SqliteStmt& s) const
{
    return s.writesOnlyTemp && s.schemaGeneration != schemaGeneration_;
}

StmtLease SqliteConnection::leased(std::shared_ptr<SqliteStmt> s)
{
    if (s->changesSchema)
        ++schemaGeneration_;
    return StmtLease(std::move(s));
}

void SqliteConnection::bind(sqlite3_stmt* stmt, const std::vector<Value>& params)
{
    const int expected = sqlite3_bind_parameter_count(stmt);
    checkParameterCount(std::size_t(expected), params.size(), sqlite3_sql(stmt));
    for (int i = 0; i < expected; ++i) {
        const Value& v = params[std::size_t(i)];
        int rc = SQLITE_OK;
        if (const auto* n = std::get_if<std::int64_t>(&v))
            rc = sqlite3_bind_int64(stmt, i + 1, *n);
        else if (const auto* d = std::get_if<Decimal>(&v))
            rc = sqlite3_bind_double(stmt, i + 1, d->toDouble());
        else if (const auto* s = std::get_if<std::string>(&v))
            rc = sqlite3_bind_text64(stmt, i + 1, s->data(), s->size(), SQLITE_TRANSIENT,
                                     SQLITE_UTF8);
        else
            rc = sqlite3_bind_null(stmt, i + 1);
        if (rc != SQLITE_OK)
            fail(rc, sqlite3_sql(stmt));
    }
}

void SqliteConnection::fail(int rc, std::string_view sql) const
{
    const int ext = sqlite3_extended_errcode(db_);
    const std::string msg = sqlite3_errmsg(db_);
    const std::string where = sql.empty() ? std::string{} : " [" + std::string(sql) + "]";
    const int primary = (ext & 0xFF) == (rc & 0xFF) ? ext & 0xFF : rc & 0xFF;

    if (ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY) {
        // "UNIQUE constraint failed: index 'opitempk'" or "...: outp.tradeno".
        std::optional<SchemaRegistry::TagRef> tag;
        const std::string detail = msg.substr(std::min(msg.size(), msg.find(':') + 2));
        if (detail.rfind("index '", 0) == 0) {
            tag = schema_.tagByIndex(detail.substr(7, detail.size() - 8));
        } else if (const auto dot = detail.find('.'); dot != std::string::npos) {
            const auto comma = detail.find(',');
            tag = schema_.tagByField(detail.substr(0, dot),
                                     detail.substr(dot + 1, comma == std::string::npos
                                                                ? std::string::npos
                                                                : comma - dot - 1));
        }
        failDuplicate(tag, msg);
    }
    switch (primary) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        throw DbError(DbError::Kind::Busy, "the store is in use by another process: " + msg);
    case SQLITE_CANTOPEN:
    case SQLITE_NOTADB:
    case SQLITE_PERM:
        throw DbError(DbError::Kind::Connection, msg + where);
    default:
        break;
    }
    if (msg.rfind("no such table", 0) == 0 || msg.rfind("no such column", 0) == 0)
        throw DbError(DbError::Kind::NotFound, msg + where);
    throw DbError(DbError::Kind::Other, msg + where);
}

std::int64_t SqliteConnection::runToEnd(SqliteStmt& s, std::string_view sql)
{
    int rc;
    // Rows that the statement returns are stepped over and dropped.
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        // sqlite3_reset() keeps the error of the failed step, so fail() can still report it.
        sqlite3_reset(s.stmt);
        fail(rc, sql);
    }
    return static_cast<std::int64_t>(sqlite3_changes64(db_));
}

std::int64_t SqliteConnection::exec(std::string_view sql, const std::vector<Value>& params)
{
    notePlan(sql, params);
    StmtLease l = lease(sql);
    if (l.get()->hasTail) {
        // A script of several statements: run them one after another, without parameters.
        if (!params.empty())
            throw DbError(DbError::Kind::Other, "parameters are bound to a single statement");
        l.release();
        ++schemaGeneration_; // a script may create or drop tables
        WriteGuard guard(*this, depth_ == 0);
        const std::string text(sql);
        const char* p = text.c_str();
        std::int64_t changed = 0;
        while (!onlyBlanks(p)) {
            sqlite3_stmt* st = nullptr;
            const char* tail = nullptr;
            int rc = sqlite3_prepare_v2(db_, p, -1, &st, &tail);
            if (rc != SQLITE_OK)
                fail(rc, p);
            if (!st)
                break;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            }
            sqlite3_finalize(st);
            if (rc != SQLITE_DONE)
                fail(rc, p);
            changed += sqlite3_changes64(db_);
            p = tail;
        }
        return changed;
    }
    bind(l.stmt(), params);
    WriteGuard guard(*this, writesAlone(*l.get()));
    return runToEnd(*l.get(), sql);
}

std::unique_ptr<Cursor> SqliteConnection::query(std::string_view sql,
                                                const std::vector<Value>& params)
{
    notePlan(sql, params);
    StmtLease l = lease(sql);
    bind(l.stmt(), params);
    return std::make_unique<SqliteCursor>(*this, std::move(l));
}

std::unique_ptr<Statement> SqliteConnection::prepare(std::string_view sql)
{
    return std::make_unique<SqliteStatement>(*this, std::string(sql));
}

namespace {

// Byte 0 of write.lck is the write permission; a read lock on byte 1 marks a process
// that waits for it. Open-file-description locks: two connections of one process exclude
// each other too, and a lock goes with its holder however that process ends.
constexpr off_t kPermissionByte = 0;
constexpr off_t kWaiterByte = 1;

bool tryLock(int fd, short type, off_t byte)
{
    return setFileLock(fd, type, byte, 1);
}

// True when another description holds a lock on the byte.
bool lockedByOthers(int fd, off_t byte)
{
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = byte;
    fl.l_len = 1;
    return ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

bool othersWaiting(int fd)
{
    return lockedByOthers(fd, kWaiterByte);
}

bool permissionTaken(int fd)
{
    return lockedByOthers(fd, kPermissionByte);
}

} // namespace

void SqliteConnection::lockWrites()
{
    if (writeFd_ < 0) {
        const std::string path = config_.dataDir + "/" + kWriteLockFile;
        QString why;
        writeFd_ = settings::openPrivateFile(QString::fromStdString(path),
                                             QString::fromStdString(config_.workDir), &why);
        if (writeFd_ < 0)
            throw DbError(DbError::Kind::Connection,
                          "cannot open the lock file " + path + ": " + why.toStdString());
    }
    // A writer that finds others waiting lets one of them go first instead of taking the
    // permission again the moment it gave it back, so a busy writer cannot starve the
    // others into a busy message.
    bool yield = othersWaiting(writeFd_);
    if (!yield && tryLock(writeFd_, F_WRLCK, kPermissionByte)) {
        writeHeld_ = true;
        return;
    }
    tryLock(writeFd_, F_RDLCK, kWaiterByte);
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + std::chrono::milliseconds(config_.busyTimeoutMs);
    const auto yieldEnd = start + std::chrono::milliseconds(5);
    const auto pause = std::chrono::microseconds(200);
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        if (yield && (now >= yieldEnd || permissionTaken(writeFd_)))
            yield = false;
        if (!yield && tryLock(writeFd_, F_WRLCK, kPermissionByte))
            break;
        if (now >= deadline) {
            tryLock(writeFd_, F_UNLCK, kWaiterByte);
            throw DbError(DbError::Kind::Busy,
                          "the store is in use by another process: another write is still open");
        }
        std::this_thread::sleep_for(pause);
    }
    tryLock(writeFd_, F_UNLCK, kWaiterByte);
    writeHeld_ = true;
}

void SqliteConnection::unlockWrites() noexcept
{
    if (!writeHeld_)
        return;
    writeHeld_ = false;
    try {
        tryLock(writeFd_, F_UNLCK, kPermissionByte);
    } catch (...) {
        // An unlock that fails leaves nothing held: the lock goes with the descriptor.
    }
}

// A transaction first takes the store's write permission, a lock of our own on the data
// folder's write.lck, and then begins deferred: SQLite write-locks and journals only the
// files the transaction really changes, so a commit that changes one file is a plain
// single-file commit and only one that changes several goes through the super-journal.
// BEGIN IMMEDIATE would write-lock every attached file and make every commit pay for
// all of them. With the permission held no other process can hold a file's write lock
// (every write, in a transaction or alone, takes the permission first), so an upgrade
// from reading a file to writing it never meets SQLITE_BUSY, and the one lock taken
// before any file lock leaves no order in which two writers could wait for each other.
// Writers follow each other as under BEGIN IMMEDIATE; readers never wait for it.
void SqliteConnection::beginTransaction()
{
    if (!sqlite3_get_autocommit(db_))
        throw DbError(DbError::Kind::Other, "a transaction is already open outside begin()");
    lockWrites();
    try {
        execPlain("BEGIN");
    } catch (...) {
        unlockWrites();
        throw;
    }
}

void SqliteConnection::commit()
{
    requireTransaction("commit");
    if (sqlite3_get_autocommit(db_)) {
        // SQLite already rolled the whole transaction back (disk full, I/O error, ...):
        // what was written is gone, so this must not look like a successful commit.
        depth_ = 0;
        unlockWrites();
        throw DbError(DbError::Kind::Other,
                      "the transaction was rolled back by the database after an error");
    }
    if (depth_ > 1) {
        execPlain("RELEASE " + savepoint(depth_ - 1));
        --depth_;
        return;
    }
    char* err = nullptr;
    const int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, &err);
    sqlite3_free(err);
    if (rc != SQLITE_OK) {
        // Leave nothing half done: the transaction goes as a whole.
        const int ext = sqlite3_extended_errcode(db_);
        const std::string msg = sqlite3_errmsg(db_);
        if (!sqlite3_get_autocommit(db_))
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        depth_ = 0;
        unlockWrites();
        const bool busy = (ext & 0xFF) == SQLITE_BUSY || (ext & 0xFF) == SQLITE_LOCKED;
        throw DbError(busy ? DbError::Kind::Busy : DbError::Kind::Other,
                      "the transaction could not be committed and was rolled back: " + msg);
    }
    depth_ = 0;
    unlockWrites();
}

void SqliteConnection::rollback()
{
    requireTransaction("rollback");
    if (depth_ > 1 && !sqlite3_get_autocommit(db_)) {
        const std::string sp = savepoint(depth_ - 1);
        --depth_;
        execPlain("ROLLBACK TO " + sp + "; RELEASE " + sp);
        return;
    }
    depth_ = 0;
    struct Release {
        SqliteConnection& c;
        ~Release() { c.unlockWrites(); }
    } release{*this};
    if (!sqlite3_get_autocommit(db_))
        execPlain("ROLLBACK");
}

void SqliteConnection::openDatabase(const std::string& name)
{
    attach(name, sqliteDatabaseFile(config_, name));
}

bool SqliteConnection::catalogHolds(std::string_view table,
                                    const std::vector<std::string>& databases)
{
    std::vector<std::string> where{"temp"};
    where.insert(where.end(), databases.begin(), databases.end());
    for (const std::string& s : where) {
        const std::string sql = "SELECT 1 FROM \"" + s +
                                "\".sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE";
        if (scalar(sql, {Value{std::string(table)}}))
            return true;
    }
    return false;
}

std::string effectiveDataDir(const StoreConfig& config)
{
    // dataDir wins; otherwise a workDir of "/pos" gives "/pos/data", and two empty settings give
    // "./data".
    if (!config.dataDir.empty())
        return config.dataDir;
    return (config.workDir.empty() ? std::string(".") : config.workDir) + "/data";
}

std::string sqliteDatabaseFile(const StoreConfig& config, const std::string& database)
{
    const std::string name = lowerName(database);
    // sys follows workDir alone and ignores dataDir: with both settings empty, "ST" gives
    // "./data/st.db" but "sys" gives "./sys.db".
    if (name == "sys")
        return (config.workDir.empty() ? std::string(".") : config.workDir) + "/sys.db";
    return effectiveDataDir(config) + "/" + name + ".db";
}

std::unique_ptr<Connection> openSqliteStore(const StoreConfig& config)
{
    // A restore broken off part way through its swap is finished before anything reads the
    // files, so no process opens a store that holds some files of the copy and some of before.
    if (const std::string error = finishRestore(effectiveDataDir(config)); !error.empty())
        throw DbError(DbError::Kind::Other, "a restore of the store was broken off and cannot "
                                            "be finished: " +
                                                error);
    return std::make_unique<SqliteConnection>(config);
}

sqlite3* sqliteHandle(Connection& connection)
{
    // Null for a connection of another engine. The handle stays owned by the connection, so the
    // caller must not close it.
    auto* c = dynamic_cast<SqliteConnection*>(&connection);
    return c ? c->handle() : nullptr;
}

std::string integrityProblem(const std::string& file)
{
    sqlite3* db = nullptr;
    // Immutable: the check reads the file as it lies, writing nothing, not even a journal.
    const std::string uri = readOnlyUri(file) + "&immutable=1";
    const int rc =
        sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    struct Close {
        sqlite3* db;
        ~Close() { sqlite3_close_v2(db); }
    } close{db};
    if (rc != SQLITE_OK)
        return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    registerFunctions(db);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) != SQLITE_OK)
        return sqlite3_errmsg(db);
    std::string problem;
    const int step = sqlite3_step(st);
    if (step == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        problem = text ? text : "";
        if (problem == "ok")
            problem.clear();
    } else {
        problem = sqlite3_errmsg(db);
    }
    sqlite3_finalize(st);
    return problem;
}

std::string readOnlyUri(const std::string& path)
{
    std::string uri = "file:";
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            static const char hex[] = "0123456789ABCDEF";
            uri += '%';
            uri += hex[(static_cast<unsigned char>(c) >> 4) & 0xF];
            uri += hex[static_cast<unsigned char>(c) & 0xF];
        } else {
            uri += c;
        }
    }
    return uri + "?mode=ro";
}

} // namespace memberpos::db
