// The shared store when its server restarts: the data connection and the lock connection
// come back at the next request outside a transaction, a transaction cut off by the drop
// fails, and locks that went with the old session are reported rather than pretended.
// Each test runs a PostgreSQL server of its own, so stopping it disturbs no other test.
#include "platform/db/connection.h"
#include "platform/db/locks.h"
#include "support/private_server.h"
#include "support/testsupport.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <pwd.h>
#include <unistd.h>

using namespace memberpos::db;
using memberpos::test::PrivateServer;
using memberpos::test::serverBinaries;

namespace {

class ReconnectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string bin = serverBinaries();
        if (bin.empty()) {
            if (memberpos::test::serverRequired())
                FAIL() << "the PostgreSQL server programs are not installed";
            GTEST_SKIP() << "the PostgreSQL server programs are not installed";
        }
        server_ = std::make_unique<PrivateServer>(bin);
        ASSERT_TRUE(server_->ready()) << server_->log();
        config_ = server_->config();
    }

    void restart()
    {
        ASSERT_TRUE(server_->stop()) << server_->log();
        ASSERT_TRUE(server_->start()) << server_->log();
    }

    std::unique_ptr<PrivateServer> server_;
    StoreConfig config_;
};

// The DbError kind a request ends with; Other when it succeeds.
std::optional<DbError::Kind> failure(const std::function<void()>& request)
{
    try {
        request();
    } catch (const DbError& e) {
        return e.kind();
    }
    return std::nullopt;
}

std::int64_t count(Connection& c, const std::string& where = "TRUE")
{
    return asInt(*c.scalar("SELECT count(*) FROM goods WHERE " + where));
}

TEST_F(ReconnectTest, StatementsRunAgainOnceTheServerIsBack)
{
    auto conn = openStore(config_);
    conn->exec("CREATE TABLE goods (goodno text NOT NULL, qty bigint NOT NULL)");
    auto insert = conn->prepare("INSERT INTO goods VALUES (?, ?)");
    insert->exec({std::string("A"), std::int64_t{1}});

    // A restart between two statements: the next one simply runs, the statement prepared
    // before it included, and unqualified names still find their schema.
    ASSERT_NO_FATAL_FAILURE(restart());
    EXPECT_NO_THROW(insert->exec({std::string("B"), std::int64_t{2}}));
    EXPECT_EQ(count(*conn), 2);

    // While the server is down every statement says the store cannot be reached.
    ASSERT_TRUE(server_->stop()) << server_->log();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(failure([&] { count(*conn); }), DbError::Kind::Connection) << i;
    EXPECT_EQ(failure([&] {
                  insert->exec({std::string("X"), std::int64_t{9}});
              }),
              DbError::Kind::Connection);
    EXPECT_EQ(failure([&] { conn->begin(); }), DbError::Kind::Connection);
    EXPECT_EQ(conn->transactionDepth(), 0);

    ASSERT_TRUE(server_->start()) << server_->log();
    EXPECT_NO_THROW(insert->exec({std::string("C"), std::int64_t{3}}));
    EXPECT_EQ(count(*conn), 3);
    EXPECT_EQ(count(*conn, "goodno = 'X'"), 0);
}

TEST_F(ReconnectTest, ATransactionCutOffByARestartFailsAndStoresNothing)
{
    // Without or with a statement of the transaction after the restart.
    for (const bool statementAfter : {false, true}) {
        SCOPED_TRACE(statementAfter ? "statement after the restart" : "commit after the restart");
        auto conn = openStore(config_);
        conn->exec("CREATE TABLE IF NOT EXISTS goods (goodno text NOT NULL, qty bigint NOT NULL)");
        std::optional<DbError::Kind> commitFailure;
        {
            Transaction t(*conn);
            conn->exec("INSERT INTO goods VALUES (?, ?)", {std::string("T"), std::int64_t{1}});
            ASSERT_NO_FATAL_FAILURE(restart());
            if (statementAfter) {
                EXPECT_EQ(failure([&] {
                              conn->exec("INSERT INTO goods VALUES (?, ?)",
                                         {std::string("U"), std::int64_t{2}});
                          }),
                          DbError::Kind::Connection);
            }
            commitFailure = failure([&] { t.commit(); });
        }
        EXPECT_EQ(commitFailure, DbError::Kind::Connection);
        EXPECT_EQ(conn->transactionDepth(), 0);
        // The next statement after the transaction reconnects; nothing of it was kept.
        EXPECT_EQ(count(*conn, "goodno IN ('T', 'U')"), 0);
        Transaction again(*conn);
        conn->exec("INSERT INTO goods VALUES (?, ?)", {std::string("V"), std::int64_t{3}});
        EXPECT_NO_THROW(again.commit());
        EXPECT_EQ(count(*conn, "goodno = 'V'"), statementAfter ? 2 : 1);
    }
}

