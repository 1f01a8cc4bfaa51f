/*
 * Runs the storage layer's statements on a PostgreSQL server through libpq. Statement text has its
 * placeholders numbered and its values turned into text, then goes out as a prepared statement, a
 * script or a declared cursor, depending on whether it has parameters, returns rows or stands
 * inside a transaction. The connection and its cursors share one wire: before another command is
 * sent, a cursor still streaming must pull its remaining rows into memory, which settle() sees to.
 * Failures are sorted by SQLSTATE into the kinds of DbError in one place, fail(). A lost session
 * is reopened only while no transaction is open.
 */
#include "platform/db/postgres_engine.h"

#include "platform/db/dialect.h"
#include "platform/db/engine_connection.h"
#include "platform/db/schema_registry.h"
#include "platform/text/blanks.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <deque>
#include <poll.h>
#include <set>

namespace memberpos::db {

namespace {

// Rows asked for in one FETCH of a declared cursor. A shorter batch marks the end: 1200 rows come
// as 500, 500 and 200, while exactly 500 rows need a second, empty fetch.
constexpr int kFetchRows = 500;

// The SQLSTATE of a failed result ("" without one).
std::string sqlState(const PGresult* res)
{
    const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    return state ? state : "";
}
// These live in the session, so they are sent again after a reconnect. With
// standard_conforming_strings on, a backslash in a plain literal is an ordinary character;
// numberPlaceholders() relies on that when it looks for the closing quote.
const char* const kSessionSettings =
    "SET standard_conforming_strings = on; SET client_min_messages = warning";

// Type OIDs of the values the store hands out.
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700,
              kFloat8 = 701, kNumeric = 1700;

// The key functions. mp_machine gives the MACHINE order key of a text: its Big5 bytes
// with trailing blanks removed; a character without a Big5 code becomes 0xFF and its
// code point in three bytes, so it sorts after every Big5 character, exactly as
// text::machineKey does. Plain ASCII text skips the conversion altogether.
const char* const kFunctions = R"SQL(
CREATE OR REPLACE FUNCTION @lib.mp_machine(t text) RETURNS bytea
LANGUAGE plpgsql IMMUTABLE STRICT AS $f$
DECLARE
    r bytea := '\x'::bytea;
    c text;
    cp integer;
BEGIN
    t := rtrim(t, ' ');
    IF t !~ '[^\x01-\x7f]' THEN
        RETURN convert_to(t, 'UTF8');
    END IF;
    BEGIN
        RETURN convert_to(t, 'BIG5');
    EXCEPTION WHEN untranslatable_character OR character_not_in_repertoire THEN
        NULL;
    END;
    FOREACH c IN ARRAY regexp_split_to_array(t, '') LOOP
        cp := ascii(c);
        IF cp < 128 THEN
            r := r || convert_to(c, 'UTF8');
        ELSE
            BEGIN
                r := r || convert_to(c, 'BIG5');
            EXCEPTION WHEN untranslatable_character OR character_not_in_repertoire THEN
                r := r || decode('ff' || lpad(to_hex(cp), 6, '0'), 'hex');
            END;
        END IF;
    END LOOP;
    RETURN r;
END
$f$;
CREATE OR REPLACE FUNCTION @lib.mp_big5width(t text) RETURNS integer
LANGUAGE sql IMMUTABLE STRICT AS $f$
    SELECT length(t) + length(regexp_replace(t, '[\x01-\x7f]', '', 'g'))
$f$;
CREATE OR REPLACE FUNCTION @lib.mp_pad(t text, w integer) RETURNS text
LANGUAGE sql IMMUTABLE STRICT AS $f$
    SELECT t || repeat(' ', greatest(0, w - length(t)
                                     - length(regexp_replace(t, '[\x01-\x7f]', '', 'g'))))
$f$;
CREATE OR REPLACE FUNCTION @lib.mp_str(v numeric, w integer, d integer) RETURNS text
LANGUAGE sql IMMUTABLE STRICT AS $f$
    SELECT CASE WHEN length(s) > greatest(w, 1) THEN repeat('*', greatest(w, 1))
                ELSE lpad(s, greatest(w, 1)) END
    FROM (SELECT round(v, least(greatest(d, 0), 6))::text AS s) AS x
$f$;
)SQL";

// The search goes on behind the inserted text, so a replacement may contain the text it replaces,
// as in doubling a quote. The text to replace must not be empty, or the loop would never end.
std::string replaceAll(std::string s, const std::string& from, const std::string& to)
{
    for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
        s.replace(p, from.size(), to);
    return s;
}

// Makes a quoted SQL name, with inner double quotes doubled: a"b becomes "a""b". Quoted names keep
// their case on the server.
std::string quoted(const std::string& name)
{
    std::string out = "\"";
    out += replaceAll(name, "\"", "\"\"");
    out += '"';
    return out;
}

// '?' placeholders become $1, $2, ...; quoted literals, quoted names, dollar-quoted text
// and comments are left alone.
std::string numberPlaceholders(std::string_view sql, int& count)
{
    // Worked example: "a = ? AND b = '?' AND c = ?" becomes "a = $1 AND b = '?' AND c = $2" with
    // count 2. The callers compare the count with the number of values before anything is sent.
    std::string out;
    out.reserve(sql.size() + 16);
    count = 0;
    std::size_t i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        if (c == '\'' || c == '"') {
            const std::size_t end = sql.find(c, i + 1);
            // An unclosed literal takes the rest of the text as it is and leaves the complaint to
            // the server; the comment and dollar-quote branches do the same.
            const std::size_t stop = end == std::string_view::npos ? sql.size() : end + 1;
            out.append(sql.substr(i, stop - i));
            i = stop; // a doubled quote is simply the next literal starting at once
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            const std::size_t end = sql.find('\n', i);
            const std::size_t stop = end == std::string_view::npos ? sql.size() : end;
            out.append(sql.substr(i, stop - i));
            i = stop;
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            const std::size_t end = sql.find("*/", i + 2);
            const std::size_t stop = end == std::string_view::npos ? sql.size() : end + 2;
            out.append(sql.substr(i, stop - i));
            i = stop;
        } else if (c == '$' && (i == 0 || !(std::isalnum(static_cast<unsigned char>(sql[i - 1])) ||
                                            sql[i - 1] == '_'))) {
            // Looks for an opening tag such as $$ or $f$. A tag cannot start with a digit, so $1
            // is copied as plain text, and a dollar sign inside a name, as in a$b, does not get
            // here at all.
            std::size_t j = i + 1;
            while (j < sql.size() &&
                   (std::isalnum(static_cast<unsigned char>(sql[j])) || sql[j] == '_'))
                ++j;
            if (j < sql.size() && sql[j] == '$' &&
                !std::isdigit(static_cast<unsigned char>(i + 1 < sql.size() ? sql[i + 1] : 'x'))) {
                const std::string_view tag = sql.substr(i, j - i + 1);
                // The body ends only at the very same tag, so quotes and question marks inside a
                // function body stay untouched.
                const std::size_t end = sql.find(tag, j + 1);
                const std::size_t stop =
                    end == std::string_view::npos ? sql.size() : end + tag.size();
                out.append(sql.substr(i, stop - i));
                i = stop;
            } else {
                out += c;
                ++i;
            }
        } else if (c == '?') {
            out += '$';
            out += std::to_string(++count);
            ++i;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

bool startsWithWord(std::string_view sql, std::string_view word)
{
    // Opening brackets are skipped along with blanks, so "(SELECT ..." still counts as a SELECT.
    // The word must be given in capitals.
    std::size_t i = 0;
    while (i < sql.size() && (std::isspace(static_cast<unsigned char>(sql[i])) || sql[i] == '('))
        ++i;
    if (sql.size() - i < word.size())
        return false;
    for (std::size_t k = 0; k < word.size(); ++k) {
        if (std::toupper(static_cast<unsigned char>(sql[i + k])) != word[k])
            return false;
    }
    return sql.size() - i == word.size() ||
           !std::isalnum(static_cast<unsigned char>(sql[i + word.size()]));
}

// Such a statement can change the tables that prepared statements were planned for, so
// execScript() has the statement cache emptied after it.
bool isDdl(std::string_view sql)
{
    return startsWithWord(sql, "CREATE") || startsWithWord(sql, "DROP") ||
           startsWithWord(sql, "ALTER") || startsWithWord(sql, "TRUNCATE");
}

// The arrays libpq wants for one call. The pointers in values lead into text, so text must not
// change once they are set, and a copy of this struct would still point into the original.
struct Params {
    std::vector<std::string> text;
    std::vector<const char*> values;
    std::vector<Oid> types;
    std::string signature; // the types, for the statement cache
};

Params makeParams(const std::vector<Value>& params)
{
    Params p;
    // Type 0 leaves the type to the server, which infers it from the statement. Strings and nulls
    // keep it, so a string may stand where the statement expects another type.
    p.text.resize(params.size());
    p.values.resize(params.size(), nullptr);
    p.types.resize(params.size(), 0);
    // The values 5, "x" and null give the signature "it0". Null has a letter of its own because
    // its type is not known from the value.
    for (std::size_t i = 0; i < params.size(); ++i) {
        const Value& v = params[i];
        if (const auto* n = std::get_if<std::int64_t>(&v)) {
            p.text[i] = std::to_string(*n);
            p.types[i] = kInt8;
            p.signature += 'i';
        } else if (const auto* d = std::get_if<Decimal>(&v)) {
            p.text[i] = d->toString(Decimal::kScale);
            p.types[i] = kNumeric;
            p.signature += 'n';
        } else if (const auto* s = std::get_if<std::string>(&v)) {
            p.text[i] = *s;
            p.signature += 't';
        } else {
            p.signature += '0';
            continue;
        }
    }
    // The pointers are taken once all texts are in place. A null value keeps its null pointer,
    // which libpq sends as SQL NULL; an empty string has a pointer and stays an empty string.
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (!isNull(params[i]))
            p.values[i] = p.text[i].c_str();
    }
    return p;
}

// Results are requested in text format throughout, so each cell is parsed here by its column type.
// Types without a case of their own, dates among them, come back as the server's text.
Value cellValue(const PGresult* res, int row, int col)
{
    if (PQgetisnull(res, row, col))
        return {};
    const char* v = PQgetvalue(res, row, col);
    const int len = PQgetlength(res, row, col);
    switch (PQftype(res, col)) {
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
        return static_cast<std::int64_t>(std::strtoll(v, nullptr, 10));
    case kBool:
        // The server writes booleans as t and f; the callers get the integers 1 and 0.
        return std::int64_t{v[0] == 't' ? 1 : 0};
    case kNumeric:
    case kFloat4:
    case kFloat8: {
        // Decimal::parse() comes first to keep the digits exact. Only text it refuses takes the
        // way through a double.
        if (auto d = Decimal::parse(v))
            return *d;
        return Decimal::fromDouble(std::strtod(v, nullptr));
    }
    // In text format the bytes arrive escaped, so they are turned back into raw bytes, which may
    // include zeros; hence the explicit length. The buffer belongs to libpq and is released with
    // PQfreemem().
    case kBytea: {
        std::size_t n = 0;
        unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(v), &n);
        std::string out(reinterpret_cast<const char*>(raw), n);
        PQfreemem(raw);
        return out;
    }
    default:
        return std::string(v, static_cast<std::size_t>(len));
    }
}

struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// True when the server has gone away from an idle connection (a restart, a cut line). Its
// last words and the end of the stream wait on the socket; reading them without waiting
// shows the loss before a statement is sent into it.
bool sessionGone(PGconn* pg)
{
    // Call this only when no query is under way. The loop has no body: a poll with timeout 0 asks
    // whether something waits, and PQconsumeInput() reads it. It stops when the socket is quiet or
    // the read finds the connection closed, which PQstatus() then shows.
    pollfd p{PQsocket(pg), POLLIN, 0};
    while (PQstatus(pg) == CONNECTION_OK && ::poll(&p, 1, 0) > 0 && PQconsumeInput(pg)) {
    }
    return PQstatus(pg) != CONNECTION_OK;
}

} // namespace

