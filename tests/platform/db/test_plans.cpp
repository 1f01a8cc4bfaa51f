// Every statement the engine issues for the views, look-ups and write-backs of the four
// databases finds its rows through an index: the engine's own plan of each one is read
// (EXPLAIN QUERY PLAN, PostgreSQL's EXPLAIN with sequential scans turned off, so that
// only a missing index leaves one) and a scan of a whole table fails the test.
#include "database/databases.h"
#include "platform/db/connection.h"
#include "platform/db/keys.h"
#include "platform/db/lookups.h"
#include "platform/db/postgres_engine.h"
#include "platform/db/rowwriter.h"
#include "platform/db/view.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

using namespace memberpos;
using namespace memberpos::db;

namespace {

enum class Shape {
    Keyed,         // a condition an index must find
    InOrder,       // the view's order from one end: an index in that order, no sort
    IdentityOrder, // record order from one end
};

// The plan of one statement, and what is wrong with it (empty when nothing is).
std::string planFault(Connection& c, const std::string& sql, const std::vector<Value>& params,
                      Shape shape)
{
    std::string plan;
    if (c.engine() == Engine::Sqlite) {
        auto cur = c.query("EXPLAIN QUERY PLAN " + sql, params);
        // The fourth column of EXPLAIN QUERY PLAN holds the readable step, one row for each step.
        while (cur->next())
            plan += asText(cur->value(3)) + "\n";
        // Matches a step that ends right after the table's name: "SCAN goods" is caught, "SCAN
        // goods USING INDEX x" is not.
        static const std::regex bareScan(R"((^|\n)SCAN [^ \n]+(\n|$))");
        static const std::regex anyScan(R"((^|\n)SCAN )");
        const bool sorts = plan.find("TEMP B-TREE FOR ORDER BY") != std::string::npos ||
                           plan.find("TEMP B-TREE FOR RIGHT PART OF ORDER BY") != std::string::npos;
        // For a keyed read even a scan along an index is a fault, since it walks the entries
        // instead of seeking to the wanted ones.
        if (shape == Shape::Keyed && std::regex_search(plan, anyScan))
            return "scans instead of seeking:\n" + plan;
        if (shape == Shape::InOrder && std::regex_search(plan, bareScan))
            return "scans the table:\n" + plan;
        // A sort is accepted when the rows come from a search. Together with a scan it means that
        // the whole table is read before the first row can be given.
        if (shape != Shape::Keyed && sorts && std::regex_search(plan, anyScan))
            return "sorts the whole table:\n" + plan;
        return {};
    }
    auto cur = c.query("EXPLAIN " + sql, params);
    while (cur->next())
        plan += asText(cur->value(0)) + "\n";
    // Record order is exempt here, as a bare scan is for SQLite above; both other shapes must go
    // through an index.
    if (shape != Shape::IdentityOrder && plan.find("Seq Scan") != std::string::npos)
        return "scans the table:\n" + plan;
    return {};
}

// Faults are collected and reported at the end of the test, so that one run names every statement
// at fault instead of stopping at the first.
struct Fault {
    std::string where;
    std::string sql;
    std::string why;
};

// A connection that checks the plan of every statement it is given. Writes are checked
// and not run, so write-backs can be planned without rows to match.
class PlanConnection final : public Connection {
public:
    // Both are kept as references, so the real connection and the list must outlive this object.
    PlanConnection(Connection& real, std::vector<Fault>& faults) : real_(real), faults_(faults) {}
    // Label of what is being checked, set by the test before each group of statements and copied
    // into every fault found.
    std::string where;

    const Dialect& dialect() const override { return real_.dialect(); }
    const StoreConfig& config() const override { return real_.config(); }
    std::int64_t exec(std::string_view sql, const std::vector<Value>& params) override
    {
        // The 1 stands for one changed row, so a caller that counts rows carries on as if the
        // write had found its record.
        check(std::string(sql), params);
        return 1;
    }
    std::unique_ptr<Cursor> query(std::string_view sql, const std::vector<Value>& params) override
    {
        // The query runs on the real connection either way. The check treats it as Keyed, which
        // would wrongly fail a view's read in order; hence the switch.
        if (checkQueries)
            check(std::string(sql), params);
        return real_.query(sql, params);
    }
    std::unique_ptr<Statement> prepare(std::string_view sql) override
    {
        return std::make_unique<Dry>(*this, std::string(sql));
    }
    void begin() override { real_.begin(); }
    void commit() override { real_.commit(); }
    void rollback() override { real_.rollback(); }
    int transactionDepth() const override { return real_.transactionDepth(); }
    void registerDatabase(const DatabaseDef& def) override { real_.registerDatabase(def); }
    const TableDef* table(std::string_view name) const override { return real_.table(name); }
    const ViewDef* view(std::string_view name) const override { return real_.view(name); }
    std::string databaseOf(std::string_view table) const override
    {
        return real_.databaseOf(table);
    }
    bool tableExists(std::string_view table) override { return real_.tableExists(table); }

