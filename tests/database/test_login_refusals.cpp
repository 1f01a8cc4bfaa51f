// The refused-login count of each account kept in the store, on both engines: a throttle
// started afresh over another connection (a restart, another workstation) goes on from
// the stored count, a good login clears it, and a store made before the table existed
// gets it. The throttle's clock is the test's, so nothing waits.
#include "core/accounts.h"
#include "database/login_refusals.h"
#include "database/sys_tables.h"
#include "support/store.h"

#include <gtest/gtest.h>

namespace memberpos::test {
namespace {

using core::LoginThrottle;

class LoginRefusals : public StoreTest {
protected:
    // A throttle as a new start of the program makes it, over its own connection.
    std::unique_ptr<LoginThrottle> start(db::Connection& c)
    {
        auto t = std::make_unique<LoginThrottle>();
        t->setClock([this] { return now; });
        t->setStore(database::loginRefusalStore(c));
        return t;
    }

    qint64 now = 1'767'000'000'000; // a wall-clock time, as the store keeps it
};

TEST_P(LoginRefusals, ARestartKeepsTheCountAndAGoodLoginClearsIt)
{
    {
        auto first = start(*conn);
        const qint64 waits[] = {0, 0, 1000, 2000, 4000};
        for (size_t i = 0; i < std::size(waits); ++i) {
            first->refused("C01");
            EXPECT_EQ(first->waitMs("C01"), waits[i]) << "after refusal " << i + 1;
        }
        first->refused("B02");
    }

    // Started again over a new connection: the count goes on where it stood.
    auto again = openAgain();
    auto second = start(*again);
    EXPECT_EQ(second->waitMs("C01"), 4000);
    EXPECT_EQ(second->waitMs("C01   "), 4000) << "the account as it is looked up";
    EXPECT_EQ(second->waitMs("B02"), 0);
    now += 1500;
    EXPECT_EQ(second->waitMs("C01"), 2500) << "the wait runs from the stored last refusal";
    const qint64 grown[] = {8000, 16000, 30000, 30000};
    for (size_t i = 0; i < std::size(grown); ++i) {
        second->refused("C01");
        EXPECT_EQ(start(*conn)->waitMs("C01"), grown[i]) << "the first connection sees it too";
    }
    EXPECT_EQ(columnTexts(*conn, "SELECT logno FROM loginrefusal ORDER BY logno"),
              (std::vector<std::string>{"B02", "C01"}));

    // A good login clears the account's count, for every later start.
    second->accepted("C01");
    EXPECT_EQ(start(*conn)->waitMs("C01"), 0);
    EXPECT_EQ(columnTexts(*conn, "SELECT logno FROM loginrefusal"),
              std::vector<std::string>{"B02"});
    auto third = start(*conn);
    for (int i = 0; i < 3; ++i)
        third->refused("C01");
    EXPECT_EQ(third->waitMs("C01"), 1000) << "the count started again from nothing";

    // A quiet quarter of an hour forgets a stored count too.
    now += LoginThrottle::kForgetAfterMs;
    EXPECT_EQ(start(*conn)->waitMs("C01"), 0);
    third->refused("C01");
    EXPECT_EQ(start(*conn)->waitMs("C01"), 0);
}

// A store whose `sys` was made by an earlier version, without the table: the first
// refusal makes it, and nothing else of `sys` changes.
TEST_P(LoginRefusals, AnEarlierStoreGetsTheTable)
{
    database::ensureSysTables(*conn);
    conn->exec("INSERT INTO cloudoutbox (outboxkey, kind) VALUES ('K1', 'points')");
    conn->exec("DROP TABLE loginrefusal");
    ASSERT_FALSE(conn->tableExists("loginrefusal"));

    auto again = openAgain();
    auto t = start(*again);
    EXPECT_EQ(t->waitMs("C01"), 0);
    for (int i = 0; i < 4; ++i)
        t->refused("C01");
    EXPECT_EQ(start(*conn)->waitMs("C01"), 2000);
    EXPECT_EQ(columnTexts(*conn, "SELECT outboxkey FROM cloudoutbox"),
              std::vector<std::string>{"K1"});
}

MEMBERPOS_BOTH_ENGINES(LoginRefusals);

} // namespace
} // namespace memberpos::test