class PgCursor;

// One session with the server. At most one cursor streams at a time, and declared_ lists the
// cursors the open transaction holds on the server. The cursors belong to the callers and refer
// back to this object, so each must be destroyed before the connection. Commands sent here rest on
// settle() having freed the wire, directly or through execSimple(), prepared() or
// reconnectIfLost().
class PgConnection final : public EngineConnectionBase {
public:
    explicit PgConnection(const StoreConfig& config);
    ~PgConnection() override;

    std::int64_t exec(std::string_view sql, const std::vector<Value>& params) override;
    std::unique_ptr<Cursor> query(std::string_view sql, const std::vector<Value>& params) override;

    void commit() override;
    void rollback() override;

    // Used by the cursors.
    PGconn* pg() const { return pg_; }
    void settle(); // a cursor still streaming keeps its rest in memory
    void streaming(PgCursor* c) { streaming_ = c; }
    PgCursor* streamingCursor() const { return streaming_; }
    void forget(PgCursor* c);
    // Turns a failed result into the fitting DbError. A null result means the failure is described
    // by the connection itself.
    [[noreturn]] void fail(const PGresult* res, std::string_view sql) const;
    Result execSimple(const std::string& sql); // throws on error
    bool inTransaction() const { return depth_ > 0; }

private:
    void beginTransaction() override;
    void execControl(const std::string& sql) override { execSimple(sql); }
    void openDatabase(const std::string& name) override;
    bool catalogHolds(std::string_view table, const std::vector<std::string>& databases) override;
    void ensureSchemas(const std::vector<std::string>& databases);
    void setSearchPath();
    void reconnectIfLost();
    void dropLostTransactionPart();
    std::string prepared(const std::string& sql, const Params& p);
    void endOfTransactionPart();
    std::int64_t execScript(const std::string& sql);

