// The commit of a save whose answer was lost with the connection, on both engines: the
// save's mark is looked up and answers for it, stored or not.
#include "database/sys_tables.h"
#include "ledger/savecheck.h"
#include "platform/db/view.h"
#include "support/failing_connection.h"
#include "support/store.h"

#include <gtest/gtest.h>

namespace memberpos::test {
namespace {

using Lost = FailingConnection::LostCommit;

class SaveCheck : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // A skip raised in the base SetUp ends that function alone, so this one has to return by
        // itself before it uses the connection.
        if (IsSkipped())
            return;
        database::ensureSysTables(*conn);
        conn->exec("CREATE TABLE note (n INTEGER)");
    }
    std::int64_t notes() { return db::asInt(*conn->scalar("SELECT count(*) FROM note")); }
};

TEST_P(SaveCheck, ALostCommitIsAnsweredByTheStore)
{
    // The wrapper loses commits on demand, while notes() reads through the plain connection and
    // sees what the store really holds.
    FailingConnection f(*conn);
    struct Case {
        Lost lost;
        bool stored;
    };
    for (const Case k :
         {Case{Lost::No, true}, Case{Lost::Stored, true}, Case{Lost::NotStored, false}}) {
        SCOPED_TRACE(int(k.lost));
        // Rows add up over the cases, so each one is measured against its own start: 0 to 1, 1 to
        // 2, then 2 stays 2.
        const std::int64_t before = notes();
        f.loseCommit = k.lost;
        bool threw = false;
        {
            // The save lives in its own block so that it has ended, after a throw too, before the
            // rows and the transaction depth are checked.
            db::SaveTransaction save(f);
            f.exec("INSERT INTO note (n) VALUES (1)", {});
            try {
                ledger::commitChecked(save);
            } catch (const db::CommitUnknown&) {
                threw = true;
            }
        }
        EXPECT_EQ(threw, !k.stored);
        EXPECT_EQ(notes(), before + (k.stored ? 1 : 0));
        EXPECT_EQ(conn->transactionDepth(), 0);
    }
    // A plain transaction the same way.
    f.loseCommit = Lost::Stored;
    {
        db::Transaction t(f);
        f.exec("INSERT INTO note (n) VALUES (2)", {});
        EXPECT_NO_THROW(ledger::commitChecked(f, t));
    }
    EXPECT_EQ(db::asInt(*conn->scalar("SELECT count(*) FROM note WHERE n = 2")), 1);
    // One mark per workstation run, replaced by each save.
    EXPECT_EQ(db::asInt(*conn->scalar("SELECT count(*) FROM savetoken")), 1);
}

TEST_P(SaveCheck, AStoreThatDoesNotComeBackCannotTell)
{
    // The wait is a setting shared by the process: it is cut short so the test need not sit out
    // the full time, and put back before the first assertion that could leave the test.
    ledger::setCommitLookupWait(std::chrono::milliseconds(200));
    FailingConnection f(*conn);
    f.loseCommit = Lost::Stored;
    std::optional<ledger::SaveToken> token;
    {
        db::SaveTransaction save(f);
        f.exec("INSERT INTO note (n) VALUES (3)", {});
        // Reads fail from here on, after the insert, so the commit is lost and the lookup of its
        // mark fails too.
        f.failReads = true;
        f.failure = db::DbError::Kind::Connection;
        try {
            ledger::commitChecked(save);
        } catch (const ledger::SaveUnconfirmed& e) {
            token = e.token;
        }
    }
    ledger::setCommitLookupWait(std::chrono::milliseconds(20000));
    ASSERT_TRUE(token) << "neither stored nor failed";
    f.failReads = false;
    // The token outlives the save, so the question can be asked again later; here the row had been
    // stored.
    EXPECT_TRUE(ledger::saveStored(f, *token)) << "looked up once the store is back";
}

MEMBERPOS_BOTH_ENGINES(SaveCheck);

} // namespace
} // namespace memberpos::test
