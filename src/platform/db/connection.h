#pragma once
// The one storage interface: portable SQL with bound parameters over the embedded
// SQLite store or the shared PostgreSQL store. Engine differences live in Dialect.
#include "platform/db/schema.h"
#include "platform/text/decimal.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace memberpos::db {

using text::Decimal;

// A field value. Null (monostate) only arrives from outside (the central server, SQL
// aggregates over no row); stored fields always hold their type's empty value.
// C, D, T, M -> std::string (UTF-8); N -> Decimal; I, L -> std::int64_t.
using Value = std::variant<std::monostate, std::int64_t, Decimal, std::string>;

inline bool isNull(const Value& v)
{
    return std::holds_alternative<std::monostate>(v);
}
// The empty value of a type: '' for C/D/T/M, 0 for N/I/L.
Value emptyValue(FieldType type);
// Lenient readers: a missing or differently typed value gives the empty value.
std::string asText(const Value& v);
Decimal asDecimal(const Value& v);
std::int64_t asInt(const Value& v);

enum class Engine { Sqlite, Postgres };

class DbError : public std::runtime_error {
public:
    enum class Kind {
        Other,
        Connection, // the store cannot be reached or opened
        Busy,       // a lock or the database is held by another process
        Unique,     // a candidate tag refused a duplicate key
        Width,      // a text too wide for its C(n) field
        Range,      // a number outside its N(w,d) field
        Conflict,   // optimistic write-back found the row changed by another workstation
        NotFound,   // unknown table, field or view
    };
    DbError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// A commit whose answer was lost with the connection: the server may have stored the
// transaction or not, and only the store can tell once it is back. A save is not called a
// failure on this alone: it looks for a mark it wrote in the same transaction first.
class CommitUnknown : public DbError {
public:
    explicit CommitUnknown(const std::string& message) : DbError(Kind::Connection, message) {}
};

// Forward-only result rows, fetched as they are read (never all at once).
class Cursor {
public:
    virtual ~Cursor() = default;
    virtual bool next() = 0; // moves to the next row; false at the end
    virtual int columnCount() const = 0;
    virtual std::string columnName(int column) const = 0; // lower case
    // Every column's name, lower case. An engine that keeps its statements hands out one
    // list for every run of a statement while its columns stay the same, so that what a
    // reader works out from the names can be kept with the list and used again.
    virtual std::shared_ptr<const std::vector<std::string>> columnNames() const;
    virtual Value value(int column) const = 0;
    // Column index by name (case-insensitive), -1 when absent.
    int column(std::string_view name) const;
    Value value(std::string_view name) const;
};

// A statement prepared once and run many times with new parameters.
class Statement {
public:
    virtual ~Statement() = default;
    virtual std::int64_t exec(const std::vector<Value>& params = {}) = 0; // rows changed
    virtual std::unique_ptr<Cursor> query(const std::vector<Value>& params = {}) = 0;
};

// SQL fragments that differ between the engines.
class Dialect {
public:
    virtual ~Dialect() = default;
    virtual Engine engine() const = 0;
    // Expression whose order is the MACHINE (Big5 byte) order of a text expression.
    virtual std::string machineOrder(const std::string& expr) const = 0;
    // Column type in DDL for a field.
    virtual std::string columnType(const FieldDef& field) const = 0;
    // Quoted identifier.
    virtual std::string quoteIdent(const std::string& name) const = 0;
    // A table or index name qualified with the container of its database ("st", ...).
    virtual std::string qualifiedName(const std::string& database,
                                      const std::string& name) const = 0;
};

// Where the four databases live: a setting of the working folder.
struct StoreConfig {
    Engine engine = Engine::Sqlite;
    std::string workDir;      // the working folder (local work tables such as the log)
    std::string dataDir;      // embedded: the data/ folder holding st.db, ga.db, mp.db, oi.db
    std::string pgConninfo;   // shared store: libpq connection string
    std::string schemaPrefix; // shared store: schemas are <prefix>st, <prefix>ga, ... (tests)
    std::string pgPassword;   // shared store: password, kept out of the connection string
    int busyTimeoutMs = 3000; // embedded: how long a statement waits for another process
};

class Connection {
public:
    virtual ~Connection() = default;

    virtual const Dialect& dialect() const = 0;
    Engine engine() const { return dialect().engine(); }
    virtual const StoreConfig& config() const = 0;

    // Portable SQL with '?' placeholders and unqualified table names (names are unique
    // across the four databases; the connection resolves them). Throws DbError.
    virtual std::int64_t exec(std::string_view sql, const std::vector<Value>& params = {}) = 0;
    virtual std::unique_ptr<Cursor> query(std::string_view sql,
                                          const std::vector<Value>& params = {}) = 0;
    virtual std::unique_ptr<Statement> prepare(std::string_view sql) = 0;
    // First column of the first row, or nullopt when there is no row.
    std::optional<Value> scalar(std::string_view sql, const std::vector<Value>& params = {});

    // Transactions; a begin inside a transaction becomes a savepoint. Prefer Transaction.
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual int transactionDepth() const = 0;

    // Schema: the definitions this connection knows (registered by the creation
    // programs or when a database is opened), and lookups into them.
    virtual void registerDatabase(const DatabaseDef& def) = 0;
    virtual const TableDef* table(std::string_view name) const = 0; // nullptr when unknown
    virtual const ViewDef* view(std::string_view name) const = 0;
    virtual std::string databaseOf(std::string_view table) const = 0; // "st", ... or ""
    virtual bool tableExists(std::string_view table) = 0;             // in the store itself
};

// Opens the store that the configuration names and attaches/creates the four
// databases' containers. Throws DbError(Connection) with a clear message on failure.
std::unique_ptr<Connection> openStore(const StoreConfig& config);

// Rolls back on scope exit unless committed; nests as a savepoint.
class Transaction {
public:
    explicit Transaction(Connection& c) : c_(c) { c_.begin(); }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction()
    {
        if (!done_) {
            try {
                c_.rollback();
            } catch (...) {
            }
        }
    }
    void commit()
    {
        c_.commit();
        done_ = true;
    }
    void rollback()
    {
        c_.rollback();
        done_ = true;
    }
    // The transaction has ended on the server without an answer here (a commit whose
    // answer was lost): there is nothing left to roll back.
    void ended() { done_ = true; }

private:
    Connection& c_;
    bool done_ = false;
};

} // namespace memberpos::db