    PGconn* pg_ = nullptr;
    PgCursor* streaming_ = nullptr;
    // Not owned; a cursor takes itself out through forget() when it is destroyed.
    std::set<PgCursor*> declared_;
    int nextCursor_ = 0;
    // Never set back, not even after a reconnect, so a statement name is not used twice by this
    // object.
    int nextStatement_ = 0;
    // Set when the prepared statements may be out of date. The next prepared() acts on it before
    // it looks into the cache.
    bool clearCache_ = false;
    // The SQLSTATE of the last failure fail() reported (a read fails inside its cursor).
    mutable std::string lastState_;
    // Whether the server refused a kept plan whose result columns changed: a table another
    // workstation altered since the statement was prepared.
    static bool refusesKeptPlan(const std::string& state) { return state == "0A000"; }
    bool planChanged() const { return refusesKeptPlan(lastState_); }
    StatementCache<std::string> statements_; // names of prepared statements, by types and SQL

    friend class PgCursor;
};

// Rows of one query: a stream in single-row mode, or a cursor declared inside the
// transaction and fetched in batches so other statements can run between reads.
class PgCursor final : public Cursor {
public:
    // Stream reads rows straight off the wire and blocks the connection until it is finished or
    // drained. Declared lives on the server inside a transaction and uses the wire only during a
    // fetch.
    enum class Mode { Stream, Declared };

    PgCursor(PgConnection& c, Mode mode, std::string name, std::string sql)
        : c_(c), mode_(mode), name_(std::move(name)), sql_(std::move(sql))
    {
    }

    ~PgCursor() override
    {
        // A destructor must not throw, so an error while tidying up is dropped.
        try {
            if (mode_ == Mode::Stream && c_.streamingCursor() == this) {
                // Read the rest away: the connection takes no other command before.
                while (PGresult* r = PQgetResult(c_.pg()))
                    PQclear(r);
                c_.streaming(nullptr);
            } else if (mode_ == Mode::Declared && open_) {
                c_.forget(this);
                // In a failed transaction the server would refuse the CLOSE, and after the end of
                // the transaction the cursor is gone anyway.
                if (PQtransactionStatus(c_.pg()) == PQTRANS_INTRANS)
                    c_.execSimple("CLOSE " + name_);
            }
        } catch (...) {
        }
    }

    // Reads the first batch (the column names come with it).
    void start()
    {
        // The DECLARE has already succeeded by now, so from here on the destructor has a server
        // cursor to close, even if the first fetch throws.
        if (mode_ == Mode::Declared)
            open_ = true;
        fetchMore();
        if (!current_)
            throw DbError(DbError::Kind::Other, "the query gave no result: " + sql_);
        // A query without rows still gives a result that carries its columns, so the names are
        // known even then.
        columns_ = PQnfields(current_.get());
        for (int i = 0; i < columns_; ++i)
            names_.push_back(lowerName(PQfname(current_.get(), i)));
        // The first batch is loaded but no row is selected yet; the first next() moves to row 0.
        row_ = -1;
    }

