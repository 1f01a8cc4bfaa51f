#pragma once
// What the connections of both engines share: their configuration and dialect, the
// databases they have open, the definitions they know and the look-ups into them, the
// transaction depth with its savepoints, and the cache of prepared statements each keeps.
#include "platform/db/connection.h"
#include "platform/db/schema_registry.h"

#include <cstddef>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace memberpos::db {

// The databases every store holds from its first open.
inline constexpr const char* kStandardDatabases[] = {"st", "ga", "mp", "oi"};

// The statements a connection prepared lately, by key: the least recently used falls out
// once the cache is full, so a program that builds many texts keeps a bounded set.
template <class T> class StatementCache {
public:
    static constexpr std::size_t kCapacity = 64;

    // The entry of a key, now the most recently used; nullptr when there is none.
    T* find(const std::string& key)
    {
        const auto it = index_.find(key);
        if (it == index_.end())
            return nullptr;
        entries_.splice(entries_.begin(), entries_, it->second);
        return &it->second->second;
    }

    // Adds the entry of a key not in the cache as the most recently used; gives back the
    // entry that fell out to make room for it.
    std::optional<T> add(const std::string& key, T value)
    {
        entries_.emplace_front(key, std::move(value));
        index_[key] = entries_.begin();
        if (entries_.size() <= kCapacity)
            return std::nullopt;
        std::optional<T> dropped(std::move(entries_.back().second));
        index_.erase(entries_.back().first);
        entries_.pop_back();
        return dropped;
    }

    void clear()
    {
        index_.clear();
        entries_.clear();
    }

private:
    using Entries = std::list<std::pair<std::string, T>>;
    Entries entries_; // most recently used first
    std::unordered_map<std::string, typename Entries::iterator> index_;
};

bool planRecorderSet();

class EngineConnectionBase : public Connection {
public:
    const Dialect& dialect() const final { return *dialect_; }
    const StoreConfig& config() const final { return config_; }

    // The outermost begin starts the engine's transaction; each one inside it opens a
    // savepoint, named after the depth it is opened at.
    void begin() final;
    int transactionDepth() const final { return depth_; }

    // Makes the database's container ready the first time its name is given, then
    // knows its definitions (a second registration replaces them).
    void registerDatabase(const DatabaseDef& def) final;
    const TableDef* table(std::string_view name) const final { return schema_.table(name); }
    const ViewDef* view(std::string_view name) const final { return schema_.view(name); }
    std::string databaseOf(std::string_view table) const final { return schema_.databaseOf(table); }
    // A statement that gives its text to exec() and query() on every run: the connection's
    // statement cache keeps it prepared. An engine with handles of its own overrides it.
    std::unique_ptr<Statement> prepare(std::string_view sql) override;

    // A table of a registered database is looked for in its own database, any other in
    // every open one; a temporary table of the session counts too.
    bool tableExists(std::string_view table) final;

    // With a plan recorder set: asks the engine for the plan of a statement about to run
    // and hands it over. Nothing of the statement or the transaction changes.
    void notePlan(std::string_view sql, const std::vector<Value>& params)
    {
        if (planRecorderSet())
            recordPlan(sql, params);
    }

protected:
    EngineConnectionBase(const StoreConfig& config, std::unique_ptr<const Dialect> dialect)
        : config_(config), dialect_(std::move(dialect))
    {
    }

    // Starts the outermost transaction.
    virtual void beginTransaction() = 0;
    // Runs a statement of transaction control (a savepoint).
    virtual void execControl(const std::string& sql) = 0;
    // Opens the container of a database that is not open yet (a plain lower-case name)
    // and adds it to databases_.
    virtual void openDatabase(const std::string& name) = 0;
    // True when the store holds the table in one of the databases or among the session's
    // temporary tables.
    virtual bool catalogHolds(std::string_view table,
                              const std::vector<std::string>& databases) = 0;

    bool isOpen(const std::string& database) const;

    // The savepoint that a begin() opened inside a transaction of the given depth.
    static std::string savepoint(int depth) { return "sp" + std::to_string(depth); }
    // Throws unless a transaction is open; `what` is the call ("commit", "rollback").
    void requireTransaction(const char* what) const;
    // Throws unless a statement is given as many parameters as it takes.
    static void checkParameterCount(std::size_t expected, std::size_t given, std::string_view sql);
    // A refused duplicate key, named by its table and tag when the store's message names
    // a tag this connection knows.
    void recordPlan(std::string_view sql, const std::vector<Value>& params);
    [[noreturn]] static void failDuplicate(const std::optional<SchemaRegistry::TagRef>& tag,
                                           const std::string& message);

    StoreConfig config_;
    std::unique_ptr<const Dialect> dialect_;
    bool explaining_ = false;
    SchemaRegistry schema_;
    std::vector<std::string> databases_; // open, in the order they were opened
    int depth_ = 0;
};

} // namespace memberpos::db
