// The structure update over the four databases of a real store in a temporary working
// folder: every database is replaced or none is, whichever of them breaks off.
#include "core/globals.h"
#include "core/msgbox.h"
#include "database/databases.h"
#include "maintenance/maintenance_runs.h"
#include "platform/db/connection.h"
#include "platform/db/locks.h"
#include "platform/db/postgres_engine.h"
#include "platform/db/session.h"
#include "support/store.h"

#include <gtest/gtest.h>

using namespace memberpos;

namespace {

// Breaks off the rebuild of the n-th database (the status text each database's rebuild
// starts with), as a full disk or a lost connection would at that point.
class FailingAtDatabase final : public db::StatusSink {
public:
    explicit FailingAtDatabase(int n) : n_(n) {}
    void displayStatus(const std::string& text) override
    {
        if (text == "Creating database..." && ++seen_ == n_)
            throw db::DbError(db::DbError::Kind::Other, "the disk is full");
    }

private:
    int n_;
    int seen_ = 0;
};

struct Store : test::TestStore {
    core::ScopedScriptedMessages messages;

    explicit Store(db::Engine engine) : TestStore(engine, "su")
    {
        copiesBeside = {"bak_"};
        startWith([](db::Connection& c) { database::ensureDatabases(c); });
        db::locksFor(*conn);
    }
    ~Store() { db::releaseLocksFor(*conn); }
    std::string at(const char* database, const char* table) const
    {
        return conn->dialect().qualifiedName(database, table);
    }
    std::int64_t count(const std::string& table)
    {
        return db::asInt(*conn->scalar("SELECT count(*) FROM " + table));
    }
    maintenance::RunOutcome update(db::StatusSink& status, const QString& text)
    {
        maintenance::MaintenanceRunner runner(*conn, db::locksFor(*conn), status, work.path());
        return runner.structureUpdate(text);
    }
};

// The store as an earlier version left it: `ctm` (ST) in an older layout, no `lovecode`
// (MP) yet, rows in every database.
void makeOlderStructure(Store& s)
{
    const std::string ctm = s.at("st", "ctm");
    s.conn->exec("DROP TABLE " + ctm);
    s.conn->exec("CREATE TABLE " + ctm +
                 " (ctmno TEXT NOT NULL DEFAULT '', ctmname TEXT NOT NULL DEFAULT '', oldnote "
                 "TEXT NOT NULL DEFAULT '')");
    s.conn->exec("INSERT INTO " + ctm + " VALUES ('C1', '王小明', 'x')");
    s.conn->exec("DROP TABLE " + s.at("mp", "lovecode"));
    s.conn->exec("INSERT INTO goods (goodno) VALUES ('G1')");
    s.conn->exec("INSERT INTO company (titleno, titlename) VALUES ('01', '總店')");
    s.conn->exec("INSERT INTO vipcnast (vipno, ctmno) VALUES ('V1', 'C1')");
    s.conn->exec("INSERT INTO cash (tradeno) VALUES ('K1')");
}

class StructureUpdate : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
    }
};

TEST_P(StructureUpdate, AFailureInALaterDatabaseLeavesEveryDatabaseAsItWas)
{
    // The third (MP) and the fourth (OI) of ST, GA, MP, OI.
    for (int failing : {3, 4}) {
        SCOPED_TRACE(failing);
        Store s(GetParam());
        makeOlderStructure(s);

        FailingAtDatabase broken(failing);
        EXPECT_EQ(s.update(broken, QStringLiteral("BAK\\")), maintenance::RunOutcome::Failed);
        const QString said = s.messages->last().text;
        EXPECT_TRUE(said.contains(QStringLiteral("所有資料庫均未變更"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("the disk is full"))) << said.toStdString();

        // ST and GA, done before the break, are in their old structure with their rows,
        // as MP is.
        EXPECT_EQ(db::asText(*s.conn->scalar("SELECT oldnote FROM " + s.at("st", "ctm"))), "x");
        EXPECT_EQ(s.count(s.at("st", "goods")), 1);
        EXPECT_EQ(s.count(s.at("ga", "company")), 1);
        EXPECT_FALSE(s.conn->tableExists("lovecode"));
        EXPECT_EQ(s.count(s.at("mp", "vipcnast")), 1);
        EXPECT_EQ(s.count(s.at("oi", "cash")), 1);

        // Run again without the break, the update replaces all four.
        EXPECT_EQ(s.update(db::discardStatus(), QStringLiteral("BAK\\")),
                  maintenance::RunOutcome::Completed);
        EXPECT_THROW(s.conn->query("SELECT oldnote FROM " + s.at("st", "ctm")), db::DbError);
        EXPECT_EQ(db::asText(*s.conn->scalar("SELECT ctmname FROM " + s.at("st", "ctm"))),
                  "王小明");
        EXPECT_TRUE(s.conn->tableExists("lovecode"));
        EXPECT_EQ(s.count(s.at("ga", "company")), 1);
        EXPECT_EQ(s.count(s.at("oi", "cash")), 1);
    }
}

TEST_P(StructureUpdate, ARebuildToEmptyThatBreaksOffEmptiesNoDatabase)
{
    Store s(GetParam());
    makeOlderStructure(s);
    FailingAtDatabase broken(4);
    EXPECT_EQ(s.update(broken, QStringLiteral("NEW")), maintenance::RunOutcome::Failed);
    EXPECT_EQ(s.count(s.at("st", "goods")), 1);
    EXPECT_EQ(s.count(s.at("mp", "vipcnast")), 1);
    EXPECT_EQ(db::asText(*s.conn->scalar("SELECT oldnote FROM " + s.at("st", "ctm"))), "x");
}

INSTANTIATE_TEST_SUITE_P(Stores, StructureUpdate,
                         ::testing::Values(db::Engine::Sqlite, db::Engine::Postgres),
                         [](const auto& info) {
                             return info.param == db::Engine::Sqlite ? "Sqlite" : "Postgres";
                         });

} // namespace