    bool next() override
    {
        if (!current_)
            return false;
        ++row_;
        // A loop, since a fetched result can be empty. Two streamed rows arrive as two results of
        // one row and a closing result of none: the third next() fetches the empty one, finds
        // finished_ set and returns false.
        while (row_ >= PQntuples(current_.get())) {
            if (finished_ && pending_.empty()) {
                // Dropping the last result makes each later next() return false at once.
                current_.reset();
                return false;
            }
            fetchMore();
            row_ = 0;
            if (!current_)
                return false;
        }
        return true;
    }

    int columnCount() const override { return columns_; }
    std::string columnName(int column) const override
    {
        return column >= 0 && column < columns_ ? names_[std::size_t(column)] : std::string{};
    }
    Value value(int column) const override
    {
        // Before the first next(), after the last row or for a column out of range the answer is
        // the same empty value as for SQL NULL.
        if (!current_ || row_ < 0 || row_ >= PQntuples(current_.get()) || column < 0 ||
            column >= columns_)
            return {};
        return cellValue(current_.get(), row_, column);
    }
    using Cursor::value;

    // Keeps what is left in memory: the connection needs the wire (stream) or the
    // transaction is ending (declared cursor).
    void drain()
    {
        if (mode_ == Mode::Stream) {
            // The current result stays where it is and the rest queues up behind it, so the reader
            // sees the same rows in the same order. readStream() takes this cursor off the
            // connection when it reaches the end.
            while (!finished_) {
                Result r = readStream();
                if (r)
                    pending_.push_back(std::move(r));
            }
            return;
        }
        if (open_ && !finished_) {
            // FETCH ALL continues behind the last batch. After 500 of 1200 rows it brings the
            // other 700 in one result.
            Result r = c_.execSimple("FETCH ALL FROM " + name_);
            pending_.push_back(std::move(r));
            finished_ = true;
        }
        // The end of the transaction removes the cursor on the server, so the destructor must not
        // send a CLOSE for it.
        open_ = false;
    }

private:
    // One result of the stream, or null at its end.
    Result readStream()
    {
        // libpq gives a null only when the command is wholly done; until then the connection
        // accepts no other one.
        Result r(PQgetResult(c_.pg()));
        if (!r) {
            finished_ = true;
            c_.streaming(nullptr);
            return nullptr;
        }
        const ExecStatusType st = PQresultStatus(r.get());
        if (st == PGRES_SINGLE_TUPLE)
            return r;
        if (st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK) {
            // The end of the rows; the next read returns null.
            while (PGresult* rest = PQgetResult(c_.pg()))
                PQclear(rest);
            finished_ = true;
            c_.streaming(nullptr);
            return r;
        }
        // The remaining results are read before the error is thrown. Otherwise the connection
        // would stay busy and refuse the next command. The failed result holds its own message, so
        // nothing is lost by that.
        while (PGresult* rest = PQgetResult(c_.pg()))
            PQclear(rest);
        finished_ = true;
        c_.streaming(nullptr);
        c_.fail(r.get(), sql_);
    }

    void fetchMore()
    {
        // Rows kept by drain() come before anything else, also after the transaction or the stream
        // has ended.
        if (!pending_.empty()) {
            current_ = std::move(pending_.front());
            pending_.pop_front();
            return;
        }
        if (finished_) {
            current_.reset();
            return;
        }
        if (mode_ == Mode::Stream) {
            current_ = readStream();
            return;
        }
        current_ = c_.execSimple("FETCH " + std::to_string(kFetchRows) + " FROM " + name_);
        // Fewer rows than asked for means the cursor is at its end, which saves one more round
        // trip.
        if (PQntuples(current_.get()) < kFetchRows)
            finished_ = true;
    }

    PgConnection& c_;
    Mode mode_;
    std::string name_;
    std::string sql_;
    Result current_;
    // Results read ahead by drain(), oldest first.
    std::deque<Result> pending_;
    int row_ = -1;
    int columns_ = 0;
    std::vector<std::string> names_;
    // The server has no more rows to give; current_ and pending_ may still hold unread ones.
    bool finished_ = false;
    bool open_ = false;
};

