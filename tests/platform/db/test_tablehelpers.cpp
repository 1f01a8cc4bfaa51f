// Opening tables by name, locking them between workstations, and scratch tables, on both
// stores. A second connection with its own lock holder stands for another workstation;
// exclusive use is also tried against a real second process.
#include "platform/db/createdbf.h"
#include "platform/db/creation.h"
#include "platform/db/tablehelpers.h"
#include "store_fixture.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace memberpos::db;
using memberpos::test::StoreTest;

namespace {

// Sets the helper options for one test and puts the defaults back afterwards.
class OptionsScope {
public:
    explicit OptionsScope(HelperOptions o) : saved_(helperOptions()) { setHelperOptions(o); }
    ~OptionsScope() { setHelperOptions(saved_); }

private:
    HelperOptions saved_;
};

HelperOptions answering(std::function<bool(const std::string&)> ask, bool english = false)
{
    HelperOptions o;
    o.english = english;
    o.wait.attempt = std::chrono::milliseconds(20);
    o.wait.askRetry = std::move(ask);
    return o;
}

class TableHelpersTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        createDatabase(*conn, memberpos::test::sampleDatabase());
        other = openAgain();
        other->registerDatabase(memberpos::test::sampleDatabase());
    }
    void TearDown() override
    {
        if (other)
            releaseLocksFor(*other);
        other.reset();
        if (conn)
            releaseLocksFor(*conn);
        StoreTest::TearDown();
    }

    std::unique_ptr<Connection> other; // the other workstation
};

} // namespace

TEST_P(TableHelpersTest, OpenfileOpensByNameAndSelects)
{
    Session session(*conn);
    TableSet set(session);
    openfile(set, "goods");
    ASSERT_NE(set.selected(), nullptr);
    EXPECT_EQ(set.selectedAlias(), "goods");
    EXPECT_EQ(set.selected()->database(), "st");
    EXPECT_FALSE(set.selected()->exclusive());
    EXPECT_TRUE(set.selected()->eof()); // an empty table

    // Opening in a work area that holds a table closes that table first.
    openfile(set, "OPITEM");
    EXPECT_EQ(set.selectedAlias(), "opitem");
    EXPECT_EQ(set.find("goods"), nullptr);

    // Names from data never reach the store unchecked.
    for (const char* bad : {"nosuch", "goods; drop table goods", "../goods", ""}) {
        SCOPED_TRACE(bad);
        set.selectNone();
        try {
            openfile(set, bad);
            ADD_FAILURE() << "opened";
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), DbError::Kind::NotFound);
        }
    }
    EXPECT_TRUE(conn->tableExists("goods"));
}

TEST_P(TableHelpersTest, LockfdbRetriesWithItsMessageUntilTheOtherWorkstationLetsGo)
{
    Session otherSession(*other);
    TableSet otherSet(otherSession);
    openfile(otherSet, "goods");
    ASSERT_TRUE(lockfdb(otherSet));

    struct Case {
        bool english;
        bool record; // lockrdb instead of lockfdb
        const char* message;
    };
    const Case cases[] = {
        {false, false, "R目前檔案被鎖定,請重試"},
        {true, false, "RThe current file is locked, please try again"},
        {false, true, "R目前記錄被鎖定,請重試"},
        {true, true, "RThe current record is locked, please try again"},
    };
    Session session(*conn);
    TableSet set(session);
    openfile(set, "goods");
    set.selected()->appendBlank();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Cancel gives up at once and reports it.
        std::vector<std::string> shown;
        {
            OptionsScope scope(answering(
                [&](const std::string& m) {
                    shown.push_back(m);
                    return false;
                },
                c.english));
            EXPECT_FALSE(c.record ? lockrdb(set) : lockfdb(set));
        }
        EXPECT_EQ(shown, std::vector<std::string>{c.message});
        EXPECT_FALSE(set.locks().holdsFile("goods"));
    }

    // Retry after the other workstation unlocked: the lock is had.
    int asked = 0;
    OptionsScope scope(answering([&](const std::string&) {
        ++asked;
        unlockdb(otherSet);
        return true;
    }));
    EXPECT_TRUE(lockfdb(set));
    EXPECT_EQ(asked, 1);
    OptionsScope cancel(answering([](const std::string&) { return false; }));
    EXPECT_FALSE(lockfdb(otherSet));
}