    // The plan is asked of real_, not of this object: going through query() here would check the
    // EXPLAIN itself and, with checkQueries on, never end.
    void check(const std::string& sql, const std::vector<Value>& params, Shape shape = Shape::Keyed)
    {
        ++checked;
        const std::string why = planFault(real_, sql, params, shape);
        if (!why.empty())
            faults_.push_back({where, sql, why});
    }
    int checked = 0;
    bool checkQueries = false; // the views' own reads are checked through plannedReads()

private:
    // Stands in for a prepared statement: nothing is prepared on the store, and the text is
    // checked each time it is executed, when its parameters are known.
    class Dry final : public Statement {
    public:
        Dry(PlanConnection& c, std::string sql) : c_(c), sql_(std::move(sql)) {}
        std::int64_t exec(const std::vector<Value>& params) override
        {
            // rfind from position 0 tests for a prefix. An INSERT has no existing row to find, so
            // its plan is not read.
            if (sql_.rfind("INSERT", 0) != 0)
                c_.check(sql_, params);
            return 1;
        }
        std::unique_ptr<Cursor> query(const std::vector<Value>& params) override
        {
            c_.check(sql_, params);
            return c_.real_.query(sql_, params);
        }

    private:
        PlanConnection& c_;
        std::string sql_;
    };
    Connection& real_;
    std::vector<Fault>& faults_;
};

// A value of the field's own type, so that the comparison is planned as it would be for real data.
// Text is a single letter, to fit narrow fields.
Value sampleOf(const FieldDef& f)
{
    if (f.type == FieldType::Numeric)
        return Decimal{1};
    if (f.type == FieldType::Integer || f.type == FieldType::Logical)
        return std::int64_t{1};
    if (f.type == FieldType::Date)
        return std::string("2024-05-01");
    if (f.type == FieldType::DateTime)
        return std::string("2024-05-01 10:00:00");
    return std::string("K");
}

class Plans : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        config.workDir = work.stdPath();
        config.dataDir = work.stdPath() + "/data";
        if (GetParam() == Engine::Postgres) {
            MEMBERPOS_REQUIRE_PG();
            config.engine = Engine::Postgres;
            config.pgConninfo = *test::testPgConninfo();
            // A prefix of its own keeps this run's schemas apart from others on the same server.
            // TearDown looks at the engine and prefix set here, so a SetUp that ended earlier
            // drops nothing.
            config.schemaPrefix = test::uniqueName("plan") + "_";
        }
        conn = openStore(config);
        database::registerAll(*conn);
        database::ensureDatabases(*conn);
        // The setting belongs to the session, so it must be made on the connection that later runs
        // the EXPLAINs.
        if (GetParam() == Engine::Postgres)
            conn->exec("SET enable_seqscan = off");
    }
    void TearDown() override
    {
        // The connection is closed first, so that the test's own session is gone when the store is
        // dropped.
        conn.reset();
        if (config.engine == Engine::Postgres && !config.schemaPrefix.empty())
            dropPostgresStore(config);
    }

    // Members are destroyed in reverse order, so the folder declared first outlives the connection
    // that uses it.
    test::TempWorkdir work;
    StoreConfig config;
    std::unique_ptr<Connection> conn;
};