PgConnection::PgConnection(const StoreConfig& config)
    : EngineConnectionBase(config, std::make_unique<PostgresDialect>(config.schemaPrefix))
{
    config_.engine = Engine::Postgres;
    // The prefix becomes part of every schema name, so it is checked before a connection is
    // opened.
    if (!config_.schemaPrefix.empty() && !isPlainIdentifier(config_.schemaPrefix))
        throw DbError(DbError::Kind::Connection,
                      "the schema prefix is not a plain name: " + config_.schemaPrefix);
    // The last argument of PQconnectdbParams() is 1, which lets dbname hold a whole connection
    // string. Keywords after it win over the same ones inside it, so a password given separately
    // replaces one in the string.
    std::vector<const char*> keys{"dbname", "application_name", "client_encoding"};
    std::vector<const char*> values{config_.pgConninfo.c_str(), "memberpos", "UTF8"};
    if (!config_.pgPassword.empty()) {
        keys.push_back("password");
        values.push_back(config_.pgPassword.c_str());
    }
    // libpq reads both lists up to a null entry.
    keys.push_back(nullptr);
    values.push_back(nullptr);
    pg_ = PQconnectdbParams(keys.data(), values.data(), 1);
    if (!pg_ || PQstatus(pg_) != CONNECTION_OK) {
        // The message belongs to the connection, so it is copied before PQfinish() frees it.
        const std::string msg = pg_ ? PQerrorMessage(pg_) : "out of memory";
        PQfinish(pg_);
        pg_ = nullptr;
        throw DbError(DbError::Kind::Connection, "cannot reach the shared store: " + msg);
    }
    try {
        execSimple(kSessionSettings);
        std::vector<std::string> dbs(std::begin(kStandardDatabases), std::end(kStandardDatabases));
        // The lib schema has to exist before the key functions can be created in it.
        ensureSchemas(dbs);
        databases_ = dbs;
        // The key functions, made once per store (another workstation may be at it too).
        const std::string lib = quoted(config_.schemaPrefix + "lib");
        // to_regprocedure() gives NULL instead of an error when the function is missing. mp_str is
        // the last one in kFunctions and all are made in one transaction, so its presence stands
        // for the others.
        Result has = execSimple("SELECT to_regprocedure('" + replaceAll(lib, "'", "''") +
                                ".mp_str(numeric,integer,integer)')");
        if (PQgetisnull(has.get(), 0, 0)) {
            const std::string lock = "SELECT pg_advisory_xact_lock(hashtext(" +
                                     std::string("'memberpos functions ") +
                                     replaceAll(config_.schemaPrefix, "'", "''") + "'))";
            // The lock makes a second workstation wait until the first has committed; it then
            // replaces the functions with the same text. The lock ends with the transaction.
            execSimple("BEGIN; " + lock + "; " + replaceAll(kFunctions, "@lib", lib) + " COMMIT");
        }
        setSearchPath();
    } catch (...) {
        // The destructor does not run when a constructor throws, so the session is closed here.
        PQfinish(pg_);
        pg_ = nullptr;
        throw;
    }
}

PgConnection::~PgConnection()
{
    PQfinish(pg_);
}

void PgConnection::ensureSchemas(const std::vector<std::string>& databases)
{
    // The lib schema is put first, whatever list is given. Existing schemas are left as they are,
    // so the call can be repeated.
    std::vector<std::string> names{config_.schemaPrefix + "lib"};
    for (const std::string& d : databases)
        names.push_back(config_.schemaPrefix + d);
    for (const std::string& n : names) {
        // IF NOT EXISTS can still fail when two sessions create the same name at the same moment.
        // The second attempt then finds the schema there; an error on that attempt is a real one
        // and goes to the caller.
        for (int attempt = 0;; ++attempt) {
            try {
                execSimple("CREATE SCHEMA IF NOT EXISTS " + quoted(n));
                break;
            } catch (const DbError&) {
                // Two workstations creating the same schema at once: the other one won.
                if (attempt > 0)
                    throw;
            }
        }
    }
}

void PgConnection::setSearchPath()
{
    // An unqualified name is taken from the first schema that has it, so the order of databases_
    // matters. With prefix t_ and the databases st and ga the path is "t_st", "t_ga", "t_lib",
    // pg_temp. Naming pg_temp last keeps a temporary table from hiding a stored one; left out, it
    // would be searched first.
    std::string path;
    for (const std::string& d : databases_)
        path += quoted(config_.schemaPrefix + d) + ", ";
    path += quoted(config_.schemaPrefix + "lib") + ", pg_temp";
    execSimple("SET search_path = " + path);
}

// Outside a transaction a lost session is opened again with the same parameters before the
// next statement; what lived only in the old session (prepared statements, settings) is made
// anew. Inside a transaction nothing reconnects: the transaction went with the session and
// its statements and its commit fail until it ends.
void PgConnection::reconnectIfLost()
{
    // Rows still on the wire must be taken in first, or sessionGone() would find them waiting on
    // the socket.
    settle();
    if (depth_ > 0 || !sessionGone(pg_))
        return;
    PQreset(pg_);
    if (PQstatus(pg_) != CONNECTION_OK)
        fail(nullptr, {});
    // The new session knows none of the old names, so they are forgotten here without a
    // DEALLOCATE.
    statements_.clear();
    clearCache_ = false;
    declared_.clear();
    execSimple(kSessionSettings);
    setSearchPath();
}

// Each commit or rollback of a lost transaction takes one level off, so nested callers unwind as
// usual. From depth 2 an inner commit leaves 1, the outer rollback 0, and only then may the next
// statement reconnect.
void PgConnection::dropLostTransactionPart()
{
    // The server has already thrown the transaction away with the session.
    depth_ = depth_ > 1 ? depth_ - 1 : 0;
    if (depth_ == 0)
        declared_.clear();
}

void PgConnection::fail(const PGresult* res, std::string_view sql) const
{
    const std::string state = sqlState(res);
    // Kept for planChanged(), as the error itself does not carry the state to query().
    lastState_ = state;
    // Without a result the text comes from the connection, where the next command would overwrite
    // it; with one it stays valid as long as the result does.
    std::string msg = res ? PQresultErrorMessage(res) : PQerrorMessage(pg_);
    msg.resize(text::rightTrimmed(msg, "\n ").size());
    const std::string where = sql.empty() ? std::string{} : " [" + std::string(sql) + "]";

    // 57P0x: the server ended the session (shut down, crashed, still starting, ...).
    if (PQstatus(pg_) != CONNECTION_OK || state.rfind("08", 0) == 0 || state.rfind("57P0", 0) == 0)
        throw DbError(DbError::Kind::Connection, "the shared store is not reachable: " + msg);
    // The name of the violated constraint is looked up in the schema registry, so the error can
    // name the index by its tag. A constraint the server does not name gives no tag.
    if (state == "23505") {
        const char* constraint = PQresultErrorField(res, PG_DIAG_CONSTRAINT_NAME);
        failDuplicate(constraint ? schema_.tagByIndex(constraint) : std::nullopt, msg);
    }
    if (state == "22003")
        throw DbError(DbError::Kind::Range, msg + where);
    if (state == "22001")
        throw DbError(DbError::Kind::Width, msg + where);
    // Serialization failures, deadlocks, locks not granted and cancelled statements are all
    // reported as Busy.
    if (state == "40001" || state == "40P01" || state == "55P03" || state == "57014")
        throw DbError(DbError::Kind::Busy, "the store is in use by another workstation: " + msg);
    if (state == "42P01" || state == "42703" || state == "3F000")
        throw DbError(DbError::Kind::NotFound, msg + where);
    throw DbError(DbError::Kind::Other, msg + where);
}