TEST_P(TableHelpersTest, AppenddbLeavesABlankRowCurrentAndLocked)
{
    OptionsScope scope(answering([](const std::string&) { return false; }));
    Session session(*conn);
    TableSet set(session);
    openfile(set, "goods");
    unlockdb(set); // nothing held: nothing changes
    ASSERT_TRUE(appenddb(set));
    OpenTable& goods = *set.selected();
    ASSERT_FALSE(goods.eof());
    EXPECT_EQ(asText(goods.value("goodno")), "");
    EXPECT_EQ(asDecimal(goods.value("price")), Decimal{});
    EXPECT_EQ(conn->scalar("SELECT count(*) FROM goods").value_or(Value{}), Value{std::int64_t{1}});

    // The other workstation can neither lock that row nor the table, until unlockdb.
    Session otherSession(*other);
    TableSet otherSet(otherSession);
    openfile(otherSet, "goods");
    ASSERT_FALSE(otherSet.selected()->eof());
    EXPECT_FALSE(lockrdb(otherSet));
    EXPECT_FALSE(lockfdb(otherSet));
    unlockdb(set);
    EXPECT_TRUE(lockrdb(otherSet));
    unlockdb(otherSet);

    // Writing the current row goes to that row and no other.
    set.selected()->replace({{"goodno", std::string("G1")}});
    ASSERT_TRUE(appenddb(set));
    set.selected()->replace(
        {{"goodno", std::string("G2")}, {"price", Decimal::parse("3.5").value()}});
    ASSERT_TRUE(set.selected()->goTop());
    EXPECT_EQ(asText(set.selected()->value("goodno")), "G1");
    EXPECT_EQ(asDecimal(set.selected()->value("price")), Decimal{});
    ASSERT_TRUE(set.selected()->skip());
    EXPECT_EQ(asText(set.selected()->value("goodno")), "G2");
    EXPECT_FALSE(set.selected()->skip());
    EXPECT_THROW(set.selected()->value("nosuch"), DbError);
}

TEST_P(TableHelpersTest, OpenonlyIsRefusedWhileAnotherWorkstationHasTheDatabaseOpen)
{
    Session session(*conn);
    TableSet set(session);
    locksFor(*other); // the other workstation has the store open
    try {
        (void)openonly(set, "goods");
        ADD_FAILURE() << "opened exclusively";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Busy);
    }
    releaseLocksFor(*other); // ... and closes it
    ASSERT_TRUE(openonly(set, "goods"));
    EXPECT_TRUE(set.selected()->exclusive());

    // While held exclusively, another workstation cannot open the database's tables.
    Session otherSession(*other);
    TableSet otherSet(otherSession);
    EXPECT_THROW(openfile(otherSet, "opitem"), DbError);
    // Closing the table gives the database back to shared use.
    set.close("goods");
    openfile(otherSet, "opitem");
    EXPECT_EQ(otherSet.selectedAlias(), "opitem");
}

TEST_P(TableHelpersTest, OpenonlyOfAnAliasStillOpenAsksAndCanBeCancelled)
{
    std::vector<std::string> shown;
    OptionsScope scope(answering([&](const std::string& m) {
        shown.push_back(m);
        return false;
    }));
    Session session(*conn);
    TableSet set(session);
    TableSet scratchArea(session);
    createdbf(scratchArea, work.stdPath() + "/tmp/_A1B2C3D4E", {"rem C(50)"});
    EXPECT_FALSE(openonly(set, work.stdPath() + "/tmp/_A1B2C3D4E"));
    EXPECT_EQ(shown,
              std::vector<std::string>{"R檔案使用中(" + work.stdPath() + "/tmp/_A1B2C3D4E)"});
    // Once the alias is closed the exclusive open passes at once.
    scratchArea.close("_a1b2c3d4e");
    shown.clear();
    ASSERT_TRUE(openonly(set, work.stdPath() + "/tmp/_A1B2C3D4E"));
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(set.selectedAlias(), "_a1b2c3d4e");
}

TEST_P(TableHelpersTest, OpenonlyWaitsForAnotherProcessToCloseTheStore)
{
    int up[2], down[2];
    ASSERT_EQ(::pipe(up), 0);
    ASSERT_EQ(::pipe(down), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(up[0]);
        ::close(down[1]);
        char ok = 'F';
        try {
            auto c = openStore(config);
            locksFor(*c);
            ok = 'R';
            (void)!::write(up[1], &ok, 1);
            char cmd = 0;
            (void)!::read(down[0], &cmd, 1);
        } catch (...) {
            (void)!::write(up[1], &ok, 1);
        }
        ::_exit(0); // the process ends and its store with it
    }
    ::close(up[1]);
    ::close(down[0]);
    char state = 0;
    ASSERT_EQ(::read(up[0], &state, 1), 1);
    ASSERT_EQ(state, 'R');

    Session session(*conn);
    TableSet set(session);
    EXPECT_THROW((void)openonly(set, "goods"), DbError);
    (void)!::write(down[1], "Q", 1);
    ::waitpid(pid, nullptr, 0);
    ::close(up[0]);
    ::close(down[1]);

    bool opened = false;
    for (int i = 0; i < 500 && !opened; ++i) { // a PostgreSQL backend ends a moment later
        try {
            opened = openonly(set, "goods");
        } catch (const DbError&) {
            ::usleep(20000);
        }
    }
    EXPECT_TRUE(opened);
}