TEST_F(ReconnectTest, LocksComeBackAndLostOnesAreReportedOnce)
{
    auto mine = makeLockManager(config_);
    auto other = makeLockManager(config_);
    ASSERT_TRUE(mine->tryUse("st", UseMode::Shared));
    ASSERT_TRUE(mine->tryUse("ga", UseMode::Exclusive));

    // Each lost lock and the request that must report it; the same request afterwards
    // works on the new session.
    struct Case {
        const char* table;
        bool file;
        std::function<bool(LockManager&)> request;
    };
    const std::vector<Case> cases = {
        {"relock", false, [](LockManager& m) { return m.tryLockRecord("relock", 5); }},
        {"unlockrec", false,
         [](LockManager& m) {
             m.unlockRecord("unlockrec", 5);
             return true;
         }},
        {"refile", true, [](LockManager& m) { return m.tryLockFile("refile"); }},
        {"unlockfile", true,
         [](LockManager& m) {
             m.unlockFile("unlockfile");
             return true;
         }},
        {"unlocktab", false,
         [](LockManager& m) {
             m.unlockTable("unlocktab");
             return true;
         }},
    };
    for (const Case& c : cases)
        ASSERT_TRUE(c.file ? mine->tryLockFile(c.table) : mine->tryLockRecord(c.table, 5));

    ASSERT_NO_FATAL_FAILURE(restart());

    // The lock connection is back: a new lock is held on the server, so another holder
    // (itself reconnecting) is refused it.
    ASSERT_TRUE(mine->tryLockRecord("fresh", 7));
    EXPECT_FALSE(other->tryLockRecord("fresh", 7));
    EXPECT_TRUE(other->tryLockRecord("fresh", 8));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        EXPECT_FALSE(mine->holdsRecord(c.table, 5));
        EXPECT_FALSE(mine->holdsFile(c.table));
        // Nobody holds the lost lock any more: another workstation may take it.
        if (!c.file) {
            EXPECT_TRUE(other->tryLockRecord(c.table, 6));
            other->unlockRecord(c.table, 6);
        }
        bool result = false;
        EXPECT_EQ(failure([&] { result = c.request(*mine); }), DbError::Kind::Connection);
        EXPECT_EQ(failure([&] { result = c.request(*mine); }), std::nullopt);
        EXPECT_TRUE(result);
    }

    // Shared use is taken again at once; exclusive use that went is reported.
    EXPECT_EQ(mine->use("st"), UseMode::Shared);
    EXPECT_FALSE(other->tryUse("st", UseMode::Exclusive));
    EXPECT_EQ(failure([&] { mine->tryUse("ga", UseMode::Exclusive); }), DbError::Kind::Connection);
    EXPECT_EQ(mine->use("ga"), UseMode::Shared);
    EXPECT_TRUE(mine->tryUse("ga", UseMode::Exclusive));
    EXPECT_FALSE(other->tryUse("ga", UseMode::Shared));

    // While the server is down a lock request says so rather than answering.
    ASSERT_TRUE(server_->stop()) << server_->log();
    EXPECT_EQ(failure([&] { mine->tryLockRecord("fresh", 9); }), DbError::Kind::Connection);
    EXPECT_FALSE(mine->holdsRecord("fresh", 7));
    ASSERT_TRUE(server_->start()) << server_->log();
    EXPECT_TRUE(mine->tryLockRecord("fresh", 9));
    EXPECT_EQ(failure([&] { mine->unlockRecord("fresh", 7); }), DbError::Kind::Connection);
}

TEST_F(ReconnectTest, AReleaseThatMissedTheServerLeavesNoLostLockForTheNextHolder)
{
    // A save held the counter's file lock (and a form a record lock) when the server went;
    // their releases cannot reach it. The next save, once the server is back, has written
    // nothing under the old locks: it takes them again instead of being told of a loss.
    auto mine = makeLockManager(config_);
    auto other = makeLockManager(config_);
    ASSERT_TRUE(mine->tryLockFile("seqno"));
    ASSERT_TRUE(mine->tryLockRecord("ctm", 3));
    ASSERT_TRUE(mine->tryLockRecord("goods", 4));
    ASSERT_TRUE(server_->stop()) << server_->log();
    EXPECT_EQ(failure([&] { mine->unlockFile("seqno"); }), DbError::Kind::Connection);
    EXPECT_EQ(failure([&] { mine->unlockRecord("ctm", 3); }), DbError::Kind::Connection);
    EXPECT_EQ(failure([&] { mine->unlockTable("goods"); }), DbError::Kind::Connection);
    ASSERT_TRUE(server_->start()) << server_->log();

    bool taken = false;
    EXPECT_EQ(failure([&] { taken = mine->tryLockFile("seqno"); }), std::nullopt);
    EXPECT_TRUE(taken);
    EXPECT_FALSE(other->tryLockFile("seqno")) << "held on the new session";
    EXPECT_EQ(failure([&] { taken = mine->tryLockRecord("ctm", 3); }), std::nullopt);
    EXPECT_TRUE(taken);
    EXPECT_EQ(failure([&] { taken = mine->tryLockRecord("goods", 4); }), std::nullopt);
    EXPECT_TRUE(taken);
    EXPECT_FALSE(other->tryLockRecord("goods", 4));
    EXPECT_NO_THROW(mine->unlockAll());
    EXPECT_TRUE(other->tryLockFile("seqno"));
}

} // namespace