Result PgConnection::execSimple(const std::string& sql)
{
    // PQexec() throws away results still waiting on the connection, so a streaming cursor must
    // save its rows first.
    settle();
    // The text may hold several statements. The server stops at the first error, and the result
    // returned is that of the last statement run.
    Result r(PQexec(pg_, sql.c_str()));
    const ExecStatusType st = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
        fail(r.get(), sql);
    return r;
}

void PgConnection::settle()
{
    // The drained cursor clears streaming_ itself when it reads its last result.
    if (streaming_)
        streaming_->drain();
}

void PgConnection::forget(PgCursor* c)
{
    declared_.erase(c);
}

std::string PgConnection::prepared(const std::string& sql, const Params& p)
{
    settle();
    // This has to come before the lookup, or a statement planned for the old table would be handed
    // out once more.
    if (clearCache_) {
        clearCache_ = false;
        statements_.clear();
        execSimple("DEALLOCATE ALL");
    }
    // A prepared statement is bound to its parameter types, so the same SQL called with an integer
    // and with a string gets two entries, "i" and "t" before the separator.
    const std::string key = p.signature + '\x01' + sql;
    if (const std::string* cached = statements_.find(key))
        return *cached;
    const std::string name = "mp_s" + std::to_string(++nextStatement_);
    Result r(PQprepare(pg_, name.c_str(), sql.c_str(), static_cast<int>(p.types.size()),
                       p.types.data()));
    if (!r || PQresultStatus(r.get()) != PGRES_COMMAND_OK)
        fail(r.get(), sql);
    // add() may push out an older entry and give back its name; the server's copy is released too,
    // so the session does not pile up statements.
    if (const std::optional<std::string> dropped = statements_.add(key, name))
        execSimple("DEALLOCATE " + *dropped);
    return name;
}

// Used for text without parameters, since only the simple protocol takes several statements at
// once. Outside a transaction the server treats the whole text as one, unless it holds transaction
// commands of its own.
std::int64_t PgConnection::execScript(const std::string& sql)
{
    // Several statements may stand in the text; inside a transaction they run under a
    // savepoint of their own, so a refused statement spoils nothing done before it.
    settle();
    const bool guard = depth_ > 0;
    const std::string text =
        guard ? "SAVEPOINT mp_stmt; " + sql + "; RELEASE SAVEPOINT mp_stmt" : sql;
    if (!PQsendQuery(pg_, text.c_str()))
        fail(nullptr, sql);
    std::int64_t changed = 0;
    Result error;
    // All results must be read up to the null, also after an error, before the connection takes
    // another command.
    while (PGresult* raw = PQgetResult(pg_)) {
        Result r(raw);
        const ExecStatusType st = PQresultStatus(r.get());
        if (st == PGRES_FATAL_ERROR) {
            // The first error is the one to report.
            if (!error)
                error = std::move(r);
        } else {
            // Commands without a row count, such as SAVEPOINT, give an empty text here and add 0.
            changed += std::atoll(PQcmdTuples(r.get()));
        }
    }
    if (error) {
        // The transaction is made usable again before the error is thrown; the saved result still
        // holds the message afterwards.
        if (guard)
            execSimple("ROLLBACK TO SAVEPOINT mp_stmt; RELEASE SAVEPOINT mp_stmt");
        fail(error.get(), sql);
    }
    if (isDdl(sql))
        clearCache_ = true;
    return changed;
}

