// The tiles' own database `tl` in the store's upkeep: the maintenance runs reindex, pack,
// back up and rebuild it as they do the four, refuse while another workstation has it
// open, and a test store leaves none of its schemas behind on the server.
#include "core/msgbox.h"
#include "database/databases.h"
#include "database/library_databases.h"
#include "maintenance/maintenance_runs.h"
#include "platform/db/connection.h"
#include "platform/db/locks.h"
#include "support/other_station.h"
#include "support/store.h"
#include "tiles/tilehost.h"
#include "tiles/tl_database.h"

#include <QFile>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

using namespace memberpos;

namespace {

// The status texts of a run.
class Recorded final : public db::StatusSink {
public:
    void displayStatus(const std::string& text) override { texts.push_back(text); }
    // Matches by substring, so a bare table name such as GOODSEXT is found inside a longer status
    // line.
    bool saw(const std::string& part) const
    {
        for (const std::string& t : texts)
            if (t.find(part) != std::string::npos)
                return true;
        return false;
    }
    std::vector<std::string> texts;
};

// The four databases and `tl`, with goods extensions in an older layout (no `unitp`).
struct Shop : test::TestStore {
    core::ScopedScriptedMessages messages;

    // The order matters: the four databases first, then the tiles' registration and `tl` itself,
    // and only then the swap of goodsext, which needs the table to exist before it can be dropped.
    explicit Shop(db::Engine engine) : TestStore(engine, "tm")
    {
        copiesBeside = {"bak_"};
        startWith([](db::Connection& c) { database::ensureDatabases(c); });
        db::locksFor(*conn);
        tiles::registerTilesForms(); // the program's start-up: `tl` known to the runs
        tiles::ensureTilesDatabase(*conn);
        const std::string ext = conn->dialect().qualifiedName("tl", "goodsext");
        conn->exec("DROP TABLE " + ext);
        // Only goodno and zmark: the missing unitp gives the structure update a column to add, and
        // the differing zmark values of G1 and G2 show whether each row gets its own value back.
        conn->exec("CREATE TABLE " + ext +
                   " (goodno TEXT NOT NULL DEFAULT '', zmark INTEGER NOT NULL DEFAULT 0)");
        conn->exec("INSERT INTO " + ext + " VALUES ('G1', 1), ('G2', 0)");
    }
    // This body runs before the TestStore base is destroyed, so the connection whose locks are
    // released is still alive here.
    ~Shop() { db::releaseLocksFor(*conn); }

    // An empty text asks for the plain run, ZAP for the emptying one. `total` may be null;
    // otherwise each progress report overwrites it, so it ends with the last total reported.
    maintenance::RunOutcome maintain(Recorded& status, const QString& text, int* total = nullptr)
    {
        maintenance::MaintenanceRunner runner(*conn, db::locksFor(*conn), status, work.path());
        runner.onProgress = [total](int, int all) {
            if (total)
                *total = all;
        };
        return runner.maintain(text);
    }
    maintenance::RunOutcome update(Recorded& status, const QString& text)
    {
        maintenance::MaintenanceRunner runner(*conn, db::locksFor(*conn), status, work.path());
        return runner.structureUpdate(text);
    }
    std::int64_t count(const char* table)
    {
        return db::asInt(*conn->scalar(std::string("SELECT count(*) FROM ") + table));
    }
};

class TilesUpkeep : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
    }
};

TEST_P(TilesUpkeep, TheRunListsEndWithEveryTableOfTheTilesDatabase)
{
    tiles::registerTilesForms();
    tiles::registerTilesForms(); // registered once, however often the screens are
    const auto lists = maintenance::maintenanceRunLists();
    // Exactly one list more than the fixed ones, although registration ran twice above; a second
    // entry for `tl` would make it two.
    ASSERT_EQ(lists.size(), maintenance::maintenanceLists().size() + 1);
    EXPECT_EQ(lists.back().database, "tl");
    ASSERT_EQ(lists.back().tables.size(), tiles::tlDatabase().tables.size());
    EXPECT_EQ(lists.back().tables.front(), "GOODSEXT");
}

TEST_P(TilesUpkeep, MaintainReindexesAndPacksTheTilesDatabaseAndKeepsItsRows)
{
    Shop shop(GetParam());
    Recorded status;
    int total = 0;
    EXPECT_EQ(shop.maintain(status, QString()), maintenance::RunOutcome::Completed);
    EXPECT_EQ(shop.messages->last().text, QStringLiteral("資料索引完成"));
    EXPECT_TRUE(status.saw("GOODSEXT"));
    EXPECT_TRUE(status.saw("RENTITEM"));
    EXPECT_EQ(shop.count("goodsext"), 2);

    // ZAP empties it with the others, after the backup that holds its rows.
    Recorded zap;
    EXPECT_EQ(shop.maintain(zap, QStringLiteral("ZAP"), &total),
              maintenance::RunOutcome::Completed);
    // Each table of `tl` adds one to the progress total. Taking the count from the definition
    // keeps this true when a table is added there.
    EXPECT_EQ(total, 50 + int(tiles::tlDatabase().tables.size()));
    EXPECT_EQ(shop.count("goodsext"), 0);
    // The backup lies in a file of its own under SQLite and in a separate schema under PostgreSQL.
    // There the copy still has 2 rows while the live table has 0, which shows that it was taken
    // before the emptying.
    if (GetParam() == db::Engine::Sqlite) {
        EXPECT_TRUE(QFile::exists(shop.work.file("bak/tl.db")));
    } else {
        const std::string copy =
            shop.conn->dialect().quoteIdent(shop.config.schemaPrefix + "bak_tl") + ".goodsext";
        EXPECT_EQ(db::asInt(*shop.conn->scalar("SELECT count(*) FROM " + copy)), 2);
    }
}

