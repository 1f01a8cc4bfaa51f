// Locks between workstations on both stores: which requests exclude each other, what a
// holder keeps when it lets part of its locks go, and that a dead holder leaves nothing.
#include "platform/db/locks.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace memberpos::db;
using memberpos::test::TempWorkdir;

namespace {

// Runs the same lock tests against SQLite and PostgreSQL, with the store chosen by the test
// parameter. The fixture prepares one configuration, and managers made from it compete like
// separate workstations although they live in one process. Where a holder has to die or close,
// ChildHolder puts a manager in a forked process and steers it through pipes. Tests that wait for
// such a lock to come free poll with grantedSoon, or go through acquireWithRetry. A last test
// outside the fixture checks the PostgreSQL login.
struct StoreParam {
    Engine engine;
    const char* name;
};

class LockTest : public ::testing::TestWithParam<StoreParam> {
protected:
    // A failure or a skip in here keeps the test body from running, so the bodies can rely on a
    // filled config_. A missing server skips the PostgreSQL half unless the environment demands
    // one.
    void SetUp() override
    {
        config_.engine = GetParam().engine;
        if (config_.engine == Engine::Postgres) {
            if (!memberpos::test::testPgConninfo()) {
                if (memberpos::test::serverRequired())
                    FAIL() << "MEMBERPOS_TEST_PG is not set";
                GTEST_SKIP() << "no PostgreSQL test server (run scripts/test)";
            }
            config_.pgConninfo = *memberpos::test::testPgConninfo();
            // The server is shared, unlike the temporary directory of the other store, so the test
            // asks for a prefix of its own.
            config_.schemaPrefix = memberpos::test::uniqueName("lk") + "_";
        } else {
            config_.workDir = work_.stdPath();
            config_.dataDir = work_.stdPath() + "/data";
        }
    }

    // Each call makes a separate manager on the same store. Two of them contend with each other,
    // while calls on one manager count as the same holder.
    std::unique_ptr<LockManager> holder() { return makeLockManager(config_); }

    // The managers are locals of the test bodies and go before the fixture's members, so the
    // directory outlives the files they use.
    TempWorkdir work_;
    StoreConfig config_;
};

// A request of one holder, for the table of cases.
struct Request {
    enum Kind { Record, File, Shared, Exclusive } kind;
    const char* name; // table or database
    // Read for Record requests only; the other kinds leave it at 0.
    std::int64_t record = 0;
};

// Makes a single attempt without waiting; false means that another holder is in the way.
bool take(LockManager& m, const Request& r)
{
    switch (r.kind) {
    case Request::Record:
        return m.tryLockRecord(r.name, r.record);
    case Request::File:
        return m.tryLockFile(r.name);
    case Request::Shared:
        return m.tryUse(r.name, UseMode::Shared);
    case Request::Exclusive:
        return m.tryUse(r.name, UseMode::Exclusive);
    }
    return false;
}

// Also called after a refused request, where there is nothing to give back. For a table it drops
// record and file locks together.
void letGo(LockManager& m, const Request& r)
{
    if (r.kind == Request::Record || r.kind == Request::File)
        m.unlockTable(r.name);
    else
        m.tryUse(r.name, UseMode::None);
}

// A lock holder in a process of its own: it takes its locks, reports, and then waits
// for a command or for its death. Only plain system calls run in the child.
class ChildHolder {
public:
    ChildHolder(const StoreConfig& config, const std::function<bool(LockManager&)>& takeLocks)
    {
        // up carries the child's answers to the parent, down the parent's commands to the child.
        int up[2], down[2];
        if (::pipe(up) != 0 || ::pipe(down) != 0)
            throw std::runtime_error("pipe");
        // The manager is made after the fork, so its locks belong to the child alone. Create a
        // ChildHolder before any manager in the parent, or the child inherits copies of its open
        // files and connections.
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(up[0]);
            ::close(down[1]);
            // Stays 'F' when making the manager or taking the locks throws. The exception must not
            // leave this block, or the child would carry on with its own copy of the test.
            char answer = 'F';
            std::unique_ptr<LockManager> m;
            try {
                m = makeLockManager(config);
                answer = takeLocks(*m) ? 'R' : 'N';
            } catch (...) {
            }
            (void)!::write(up[1], &answer, 1);
            char c = 0;
            // read gives 0 once the parent's end of the pipe is closed, so the child also ends
            // without a 'Q'. This works because it closed its own copy of down[1].
            while (::read(down[0], &c, 1) == 1) {
                if (c == 'U' && m) {
                    m->unlockAll();
                    // Database use is given back by name, so a test that calls unlockAll after
                    // taking use of another database must add it here.
                    for (const char* db : {"st", "ga", "mp", "oi"})
                        m->tryUse(db, UseMode::None);
                    (void)!::write(up[1], "D", 1);
                } else if (c == 'Q') {
                    break;
                }
            }
            // _exit runs no destructors, so the manager has to be released by hand. It also leaves
            // unwritten the output buffers copied from the parent, which would otherwise appear
            // twice.
            m.reset(); // a clean close, as a workstation leaving the program
            ::_exit(0);
        }
        ::close(up[1]);
        ::close(down[0]);
        from_ = up[0];
        to_ = down[1];
        char c = 0;
        // Blocks until the child has tried its locks, so they are in place when the constructor
        // returns. If the child dies first, the pipe reports its end and the state is 'F'.
        state_ = ::read(from_, &c, 1) == 1 ? c : 'F';
    }
    ~ChildHolder()
    {
        // quit and killHard set pid_ to -1 after reaping the child; without that, the signal could
        // hit an unrelated process that was given the same number.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(from_);
        ::close(to_);
    }