// Takes one of three ways: execScript() without parameters, a single prepared statement outside a
// transaction, or the same statement wrapped in a savepoint inside one. Returns the number of rows
// the server reports.
std::int64_t PgConnection::exec(std::string_view sqlIn, const std::vector<Value>& params)
{
    reconnectIfLost();
    notePlan(sqlIn, params);
    if (params.empty())
        return execScript(std::string(sqlIn));
    int count = 0;
    const std::string sql = numberPlaceholders(sqlIn, count);
    checkParameterCount(std::size_t(count), params.size(), sqlIn);
    const Params p = makeParams(params);
    // prepared() also settles the wire, which the pipeline below needs: pipeline mode can only be
    // entered on an idle connection.
    const std::string name = prepared(sql, p);
    const int n = static_cast<int>(params.size());

    if (depth_ == 0) {
        const auto run = [&](const std::string& statement) {
            return Result(
                PQexecPrepared(pg_, statement.c_str(), n, p.values.data(), nullptr, nullptr, 0));
        };
        const auto ran = [](const Result& r) {
            const ExecStatusType st = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
            return st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
        };
        Result r = run(name);
        if (!ran(r) && r && refusesKeptPlan(sqlState(r.get()))) {
            // A kept plan refused for a table changed since (see query()): the statement,
            // which did nothing, runs once more on a fresh plan.
            clearCache_ = true;
            // With clearCache_ set, prepared() drops all kept statements and makes this one under
            // a new name. A second refusal is not retried and goes to fail().
            r = run(prepared(sql, p));
        }
        if (!ran(r))
            fail(r.get(), sqlIn);
        return std::atoll(PQcmdTuples(r.get()));
    }

    // Inside a transaction: savepoint, statement and release in one round trip, so a
    // refused statement leaves the transaction as it was before it (as on the embedded
    // store) instead of spoiling it.
    if (!PQenterPipelineMode(pg_))
        fail(nullptr, sqlIn);
    // Four entries go out together: savepoint 0, the statement 1, release 2 and the sync 3.
    // Pipeline mode does not allow PQexec() or PQsendQuery(), hence the parameter form even for
    // the plain commands.
    bool sent =
        PQsendQueryParams(pg_, "SAVEPOINT mp_stmt", 0, nullptr, nullptr, nullptr, nullptr, 0) &&
        PQsendQueryPrepared(pg_, name.c_str(), n, p.values.data(), nullptr, nullptr, 0) &&
        PQsendQueryParams(pg_, "RELEASE SAVEPOINT mp_stmt", 0, nullptr, nullptr, nullptr, nullptr,
                          0) &&
        PQpipelineSync(pg_);
    Result error;
    std::int64_t changed = 0;
    if (sent) {
        // Each query's results end with a null; the sync comes last.
        int query = 0;
        // query counts the nulls read so far, so results that arrive while it is 1 belong to the
        // statement itself. In the normal run three nulls are followed by the sync, which ends the
        // loop; the bound ends it after four nulls if a broken connection never delivers the sync.
        while (query <= 3) {
            PGresult* raw = PQgetResult(pg_);
            if (!raw) {
                ++query;
                continue;
            }
            Result r(raw);
            const ExecStatusType st = PQresultStatus(r.get());
            if (st == PGRES_PIPELINE_SYNC)
                break;
            // Once an entry fails, the ones behind it come back as aborted, not as errors, and are
            // passed over.
            if (st == PGRES_FATAL_ERROR && !error)
                error = std::move(r);
            else if (query == 1 && (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK))
                changed = std::atoll(PQcmdTuples(r.get()));
        }
    }
    // Pipeline mode has to end before execSimple() can send the rollback.
    PQexitPipelineMode(pg_);
    if (!sent)
        fail(nullptr, sqlIn);
    if (error) {
        // Going back to the savepoint lifts the failed state, and the release removes it, so the
        // caller may carry on with the transaction.
        execSimple("ROLLBACK TO SAVEPOINT mp_stmt; RELEASE SAVEPOINT mp_stmt");
        fail(error.get(), sqlIn);
    }
    return changed;
}

// Inside a transaction a read gets a declared cursor, so other statements can run between its
// batches. Everything else streams. Either way the first result is read before the cursor is
// returned, so a statement refused at once throws here.
std::unique_ptr<Cursor> PgConnection::query(std::string_view sqlIn,
                                            const std::vector<Value>& params)
{
    notePlan(sqlIn, params);
    int count = 0;
    const std::string sql = numberPlaceholders(sqlIn, count);
    checkParameterCount(std::size_t(count), params.size(), sqlIn);
    const Params p = makeParams(params);
    const int n = static_cast<int>(params.size());
    // This also settles an earlier stream, whose reader goes on from memory while the new query
    // takes the wire.
    reconnectIfLost();

    // DECLARE accepts only queries. An UPDATE with RETURNING, for instance, streams even inside a
    // transaction.
    const bool declare =
        depth_ > 0 && (startsWithWord(sql, "SELECT") || startsWithWord(sql, "WITH") ||
                       startsWithWord(sql, "VALUES"));
    if (declare) {
        // The number makes each name unique, so several cursors can be open in one transaction.
        const std::string name = "mp_c" + std::to_string(++nextCursor_);
        const std::string text = "DECLARE " + name + " NO SCROLL CURSOR FOR " + sql;
        Result r(PQexecParams(pg_, text.c_str(), n, p.types.data(), p.values.data(), nullptr,
                              nullptr, 0));
        if (!r || PQresultStatus(r.get()) != PGRES_COMMAND_OK)
            fail(r.get(), sqlIn);
        auto c =
            std::make_unique<PgCursor>(*this, PgCursor::Mode::Declared, name, std::string(sqlIn));
        // Listed before start(): if the first fetch throws, the destructor takes the cursor off
        // the list again.
        declared_.insert(c.get());
        c->start();
        return c;
    }

    const auto stream = [&] {
        const std::string name = prepared(sql, p);
        if (!PQsendQueryPrepared(pg_, name.c_str(), n, p.values.data(), nullptr, nullptr, 0))
            fail(nullptr, sqlIn);
        // Single-row mode must be chosen right after sending and before the first result is read.
        PQsetSingleRowMode(pg_);
        auto c = std::make_unique<PgCursor>(*this, PgCursor::Mode::Stream, "", std::string(sqlIn));
        // Set before start(), so that a stream failing or ending in its first read finds itself
        // registered and can clear the entry.
        streaming_ = c.get();
        c->start();
        return c;
    };
    try {
        return stream();
    } catch (const DbError&) {
        // A table changed by another workstation since its statements were prepared: the
        // kept plans are given up and the read, which did nothing, runs once more.
        if (!planChanged())
            throw;
    }
    // No row has reached the caller yet, so the read can start over. It does so once; an error in
    // the second run goes to the caller.
    clearCache_ = true;
    return stream();
}

// Must run before the command that ends the part, and only while the transaction is healthy, as a
// failed one refuses the FETCH. Cursors of outer parts are drained too, because declared_ does not
// record the depth they were opened at.
void PgConnection::endOfTransactionPart()
{
    // Cursors declared in the transaction (or the part being rolled back) end with it:
    // what they have not read yet is kept in memory.
    settle();
    for (PgCursor* c : std::set<PgCursor*>(declared_))
        c->drain();
    declared_.clear();
}

