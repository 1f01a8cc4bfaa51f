/*
 * Keeps the bookkeeping that does not depend on the engine and leaves the engine's own work to
 * virtual calls. registerDatabase fills databases_ (through openDatabase) and schema_, and
 * tableExists reads both to decide where to look. depth_ ties transactions together: begin raises
 * it, and recordPlan reads it to know whether it needs a savepoint.
 */
#include "platform/db/engine_connection.h"

#include "platform/db/plan_recorder.h"

#include <optional>

namespace memberpos::db {

namespace {

// Keeps a reference to the connection, so it must not outlive it; the SQL text is its own copy.
class TextStatement final : public Statement {
public:
    TextStatement(Connection& c, std::string sql) : c_(c), sql_(std::move(sql)) {}
    std::int64_t exec(const std::vector<Value>& params) override { return c_.exec(sql_, params); }
    std::unique_ptr<Cursor> query(const std::vector<Value>& params) override
    {
        return c_.query(sql_, params);
    }

private:
    Connection& c_;
    std::string sql_;
};

} // namespace

bool planRecorderSet()
{
    return planRecorder() != nullptr;
}

void EngineConnectionBase::recordPlan(std::string_view sqlIn, const std::vector<Value>& params)
{
    PlanRecorder* recorder = planRecorder();
    // explaining_ keeps the EXPLAIN query sent below from being explained in its turn if it comes
    // back through here.
    if (!recorder || explaining_ || !hasPlan(sqlIn))
        return;
    const std::string sql(sqlIn);
    if (!recorder->wants(sql))
        return;
    explaining_ = true;
    StatementPlan out;
    out.sql = sql;
    out.callers = callersOutsideStorage();
    try {
        // Inside a transaction the question goes in a savepoint of its own, so a statement
        // the engine cannot plan spoils nothing.
        std::optional<Transaction> own;
        if (depth_ > 0)
            own.emplace(*this);
        const bool sqlite = engine() == Engine::Sqlite;
        auto cur = query((sqlite ? "EXPLAIN QUERY PLAN " : "EXPLAIN ") + sql, params);
        // SQLite puts the readable text in the fourth column of its plan rows (index 3);
        // PostgreSQL returns a single text column.
        while (cur->next())
            out.plan += asText(cur->value(sqlite ? 3 : 0)) + "\n";
        // The cursor goes first, so no read is still open when the savepoint is rolled back.
        cur.reset();
        if (own)
            own->rollback();
    } catch (const DbError& e) {
        // A statement without a plan is still recorded, with the engine's message in the plan's
        // place.
        out.plan = std::string("no plan: ") + e.what();
    }
    explaining_ = false;
    recorder->record(std::move(out));
}

std::unique_ptr<Statement> EngineConnectionBase::prepare(std::string_view sql)
{
    return std::make_unique<TextStatement>(*this, std::string(sql));
}

void EngineConnectionBase::begin()
{
    // The first begin starts the transaction, the second opens sp1 and the third sp2.
    if (depth_ == 0)
        beginTransaction();
    else
        execControl("SAVEPOINT " + savepoint(depth_));
    // Raised only after the engine has accepted the start, so a begin that throws leaves the depth
    // as it was.
    ++depth_;
}

void EngineConnectionBase::registerDatabase(const DatabaseDef& def)
{
    const std::string name = lowerName(def.name);
    if (!isPlainIdentifier(name))
        throw DbError(DbError::Kind::Other, "database name is not a plain name: " + def.name);
    if (!isOpen(name))
        openDatabase(name);
    // Comes last, so the definitions stay unknown when the name is refused or the database fails
    // to open.
    schema_.add(def);
}

bool EngineConnectionBase::tableExists(std::string_view table)
{
    const std::string db = schema_.databaseOf(table);
    if (!db.empty() && isOpen(db))
        return catalogHolds(table, {db});
    return catalogHolds(table, databases_);
}

bool EngineConnectionBase::isOpen(const std::string& database) const
{
    // An exact comparison: callers pass the name in lower case, as registerDatabase does.
    for (const std::string& d : databases_) {
        if (d == database)
            return true;
    }
    return false;
}

void EngineConnectionBase::requireTransaction(const char* what) const
{
    if (depth_ == 0)
        throw DbError(DbError::Kind::Other, std::string(what) + " without a transaction");
}

void EngineConnectionBase::checkParameterCount(std::size_t expected, std::size_t given,
                                               std::string_view sql)
{
    if (expected != given)
        throw DbError(DbError::Kind::Other, "the statement takes " + std::to_string(expected) +
                                                " parameters, " + std::to_string(given) +
                                                " given: " + std::string(sql));
}

void EngineConnectionBase::failDuplicate(const std::optional<SchemaRegistry::TagRef>& tag,
                                         const std::string& message)
{
    if (tag)
        throw DbError(DbError::Kind::Unique,
                      "duplicate key in table " + tag->table->name + ", tag " + tag->tag->name);
    throw DbError(DbError::Kind::Unique, "duplicate key: " + message);
}

} // namespace memberpos::db
