// Two workstations as two real processes: both read the same card, the parent commits
// first, then the child commits. A change to a field the parent changed too is an update
// conflict and overwrites nothing; changes to different fields both stand.
#include "view_fixture.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using namespace memberpos::db;
using memberpos::test::ViewStoreTest;
using memberpos::text::Decimal;

namespace {

// The child hands its result over as its exit status, since after a fork the two processes share
// no variables. No value is 0, so an ordinary successful exit can't pass for one of them.
enum ChildResult { Stored = 10, ConflictKeptBuffer = 11, ConflictLostBuffer = 12, Failed = 13 };

class TwoWorkstations : public ViewStoreTest {};

TEST_P(TwoWorkstations, LaterCommitOfTheSameFieldIsAConflict)
{
    struct Case {
        const char* what;
        const char* parentField;
        const char* childField;
        int expected;
        const char* points; // stored afterwards
        const char* memo;
    } cases[] = {
        {"same field", "pointqty", "pointqty", ConflictKeptBuffer, "200", "old"},
        {"memo counts like any field", "memo", "memo", ConflictKeptBuffer, "100", "parent"},
        {"different fields", "pointqty", "memo", Stored, "200", "child"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        conn->exec("DELETE FROM card");
        conn->exec("INSERT INTO card (vipno, pointqty, memo) VALUES ('V1', 100, 'old')");
        // The value follows from field and writer: pointqty becomes 200 for the parent and 50 for
        // the child, memo becomes the writer's own name. So the stored row shows who wrote last.
        const auto newValue = [](const char* field, const char* who) -> Value {
            if (std::string(field) == "pointqty")
                return *Decimal::parse(std::string(who) == "parent" ? "200" : "50");
            return std::string(who);
        };

        int toChild[2], toParent[2];
        ASSERT_EQ(pipe(toChild), 0);
        ASSERT_EQ(pipe(toParent), 0);
        // The parent reads before the fork and the child before it sends 'R', so both buffers
        // start from 100 and 'old' whatever the scheduling.
        View mine(*conn, "card_uv");
        mine.requery();
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int result = Failed;
            try {
                auto own = open();
                View card(*own, "card_uv");
                card.requery();
                char b = 'R';
                // 'R' reports that the card has been read; the child then blocks until the
                // parent's 'C' says that its commit is done. Without this wait the child could
                // commit first and meet no conflict.
                if (write(toParent[1], &b, 1) != 1 || read(toChild[0], &b, 1) != 1)
                    _exit(Failed);
                const Value mineValue = newValue(c.childField, "child");
                card.setValue(c.childField, mineValue);
                try {
                    card.commit();
                    result = Stored;
                } catch (const DbError& e) {
                    // A conflict alone is not enough: the view must still be marked modified and
                    // still hold the child's value, so that the user's input is not lost.
                    if (e.kind() == DbError::Kind::Conflict)
                        result = card.modified() && card.value(c.childField) == mineValue
                                     ? ConflictKeptBuffer
                                     : ConflictLostBuffer;
                }
            } catch (...) {
                result = Failed;
            }
            // _exit skips destructors and the test runner's own ending, so the child doesn't shut
            // down the connection it inherited from the parent.
            _exit(result);
        }
        char b = 0;
        ASSERT_EQ(read(toParent[0], &b, 1), 1); // the child has read the card
        mine.setValue(c.parentField, newValue(c.parentField, "parent"));
        EXPECT_EQ(mine.commit(), 1);
        b = 'C';
        ASSERT_EQ(write(toChild[1], &b, 1), 1);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]})
            close(fd);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.expected);
        // In the first case the child's 50 must appear nowhere: 200 stays in pointqty and 'old' in
        // memo. In the last case both writes are found, 200 and 'child'.
        EXPECT_EQ(column("SELECT pointqty FROM card"), (std::vector<std::string>{c.points}));
        EXPECT_EQ(column("SELECT memo FROM card"), (std::vector<std::string>{c.memo}));
    }
}

MEMBERPOS_VIEWS_ON_BOTH_ENGINES(TwoWorkstations);

} // namespace