TEST_P(TableHelpersTest, CreatedbfMakesAScratchTableAndKeepsTheSelection)
{
    Session session(*conn);
    TableSet set(session);
    openfile(set, "goods");
    const std::string path = work.stdPath() + "/tmp/_K9ZZ00001";
    OpenTable& t = createdbf(set, path, {"rem C(50)"});
    EXPECT_EQ(set.selectedAlias(), "goods"); // selected again
    EXPECT_EQ(t.alias(), "_k9zz00001");
    ASSERT_EQ(t.fields().size(), 1u);
    EXPECT_EQ(t.fields()[0].name, "rem");
    EXPECT_TRUE(t.scratch());

    // With nothing selected before, the new table stays selected; every type of the list.
    set.selectNone();
    OpenTable& wide = createdbf(set, work.stdPath() + "/tmp/_K9ZZ00002",
                                {"datadate D(8)", "tradeno C(10)", "tpricea N(14,4)", "fldname M",
                                 "sub INT", "flag L", "stamp T"});
    EXPECT_EQ(set.selectedAlias(), "_k9zz00002");
    ASSERT_TRUE(appenddb(set)); // scratch tables need no lock between workstations
    wide.replace({{"tradeno", std::string("T1")},
                  {"tpricea", Decimal::parse("1.2345").value()},
                  {"sub", std::int64_t{3}}});
    EXPECT_EQ(asText(wide.value("tradeno")), "T1");
    EXPECT_EQ(asDecimal(wide.value("tpricea")), Decimal::parse("1.2345").value());
    EXPECT_EQ(asInt(wide.value("sub")), 3);

    // Closed and reopened by path, the scratch table and its rows are still there.
    set.close("_k9zz00002");
    ASSERT_TRUE(openonly(set, work.stdPath() + "/tmp/_K9ZZ00002"));
    EXPECT_EQ(asText(set.selected()->value("tradeno")), "T1");

    struct Bad {
        std::vector<std::string> list;
    };
    const Bad bad[] = {{{}},
                       {{"rem"}},
                       {{"rem C"}},
                       {{"rem X(3)"}},
                       {{"rem C(abc)"}},
                       {{"a-b C(3)"}},
                       {{"rem C(3)", "REM N(5)"}},
                       {{"price N(3,2)"}}};
    for (const auto& b : bad) {
        SCOPED_TRACE(b.list.empty() ? std::string("(none)") : b.list.back());
        EXPECT_THROW(createdbf(set, work.stdPath() + "/tmp/_K9ZZ00003", b.list), DbError);
    }
    EXPECT_THROW(createdbf(set, work.stdPath() + "/tmp/goods", {"rem C(5)"}), DbError);
    EXPECT_EQ(set.find("_k9zz00003"), nullptr);
}

MEMBERPOS_BOTH_ENGINES(TableHelpersTest);

// A table without a tag (the one-row counters) still excludes: its row lock stands on the
// record number where the store has one, and on the whole table where it has none.
TEST_P(TableHelpersTest, RowLockOfATableWithoutKeyExcludesTheOtherWorkstation)
{
    DatabaseDef ga;
    ga.name = "ga";
    TableDef counter;
    counter.name = "counter";
    counter.fields = {{"lastno", FieldType::Char, 10, 0}};
    ga.tables = {counter};
    createDatabase(*conn, ga);
    other->registerDatabase(ga);
    OptionsScope scope(answering([](const std::string&) { return false; }));

    Session session(*conn);
    TableSet set(session);
    openfile(set, "counter");
    ASSERT_TRUE(appenddb(set));
    set.selected()->replace({{"lastno", std::string("A00001")}});

    Session otherSession(*other);
    TableSet otherSet(otherSession);
    openfile(otherSet, "counter");
    ASSERT_EQ(asText(otherSet.selected()->value("lastno")), "A00001");
    EXPECT_FALSE(lockrdb(otherSet));
    EXPECT_FALSE(lockfdb(otherSet));
    unlockdb(set);
    EXPECT_TRUE(lockrdb(otherSet));
    unlockdb(otherSet);
    EXPECT_TRUE(lockfdb(otherSet));
}