    char state() const { return state_; } // 'R' locks held, 'N' refused, 'F' failed

    void unlockAll()
    {
        (void)!::write(to_, "U", 1);
        // Waits for the child's 'D', so the locks are free by the time this returns.
        char c = 0;
        (void)!::read(from_, &c, 1);
    }
    void quit()
    {
        (void)!::write(to_, "Q", 1);
        ::waitpid(pid_, nullptr, 0);
        // waitpid has returned by now, so the child has already closed its manager.
        pid_ = -1;
    }
    // The child gets no chance to clean up; whatever frees its locks must be the system or the
    // server.
    void killHard()
    {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int from_ = -1;
    int to_ = -1;
    char state_ = 'F';
};

// A lock of a dead holder is gone at once on the embedded store; a PostgreSQL backend
// needs a moment to notice its client is gone.
bool grantedSoon(const std::function<bool()>& attempt, Engine engine)
{
    const auto limit =
        engine == Engine::Postgres ? std::chrono::seconds(20) : std::chrono::seconds(0);
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Tried before the clock is checked, so the zero limit of the embedded store still allows
        // exactly one attempt.
        if (attempt())
            return true;
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace

TEST_P(LockTest, SecondHolderIsRefusedOrGrantedAsTheKindsSay)
{
    struct Case {
        const char* what;
        Request first;
        Request second;
        bool granted;
    };
    // Two rows are less obvious: record 900000 shows that a file lock covers record numbers
    // whatever the table holds, and "G1" with and without trailing blanks must hash to the same
    // key.
    const Case cases[] = {
        {"same record", {Request::Record, "goods", 7}, {Request::Record, "goods", 7}, false},
        {"other record", {Request::Record, "goods", 7}, {Request::Record, "goods", 8}, true},
        {"same record number, other table",
         {Request::Record, "goods", 7},
         {Request::Record, "ctm", 7},
         true},
        {"file over a record", {Request::Record, "goods", 7}, {Request::File, "goods"}, false},
        {"record under a file",
         {Request::File, "goods"},
         {Request::Record, "goods", 900000},
         false},
        {"file and file", {Request::File, "seqno"}, {Request::File, "seqno"}, false},
        {"files of two tables", {Request::File, "seqno"}, {Request::File, "oseqno"}, true},
        {"hashed key record",
         {Request::Record, "goods", recordKeyOf("G1")},
         {Request::Record, "goods", recordKeyOf("G1  ")},
         false},
        {"shared and shared use", {Request::Shared, "st"}, {Request::Shared, "st"}, true},
        {"exclusive over shared use", {Request::Shared, "st"}, {Request::Exclusive, "st"}, false},
        {"shared under exclusive use", {Request::Exclusive, "st"}, {Request::Shared, "st"}, false},
        {"exclusive use of two databases",
         {Request::Exclusive, "st"},
         {Request::Exclusive, "mp"},
         true},
        {"use does not touch table locks", {Request::Exclusive, "st"}, {Request::File, "st"}, true},
    };
    auto a = holder();
    auto b = holder();
    // Both managers serve all rows, so each row has to give back everything it took or it would
    // disturb the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(take(*a, c.first));
        EXPECT_EQ(take(*b, c.second), c.granted);
        letGo(*b, c.second);
        letGo(*a, c.first);
        // Once the first holder has let go, nothing stands in the second one's way.
        EXPECT_TRUE(take(*b, c.second));
        letGo(*b, c.second);
    }
}

TEST_P(LockTest, HolderKeepsWhatItDidNotLetGo)
{
    auto a = holder();
    auto b = holder();

    // Own record locks do not stand in the way of the own file lock, and they outlive it.
    ASSERT_TRUE(a->tryLockRecord("outp", 3));
    ASSERT_TRUE(a->tryLockRecord("outp", 10));
    // Locks are not counted: one unlock is enough however often the record was locked, and
    // heldRecords lists it once.
    ASSERT_TRUE(a->tryLockRecord("outp", 3)); // again: still held, once
    ASSERT_TRUE(a->tryLockFile("outp"));
    ASSERT_TRUE(a->tryLockRecord("outp", 5)); // under the own file lock
    // Nobody locked record 4 itself; the file lock of a covers it.
    EXPECT_FALSE(b->tryLockRecord("outp", 4));
    a->unlockFile("outp");
    // The numbers come back in ascending order, although they were locked as 3, 10, 5.
    EXPECT_EQ(a->heldRecords("outp"), (std::vector<std::int64_t>{3, 5, 10}));
    EXPECT_FALSE(b->tryLockRecord("outp", 3));
    EXPECT_FALSE(b->tryLockRecord("outp", 5));
    EXPECT_FALSE(b->tryLockRecord("outp", 10));
    EXPECT_TRUE(b->tryLockRecord("outp", 4));
    EXPECT_TRUE(b->tryLockRecord("outp", 11));
    EXPECT_FALSE(b->tryLockFile("outp"));
    // Gives back 4 and 11, which would otherwise block the file lock that a takes next.
    b->unlockTable("outp");

    // A record let go under the file lock stays covered until the file lock goes.
    a->unlockRecord("outp", 5);
    ASSERT_TRUE(a->tryLockFile("outp"));
    a->unlockRecord("outp", 10);
    // a no longer lists record 10, but its file lock still covers the whole table.
    EXPECT_FALSE(b->tryLockRecord("outp", 10));
    a->unlockFile("outp");
    EXPECT_TRUE(b->tryLockRecord("outp", 10));
    EXPECT_TRUE(b->tryLockRecord("outp", 5));
    // Record 3 was never let go, so it survives both rounds of taking and dropping the file lock.
    EXPECT_FALSE(b->tryLockRecord("outp", 3));

    // Letting go of what is not held changes nothing.
    a->unlockTable("goods");
    a->unlockRecord("outp", 99);
    a->unlockFile("outp");
    EXPECT_TRUE(a->holdsRecord("outp", 3));
    a->unlockAll();
    EXPECT_FALSE(a->holdsRecord("outp", 3));
    EXPECT_TRUE(b->tryLockRecord("outp", 3));

    // Exclusive use given back to shared keeps the database in use throughout.
    ASSERT_TRUE(a->tryUse("mp", UseMode::Exclusive));
    // Stepping down to shared must not pass through a moment without use, in which b could get
    // exclusive use.
    ASSERT_TRUE(a->tryUse("mp", UseMode::Shared));
    EXPECT_EQ(a->use("mp"), UseMode::Shared);
    EXPECT_FALSE(b->tryUse("mp", UseMode::Exclusive));
    EXPECT_TRUE(b->tryUse("mp", UseMode::Shared));
    // Going back up to exclusive is refused while b shares the database, and works once b has
    // left.
    EXPECT_FALSE(a->tryUse("mp", UseMode::Exclusive));
    ASSERT_TRUE(b->tryUse("mp", UseMode::None));
    EXPECT_TRUE(a->tryUse("mp", UseMode::Exclusive));
}

TEST_P(LockTest, NamesThatAreNoIdentifiersAndMissingRecordsAreRefused)
{
    auto a = holder();
    for (const char* bad : {"../st", "", "a/b", "goods.lck", "Goods"}) {
        SCOPED_TRACE(bad);
        // A bad name throws instead of returning false, since false means busy and would send a
        // caller into pointless retries.
        EXPECT_THROW(a->tryLockFile(bad), DbError);
        EXPECT_THROW(a->tryUse(bad, UseMode::Shared), DbError);
    }
    // Record numbers have to be positive.
    EXPECT_THROW(a->tryLockRecord("goods", 0), DbError);
    EXPECT_THROW(a->tryLockRecord("goods", -4), DbError);
}

TEST_P(LockTest, LocksOfAKilledHolderAreFree)
{
    ChildHolder child(config_, [](LockManager& m) {
        return m.tryLockRecord("goods", 42) && m.tryLockFile("seqno") &&
               m.tryUse("st", UseMode::Exclusive);
    });
    ASSERT_EQ(child.state(), 'R');
    auto a = holder();
    // These refusals prove that the child's locks reach across processes; without them the grants
    // after the kill would show nothing.
    EXPECT_FALSE(a->tryLockRecord("goods", 42));
    EXPECT_FALSE(a->tryLockFile("seqno"));
    EXPECT_FALSE(a->tryUse("st", UseMode::Shared));

    child.killHard();
    const Engine engine = config_.engine;
    EXPECT_TRUE(grantedSoon([&] { return a->tryLockRecord("goods", 42); }, engine));
    EXPECT_TRUE(grantedSoon([&] { return a->tryLockFile("seqno"); }, engine));
    EXPECT_TRUE(grantedSoon([&] { return a->tryUse("st", UseMode::Exclusive); }, engine));
}

TEST_P(LockTest, ExclusiveUseWaitsForTheOtherProcessToClose)
{
    ChildHolder child(config_, [](LockManager& m) { return m.tryUse("mp", UseMode::Shared); });
    ASSERT_EQ(child.state(), 'R');
    auto a = holder();
    EXPECT_FALSE(a->tryUse("mp", UseMode::Exclusive));
    // The child's use of mp does not restrict other databases.
    EXPECT_TRUE(a->tryUse("st", UseMode::Exclusive));

    child.quit();
    EXPECT_TRUE(grantedSoon([&] { return a->tryUse("mp", UseMode::Exclusive); }, config_.engine));
}

TEST_P(LockTest, RetryLoopEndsOnCancelOrWhenTheLockIsFreed)
{
    ChildHolder child(config_, [](LockManager& m) { return m.tryLockFile("seqno"); });
    ASSERT_EQ(child.state(), 'R');
    auto a = holder();

    std::vector<std::string> shown;
    LockWait cancel;
    cancel.attempt = std::chrono::milliseconds(30);
    // Answering false stands for the user's Cancel, which ends the loop after the first question.
    cancel.askRetry = [&](const std::string& m) {
        shown.push_back(m);
        return false;
    };
    EXPECT_FALSE(acquireWithRetry([&] { return a->tryLockFile("seqno"); }, "Rlocked", cancel));
    EXPECT_EQ(shown, std::vector<std::string>{"Rlocked"});
    // A cancelled wait must leave no lock behind.
    EXPECT_FALSE(a->holdsFile("seqno"));

    // Without a user the attempts are bounded.
    LockWait unattended;
    // With no askRetry set, unattendedAttempts is what ends the loop.
    unattended.attempt = std::chrono::milliseconds(20);
    unattended.unattendedAttempts = 3;
    int tries = 0;
    EXPECT_FALSE(acquireWithRetry(
        [&] {
            ++tries;
            return a->tryLockFile("seqno");
        },
        "Rlocked", unattended));
    // Only a lower bound, as one attempt may call the function more than once.
    EXPECT_GE(tries, 3);

    // The user answers Retry after the other workstation has let go: the lock is had.
    shown.clear();
    LockWait retry;
    retry.attempt = std::chrono::milliseconds(30);
    retry.askRetry = [&](const std::string& m) {
        shown.push_back(m);
        // Returns only after the child has confirmed, so the next attempt finds the lock free.
        child.unlockAll();
        // A stop for the failing case: if the lock never came free, the fifth question would
        // answer false and end the loop.
        return shown.size() < 5;
    };
    EXPECT_TRUE(acquireWithRetry([&] { return a->tryLockFile("seqno"); }, "Rlocked", retry));
    // One question shows that the first attempt failed and the one after the answer succeeded.
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_TRUE(a->holdsFile("seqno"));
}

INSTANTIATE_TEST_SUITE_P(Stores, LockTest,
                         ::testing::Values(StoreParam{Engine::Sqlite, "Sqlite"},
                                           StoreParam{Engine::Postgres, "Postgres"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The shared store keeps its password apart from the connection string; the lock
// holder must log in with it as the store does.
TEST(AdvisoryLocks, HolderLogsInWithThePasswordKeptApart)
{
    MEMBERPOS_REQUIRE_PG();
    std::string conninfo = *memberpos::test::testPgConninfo();
    const auto at = conninfo.find("password=");
    ASSERT_NE(at, std::string::npos);
    auto end = conninfo.find(' ', at);
    // "password=" has 9 characters. In "host=h password=pw user=u" at is 7 and end is 18, so
    // 18-7-9 = 2 characters are taken; the erase then removes 11 and leaves the other settings
    // alone.
    const std::string password =
        conninfo.substr(at + 9, end == std::string::npos ? std::string::npos : end - at - 9);
    conninfo.erase(at, end == std::string::npos ? std::string::npos : end - at);
    // libpq falls back to PGPASSWORD, so with it set the login could succeed even if pgPassword
    // were ignored.
    const QByteArray saved = qgetenv("PGPASSWORD");
    qunsetenv("PGPASSWORD");
    StoreConfig config;
    config.engine = Engine::Postgres;
    config.pgConninfo = conninfo;
    config.pgPassword = password;
    config.schemaPrefix = memberpos::test::uniqueName("lk");
    std::unique_ptr<LockManager> m;
    // Not an ASSERT, because a failure must still reach the lines that restore the environment for
    // later tests.
    EXPECT_NO_THROW(m = makeLockManager(config));
    if (!saved.isEmpty())
        qputenv("PGPASSWORD", saved);
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->tryLockFile("goods"));
}