TEST_P(Plans, EveryViewLookupAndWriteBackOfTheFourDatabasesUsesAnIndex)
{
    std::vector<Fault> faults;
    PlanConnection plan(*conn, faults);
    int views = 0;
    for (const DatabaseDef& db : database::allDatabases()) {
        for (const ViewDef& def : db.views) {
            plan.where = "view " + def.name;
            const TableDef& table = *conn->table(def.baseTable);
            std::unique_ptr<View> header;
            std::unique_ptr<View> view;
            // A child view reads its key from the parent's current row. The tables may be empty,
            // so a row is appended to the parent and its linking field filled; without a
            // parentField both sides use the same field name.
            if (def.filter == ViewFilter::EqualsParent) {
                header = std::make_unique<View>(plan, def.parentView);
                header->requery();
                header->append();
                const int f =
                    header->fieldIndex(def.parentField.empty() ? def.filterField : def.parentField);
                header->setValue(f, sampleOf(header->field(f)), Fit::Cut);
                view = std::make_unique<View>(plan, def, header.get());
            } else {
                view = std::make_unique<View>(plan, def);
            }
            if (def.filter == ViewFilter::AtOrAfterKey || def.filter == ViewFilter::EqualsParam) {
                const int f = view->fieldIndex(def.filterField);
                view->setParameter(sampleOf(view->field(f)));
            }
            ++views;
            // Only a view that starts at a key takes the second round: first with the sample key,
            // then with an empty one. The others leave after the first.
            for (int round = 0; round < 2; ++round) {
                // keyed is tested first, so a read that is both keyed and in record order has to
                // meet the stricter rule.
                for (const View::PlannedRead& r : view->plannedReads())
                    plan.check(r.sql, r.params,
                               r.keyed           ? Shape::Keyed
                               : r.identityOrder ? Shape::IdentityOrder
                                                 : Shape::InOrder);
                if (def.filter != ViewFilter::AtOrAfterKey)
                    break;
                view->setParameter(std::string()); // a picker without a start key lists all
            }
            if (!def.sendUpdates || def.keyFields.empty())
                continue;
            // The write-backs: a change, a deletion and a forced overwrite found by key.
            std::vector<int> keys;
            // The positions come from the view but are used with table.fields below, so key fields
            // must stand at the same position in both.
            for (const std::string& k : def.keyFields)
                keys.push_back(view->fieldIndex(k));
            RowWriter writer(plan, table, keys, {});
            std::vector<Value> original, changed;
            for (const FieldDef& f : table.fields) {
                original.push_back(sampleOf(f));
                changed.push_back(sampleOf(f));
            }
            // Changes the first field outside the key and stops, for example a Numeric from 1 to
            // 2. The update then has something to write while the key still names the same row.
            for (std::size_t i = 0; i < table.fields.size(); ++i)
                if (std::find(keys.begin(), keys.end(), int(i)) == keys.end()) {
                    const FieldType t = table.fields[i].type;
                    changed[i] =
                        t == FieldType::Numeric    ? Value{Decimal{2}}
                        : t == FieldType::Date     ? Value{std::string("2024-05-02")}
                        : t == FieldType::DateTime ? Value{std::string("2024-05-02 10:00:00")}
                        : t == FieldType::Char || t == FieldType::Memo ? Value{std::string("L")}
                                                                       : Value{std::int64_t{0}};
                    break;
                }
            // The results are ignored: the writer works on the checking connection, which records
            // the plans and changes no row.
            writer.update(original, changed, Fit::Cut);
            writer.remove(original, changed);
            writer.overwrite(changed, Fit::Cut);
        }
        // Look-ups by the fields of every tag.
        plan.checkQueries = true;
        for (const TableDef& t : db.tables) {
            for (const TagDef& tag : t.tags) {
                plan.where = "look-up on tag " + tag.name + " of " + t.name;
                // The keys grow by one part for each look-up, so a tag on (a, b) is tried with a
                // alone and then with a and b; the index must serve each leading part.
                LookupKeys keys;
                for (const KeyPart& p : tag.key) {
                    keys.emplace_back(p.field, sampleOf(*findField(t, p.field)));
                    const LookupResult r =
                        lookupFieldResult(plan, nullptr, t.name, keys, t.fields.front().name);
                    // Finding no row is fine, as the sample values need not exist; only a look-up
                    // that could not be carried out counts.
                    EXPECT_NE(r.status, LookupStatus::Failed) << r.error;
                }
            }
        }
        // Off again before the next database, whose parent views are requeried through this
        // connection.
        plan.checkQueries = false;
    }
    // Lower bounds, so the test cannot pass merely because the loops found few definitions or the
    // statements bypassed the check.
    EXPECT_GT(views, 20);
    EXPECT_GT(plan.checked, 300);
    for (const Fault& f : faults)
        ADD_FAILURE() << f.where << ": " << f.sql << "\n" << f.why;
}

INSTANTIATE_TEST_SUITE_P(Engines, Plans, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const auto& info) {
                             return info.param == Engine::Sqlite ? "Sqlite" : "Postgres";
                         });

} // namespace