void PgConnection::beginTransaction()
{
    // The last chance to replace a lost session: once depth_ is above 0, reconnectIfLost() leaves
    // it alone.
    reconnectIfLost();
    execSimple("BEGIN");
}

void PgConnection::commit()
{
    requireTransaction("commit");
    if (PQstatus(pg_) != CONNECTION_OK) {
        dropLostTransactionPart();
        throw DbError(DbError::Kind::Connection,
                      "the connection to the shared store was lost; the transaction was not "
                      "stored");
    }
    // Looked up before the cursors are drained, since their FETCH would be refused in a failed
    // transaction.
    const bool failed = PQtransactionStatus(pg_) == PQTRANS_INERROR;
    if (!failed)
        endOfTransactionPart();
    if (depth_ > 1) {
        const std::string sp = savepoint(depth_ - 1);
        // Lowered before the command is sent, so the depth is right for the caller even if the
        // command throws.
        --depth_;
        if (failed) {
            // ROLLBACK TO keeps the savepoint itself, so it is released as well. The caller gets
            // an error although the server has accepted this, because the work of this part is not
            // kept.
            execSimple("ROLLBACK TO SAVEPOINT " + sp + "; RELEASE SAVEPOINT " + sp);
            throw DbError(DbError::Kind::Other,
                          "a statement of the transaction failed; its part was rolled back");
        }
        execSimple("RELEASE SAVEPOINT " + sp);
        return;
    }
    // The transaction counts as over from here on, whatever becomes of the COMMIT.
    depth_ = 0;
    declared_.clear();
    if (failed) {
        execSimple("ROLLBACK");
        throw DbError(DbError::Kind::Other,
                      "a statement of the transaction failed; the transaction was rolled back");
    }
    settle();
    // Sent directly and not through execSimple(), because a connection lost at this point has to
    // be told apart from other failures.
    Result r(PQexec(pg_, "COMMIT"));
    const ExecStatusType st = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (st != PGRES_COMMAND_OK) {
        // Sent, but the session went before its answer came: the server may have made the
        // transaction durable just before it went.
        try {
            fail(r.get(), "COMMIT");
        } catch (const DbError& e) {
            if (e.kind() == DbError::Kind::Connection)
                throw CommitUnknown(std::string(e.what()) +
                                    "; whether the transaction was stored is not known");
            throw;
        }
    }
    // A transaction the server had already given up answers COMMIT with ROLLBACK.
    if (std::string_view(PQcmdStatus(r.get())) == "ROLLBACK")
        throw DbError(DbError::Kind::Other, "the transaction was rolled back by the server");
}

void PgConnection::rollback()
{
    requireTransaction("rollback");
    // With the session gone the work is already undone, so this returns without an error, unlike
    // commit().
    if (PQstatus(pg_) != CONNECTION_OK) {
        dropLostTransactionPart();
        return;
    }
    if (depth_ > 1) {
        const std::string sp = savepoint(depth_ - 1);
        --depth_;
        // A failed transaction cannot be read from any more, so cursors keep only the rows they
        // already hold.
        if (PQtransactionStatus(pg_) != PQTRANS_INERROR)
            endOfTransactionPart();
        execSimple("ROLLBACK TO SAVEPOINT " + sp + "; RELEASE SAVEPOINT " + sp);
        return;
    }
    // Set first, so that an error below does not leave the object believing in an open
    // transaction.
    depth_ = 0;
    if (PQtransactionStatus(pg_) != PQTRANS_INERROR)
        endOfTransactionPart();
    declared_.clear();
    execSimple("ROLLBACK");
}

void PgConnection::openDatabase(const std::string& name)
{
    // The schema is made before it joins the list and the search path, so a failure here leaves
    // both as they were.
    ensureSchemas({name});
    databases_.push_back(name);
    setSearchPath();
}

bool PgConnection::catalogHolds(std::string_view table, const std::vector<std::string>& databases)
{
    // Builds an array literal for ANY: {"t_st","t_ga"} with prefix t_. An empty list gives {}, and
    // then only temporary tables can match.
    std::string list = "{";
    for (const std::string& d : databases) {
        if (list.size() > 1)
            list += ',';
        list += quoted(config_.schemaPrefix + d);
    }
    list += "}";
    // Counts ordinary and partitioned tables, not views or indexes. The name is compared in lower
    // case, the form in which the server stores unquoted names.
    return scalar("SELECT 1 FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                  "WHERE c.relname = ? AND c.relkind IN ('r', 'p') AND "
                  "(n.nspname = ANY (?) OR n.oid = pg_my_temp_schema())",
                  {Value{lowerName(table)}, Value{list}})
        .has_value();
}

std::unique_ptr<Connection> openPostgresStore(const StoreConfig& config)
{
    return std::make_unique<PgConnection>(config);
}

void dropPostgresStore(const StoreConfig& config)
{
    // Opening the connection creates the standard schemas and the key functions if they are
    // missing, and the statement below then drops them.
    auto c = std::make_unique<PgConnection>(config);
    std::string list;
    for (const char* d : {"st", "ga", "mp", "oi", "sys", "lib"})
        list += (list.empty() ? "" : ", ") + quoted(config.schemaPrefix + d);
    // CASCADE takes all tables and functions in these schemas along. With no parameters the text
    // goes through execScript().
    c->exec("DROP SCHEMA IF EXISTS " + list + " CASCADE", {});
}

} // namespace memberpos::db