TEST_P(TilesUpkeep, StructureUpdateRebuildsTheTilesDatabaseAndPoursItsRowsBack)
{
    Shop shop(GetParam());
    Recorded status;
    EXPECT_EQ(shop.update(status, QStringLiteral("BAK\\")), maintenance::RunOutcome::Completed);
    EXPECT_EQ(shop.messages->last().text, QStringLiteral("資料結構更新完成"));
    // The new column is there with its empty value, the old rows poured back.
    EXPECT_EQ(shop.column("SELECT goodno || '/' || unitp FROM goodsext ORDER BY goodno"),
              (std::vector<std::string>{"G1/", "G2/"}));
    EXPECT_EQ(shop.column("SELECT zmark FROM goodsext ORDER BY goodno"),
              (std::vector<std::string>{"1", "0"}));

    // NEW rebuilds it empty with the four.
    Recorded again;
    EXPECT_EQ(shop.update(again, QStringLiteral("NEW")), maintenance::RunOutcome::Rebuilt);
    EXPECT_EQ(shop.count("goodsext"), 0);
    EXPECT_TRUE(shop.conn->tableExists("rentitem"));
}

TEST_P(TilesUpkeep, RunsAreRefusedWhileAnotherWorkstationHasTheTilesDatabaseOpen)
{
    Shop shop(GetParam());
    test::OtherStation station(shop.config, "tl");
    ASSERT_TRUE(station.holds());
    for (const char* text : {"", "BAK\\"}) {
        SCOPED_TRACE(text);
        Recorded status;
        // The empty text picks the maintenance run, the other the structure update, so both kinds
        // are tried against the same hold.
        const auto outcome = *text ? shop.update(status, QString::fromLatin1(text))
                                   : shop.maintain(status, QString());
        EXPECT_EQ(outcome, maintenance::RunOutcome::Refused);
        EXPECT_EQ(shop.messages->last().text,
                  QStringLiteral("資料庫:TL使用中,請離線後,確認無使用者正在使用"));
        EXPECT_FALSE(shop.column("SELECT zmark FROM goodsext").empty());
    }
}

TEST_P(TilesUpkeep, ATilesHostHoldsItsDatabaseInSharedUse)
{
    Shop shop(GetParam());
    // This process has `tl` open: another workstation cannot take it for itself.
    auto other = db::makeLockManager(shop.config);
    if (GetParam() == db::Engine::Sqlite) {
        // Byte-range locks are the process's own: the check runs in a child.
        const pid_t pid = ::fork();
        if (pid == 0) {
            // The child makes its own manager and reports through its exit code: 1 if it got the
            // exclusive use, 0 if it was denied. _exit skips destructors and exit handlers, so the
            // child does not tear down the store the parent still uses.
            auto m = db::makeLockManager(shop.config);
            ::_exit(m->tryUse("tl", db::UseMode::Exclusive) ? 1 : 0);
        }
        // Starting at -1 makes a failed wait show up: its exit status reads as 255, not the
        // expected 0.
        int status = -1;
        ::waitpid(pid, &status, 0);
        EXPECT_EQ(WEXITSTATUS(status), 0);
    } else {
        EXPECT_FALSE(other->tryUse("tl", db::UseMode::Exclusive));
    }
}

TEST(TilesStoreDrop, ATestStoreLeavesNoSchemaOfItsPrefixOnTheServer)
{
    MEMBERPOS_REQUIRE_PG();
    // Kept outside the block because the store, and its configuration with it, is gone at the
    // closing brace; that destruction is what the test checks.
    std::string prefix;
    {
        test::TestStore store(db::Engine::Postgres, "td");
        store.start({});
        tiles::ensureTilesDatabase(*store.conn);
        prefix = store.config.schemaPrefix;
        ASSERT_TRUE(store.conn->tableExists("goodsext"));
    }
    test::TestStore probe(db::Engine::Postgres, "tp");
    probe.start({});
    // strpos = 1 means that the name starts with the prefix. LIKE would take an underscore in the
    // prefix as a wildcard and could count other stores' schemas.
    EXPECT_EQ(db::asInt(*probe.conn->scalar(
                  "SELECT count(*) FROM pg_namespace WHERE strpos(nspname::text, ?) = 1",
                  {db::Value{prefix}})),
              0);
}

INSTANTIATE_TEST_SUITE_P(Stores, TilesUpkeep,
                         ::testing::Values(db::Engine::Sqlite, db::Engine::Postgres),
                         [](const auto& info) {
                             return info.param == db::Engine::Sqlite ? "Sqlite" : "Postgres";
                         });

} // namespace
