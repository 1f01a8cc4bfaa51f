// Document numbers from the counter tables, on both engines and across processes.
#include "core/docnumbers.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "platform/db/creation.h"
#include "platform/db/locks.h"
#include "platform/db/postgres_engine.h"
#include "platform/db/tablehelpers.h"
#include "support/store.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>

using namespace memberpos;
using core::getbotn;
using core::getbotng;
using core::getbotno;
using core::getbotnom;
using Strings = std::vector<std::string>;

namespace {

// The counter tables as the store defines them, with one table that is no counter.
const db::DatabaseDef& counterDb(const char* name)
{
    using db::FieldType;
    auto c = [](const char* n, int w) { return db::FieldDef{n, FieldType::Char, w, 0}; };
    // Static, so the reference handed back stays valid after the call and every caller sees the
    // same definitions.
    static const db::DatabaseDef st{"st", {{"oseqno", {c("seqno", 10)}, {}}}, {}};
    static const db::DatabaseDef mp{
        "mp",
        {{"mpseqno",
          {c("chgpseqno", 15), c("rsseqno", 10), c("tcseqno", 10), c("instseqno", 10),
           c("schcseqno", 10)},
          {}},
         {"gseqno", {c("seqno", 40)}, {}},
         {"vipcnast", {c("vipno", 40), {"pointqty", FieldType::Numeric, 13, 3}}, {}}},
        {}};
    return std::string(name) == "st" ? st : mp;
}

// Only tells the connection what the tables look like. The worker processes and the reopened
// connection use this alone, because the tables already exist by then.
void registerCounters(db::Connection& c)
{
    c.registerDatabase(counterDb("st"));
    c.registerDatabase(counterDb("mp"));
}

// Registers and then creates the tables, so it is for a store that does not have them yet. Every
// counter starts without a row.
void createCounters(db::Connection& c)
{
    registerCounters(c);
    db::createDatabase(c, counterDb("st"));
    db::createDatabase(c, counterDb("mp"));
}

// Gives each test empty counter tables and a message handler that records what would have been
// shown, so a test can check both the number and the message.
class DocNumbers : public test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // A skip or a fatal failure in the base set-up ends only that function, not this one.
        // Without the return, the next line would go on to use a connection that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        createCounters(*conn);
        // Ownership passes to the installed handler. The plain pointer is kept only to read the
        // recorded messages and must not be deleted here.
        previous = core::setMessageHandler(std::unique_ptr<core::MessageHandler>(messages));
    }
    void TearDown() override
    {
        // Putting the earlier handler back drops the scripted one, so messages must not be used
        // after this.
        if (messages)
            core::setMessageHandler(std::move(previous));
        // the lock holder is kept per connection; a later connection may get this address
        if (conn)
            db::releaseLocksFor(*conn);
        StoreTest::TearDown();
    }

    // Returns one field of all rows as text. The sort makes the result comparable with a fixed
    // list, since SQL promises no row order without it; duplicates are kept.
    Strings rows(const std::string& table, const std::string& field)
    {
        Strings out;
        auto cur = conn->query("SELECT " + field + " FROM " + table + " ORDER BY " + field);
        while (cur->next())
            out.push_back(db::asText(cur->value(0)));
        return out;
    }
    // Adds one row per value and fills only the named field. An empty list writes nothing, which
    // is how the case tables below set up an empty counter.
    void store(const std::string& table, const std::string& field, const Strings& values)
    {
        std::string sql = "INSERT INTO " + table;
        sql += " (" + field + ") VALUES (?)";
        for (const auto& v : values)
            conn->exec(sql, {v});
    }

    core::ScriptedMessages* messages = new core::ScriptedMessages;
    std::unique_ptr<core::MessageHandler> previous;
};

// Runs each case against a freshly filled counter. Mode '0' peeks and mode '1' takes; getbotno
// writes five digits after its head, getbotnom seven.
TEST_P(DocNumbers, OneRowCounters)
{
    using Gen = QString (*)(db::Connection&, const QString&, const QString&, const QString&, QChar,
                            const QString&);
    // One call with the rows before and after it. An empty result stands for a refusal, and the
    // loop then expects exactly one message.
    struct Case {
        const char* what;
        Gen gen;
        const char* field; // of mpseqno
        Strings stored;    // rows before
        const char* head;
        char mode;
        const char* result;
        Strings after; // rows after
    };
    // The stored text is read past its head: "Cx12" has no leading digits and counts as 0, giving
    // C00001, while "C  7" gives 7 and so C00008. At C99999 there is no sixth digit to grow into,
    // so the row must stay as it is.
    const Case cases[] = {
        {"first number of an empty counter",
         getbotno,
         "rsseqno",
         {},
         "C",
         '1',
         "C00001",
         {"C00001"}},
        {"peek leaves the counter",
         getbotno,
         "rsseqno",
         {"C00041"},
         "C",
         '0',
         "C00042",
         {"C00041"}},
        {"take stores the number", getbotno, "rsseqno", {"C00041"}, "C", '1', "C00042", {"C00042"}},
        {"a new head continues the serial",
         core::getbotno2,
         "tcseqno",
         {"C00041"},
         "D",
         '1',
         "D00042",
         {"D00042"}},
        {"no digits count as 0", getbotno, "instseqno", {"Cx12"}, "C", '1', "C00001", {"C00001"}},
        {"leading blanks are skipped",
         getbotno,
         "instseqno",
         {"C  7"},
         "C",
         '1',
         "C00008",
         {"C00008"}},
        {"two-character head and 7 digits",
         getbotnom,
         "chgpseqno",
         {"PR0000123"},
         "PR",
         '1',
         "PR0000124",
         {"PR0000124"}},
        {"the last serial is handed out",
         getbotno,
         "schcseqno",
         {"C99998"},
         "C",
         '1',
         "C99999",
         {"C99999"}},
        {"a full serial gives nothing",
         getbotno,
         "schcseqno",
         {"C99999"},
         "C",
         '1',
         "",
         {"C99999"}},
        {"a full serial peeks nothing",
         getbotno,
         "schcseqno",
         {"C99999"},
         "C",
         '0',
         "",
         {"C99999"}},
        {"a full long serial gives nothing",
         getbotnom,
         "chgpseqno",
         {"PR9999999"},
         "PR",
         '1',
         "",
         {"PR9999999"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        conn->exec("DELETE FROM mpseqno");
        store("mpseqno", c.field, c.stored);
        // Messages pile up over the cases, so each case compares the growth and not the total.
        const size_t shownBefore = messages->shown().size();
        EXPECT_EQ(c.gen(*conn, "mpseqno", c.field, c.head, QChar(c.mode), {}).toStdString(),
                  c.result);
        EXPECT_EQ(rows("mpseqno", c.field), c.after);
        // a refusal says why; a number comes without a message
        EXPECT_EQ(messages->shown().size(), shownBefore + (*c.result ? 0 : 1));
    }
    // The last case is a refused take, so its message is the one looked at. The assertion comes
    // first because last() needs at least one message.
    ASSERT_FALSE(messages->empty());
    EXPECT_EQ(messages->last().kind, core::MessageKind::Stop);
    EXPECT_TRUE(messages->last().text.contains(QStringLiteral("流水號已用完")));
}

// getseqno has no mode argument, so both calls take: Z00007 gives Z00008 and then Z00009. The two
// series share one row here, which is why the neighbouring field is checked as well.
TEST_P(DocNumbers, OnlyTheFirstRowCountsAndThePointNoteCounterAlwaysTakes)
{
    conn->exec("INSERT INTO mpseqno (chgpseqno, rsseqno) VALUES ('Z00007', 'B00003')");
    EXPECT_EQ(core::getseqno(*conn, "Z").toStdString(), "Z00008");
    EXPECT_EQ(core::getseqno(*conn, "Z").toStdString(), "Z00009");
    EXPECT_EQ(rows("mpseqno", "chgpseqno"), Strings{"Z00009"});
    EXPECT_EQ(rows("mpseqno", "rsseqno"), Strings{"B00003"}) << "other series are untouched";
}

// A run is several consecutive numbers taken in one step. It either fits completely or leaves the
// counter untouched.
TEST_P(DocNumbers, ARunOfNumbersIsTakenWholeOrNotAtAll)
{
    using Status = core::NumberRun::Status;
    struct Case {
        const char* what;
        Strings stored; // chgpseqno rows before
        long long count;
        Status status;
        const char* first; // the run's first and last numbers
        const char* last;
        // Serials still free afterwards. From C00041 a run of 2 ends on 43, leaving 99999 - 43 =
        // 99956; a refused run reports what was free before it, as 1 does for Z99998.
        long long left;
        Strings after;
    };
    // In the last case the row stored first decides: 5 + 2 = 7, and both rows are set to Z00007,
    // although the second held the higher Z00009.
    const Case cases[] = {
        {"an empty counter starts at 1",
         {},
         3,
         Status::Taken,
         "Z00001",
         "Z00003",
         99996,
         {"Z00003"}},
        {"the serial goes on under the new head",
         {"C00041"},
         2,
         Status::Taken,
         "Z00042",
         "Z00043",
         99956,
         {"Z00043"}},
        {"the run may end on the last serial",
         {"Z99997"},
         2,
         Status::Taken,
         "Z99998",
         "Z99999",
         0,
         {"Z99999"}},
        {"one short takes nothing", {"Z99998"}, 2, Status::TooFew, "", "", 1, {"Z99998"}},
        {"a full counter takes nothing", {"Z99999"}, 1, Status::TooFew, "", "", 0, {"Z99999"}},
        {"more than the serial holds", {}, 100000, Status::TooFew, "", "", 99999, {}},
        {"a run of none writes nothing", {}, 0, Status::Taken, "", "", 99999, {}},
        {"a stray second row is kept in step",
         {"Z00005", "Z00009"},
         2,
         Status::Taken,
         "Z00006",
         "Z00007",
         99992,
         {"Z00007", "Z00007"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        conn->exec("DELETE FROM mpseqno");
        store("mpseqno", "chgpseqno", c.stored);
        const size_t shownBefore = messages->shown().size();
        const core::NumberRun run = core::getseqnos(*conn, "Z", c.count);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.left, c.left);
        // A run of none is Taken but has no first or last number, so it enters neither branch and
        // number() is not called for it.
        if (*c.first) {
            // Must hold before number(run.count - 1) is asked for, hence an assertion and not an
            // expectation.
            ASSERT_EQ(run.count, c.count);
            EXPECT_EQ(run.number(0).toStdString(), c.first);
            EXPECT_EQ(run.number(run.count - 1).toStdString(), c.last);
        } else if (c.status == Status::TooFew) {
            EXPECT_EQ(run.count, 0);
        }
        EXPECT_EQ(rows("mpseqno", "chgpseqno"), c.after);
        // the caller says why a run was refused
        EXPECT_EQ(messages->shown().size(), shownBefore);
    }
}

// Mixes the two ways of taking on one counter: from 7 a single take gives 8, the run 9 to 11, and
// the next single take 12.
TEST_P(DocNumbers, RunsAndSingleTakesShareTheCounter)
{
    conn->exec("INSERT INTO mpseqno (chgpseqno) VALUES ('Z00007')");
    EXPECT_EQ(core::getseqno(*conn, "Z").toStdString(), "Z00008");
    const core::NumberRun run = core::getseqnos(*conn, "Z", 3);
    ASSERT_EQ(run.status, core::NumberRun::Status::Taken);
    EXPECT_EQ(run.number(0).toStdString(), "Z00009");
    EXPECT_EQ(run.number(2).toStdString(), "Z00011");
    EXPECT_EQ(core::getseqno(*conn, "Z").toStdString(), "Z00012");
    // the same shapes as the single takes of other counters
    EXPECT_EQ(
        core::takeOneRowRun(*conn, "mpseqno", "chgpseqno", "PR", 2, 2, 7).number(1).toStdString(),
        "PR0000014");
    // The counter stood at 12 when the PR run took 13 and 14; number() counts from 0, so number(1)
    // was 14. The single take goes on from there with 15.
    EXPECT_EQ(getbotnom(*conn, "mpseqno", "chgpseqno", "PR", '1').toStdString(), "PR0000015");

    // a run is taken outside a transaction, as a take
    db::Transaction tx(*conn);
    EXPECT_THROW(core::getseqnos(*conn, "Z", 1), std::logic_error);
}

// Here a table holds one row per period, and the number is the period followed by a serial of the
// given width. A take must find the row of its own period, or add one if there is none.
TEST_P(DocNumbers, PerPeriodCounters)
{
    // bills by day: rows of two days; the take overwrites the day's own row
    store("oseqno", "seqno", {"0113051907", "0113052003"});
    // Period 01130520 matches the row ending in 03 and not the row of the day before, so the peek
    // gives serial 04. The take after it must give the same number, because a peek uses nothing
    // up.
    EXPECT_EQ(getbotn(*conn, "oseqno", "seqno", "", '0', {}, "01130520", 2, '0').toStdString(),
              "0113052004");
    EXPECT_EQ(getbotn(*conn, "oseqno", "seqno", "", '1', {}, "01130520", 2, '0').toStdString(),
              "0113052004");
    EXPECT_EQ(rows("oseqno", "seqno"), (Strings{"0113051907", "0113052004"}));
    // No row starts with this day yet, so the serial begins at 01 and a third row is added beside
    // the other two.
    EXPECT_EQ(getbotn(*conn, "oseqno", "seqno", "", '1', {}, "01130521", 2, '0').toStdString(),
              "0113052101");
    EXPECT_EQ(rows("oseqno", "seqno"), (Strings{"0113051907", "0113052004", "0113052101"}));

    // bills by month with a head, on a table that also holds the zero-tax bills of a day
    // of that month: each shape keeps to its own rows
    conn->exec("DELETE FROM oseqno");
    // The head A appears in the result but not in the table, where the row is stored as 24050001.
    EXPECT_EQ(getbotn(*conn, "oseqno", "seqno", "A", '1', {}, "2405", 4, '1').toStdString(),
              "A24050001");
    // This row also starts with 2405, but it has nine characters where the month's numbers have
    // eight. Matching by the period alone could mistake it for the month's counter.
    store("oseqno", "seqno", {"240520007"});
    EXPECT_EQ(getbotn(*conn, "oseqno", "seqno", "A", '1', {}, "2405", 4, '1').toStdString(),
              "A24050002");
    EXPECT_EQ(getbotn(*conn, "oseqno", "seqno", "A", '1', {}, "240520", 3, '1').toStdString(),
              "A240520008");
    // Each shape advanced only its own row: the month from 0001 to 0002, the day from 007 to 008.
    EXPECT_EQ(rows("oseqno", "seqno"), (Strings{"24050002", "240520008"}));

    // generated card numbers
    EXPECT_EQ(getbotng(*conn, "gseqno", "seqno", "", '1', {}, "20240520", 5, '0').toStdString(),
              "2024052000001");
    EXPECT_EQ(getbotng(*conn, "gseqno", "seqno", "", '1', {}, "20240520", 5, '0').toStdString(),
              "2024052000002");
    EXPECT_EQ(rows("gseqno", "seqno"), Strings{"2024052000002"});
    EXPECT_TRUE(messages->empty());

    // style '0' is the fixed length of its callers
    EXPECT_THROW(getbotn(*conn, "oseqno", "seqno", "", '1', {}, "240520", 3, '0'),
                 std::invalid_argument);
}

TEST_P(DocNumbers, DayBillsStopWhenTheDaysSerialIsFull)
{
    // Advancing 0113052099 as one number would give 0113052100, the next day's first
    // number; the day's row then no longer starts with its date and the day would start
    // again at 01, handing out its numbers a second time.
    store("oseqno", "seqno", {"0113052098"});
    // Always takes, with two serial digits, so 99 is the last number of a day.
    auto take = [&](const char* period) {
        return getbotn(*conn, "oseqno", "seqno", "", '1', {}, period, 2, '0').toStdString();
    };
    EXPECT_EQ(take("01130520"), "0113052099");
    EXPECT_TRUE(messages->empty());
    // Take and peek are each refused twice, which makes the four messages counted below. The
    // second round shows that a refusal leaves nothing behind that would let the next call
    // succeed.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(take("01130520"), "");
        EXPECT_EQ(getbotn(*conn, "oseqno", "seqno", "", '0', {}, "01130520", 2, '0'), "");
    }
    EXPECT_EQ(rows("oseqno", "seqno"), Strings{"0113052099"});
    ASSERT_EQ(messages->shown().size(), 4u);
    EXPECT_EQ(messages->last().kind, core::MessageKind::Stop);
    EXPECT_TRUE(messages->last().text.contains(QStringLiteral("本日單號已用完")));
    // the next day is not disturbed
    EXPECT_EQ(take("01130521"), "0113052101");
}

// On empty tables each generator must answer with serial 1 and still add no row; the counts below
// check all three tables.
TEST_P(DocNumbers, PeekWritesNothing)
{
    EXPECT_EQ(getbotno(*conn, "mpseqno", "rsseqno", "B", '0').toStdString(), "B00001");
    EXPECT_EQ(getbotnom(*conn, "mpseqno", "chgpseqno", "PR", '0').toStdString(), "PR0000001");
    EXPECT_EQ(getbotn(*conn, "oseqno", "seqno", "", '0', {}, "01130520", 2, '0').toStdString(),
              "0113052001");
    EXPECT_EQ(getbotng(*conn, "gseqno", "seqno", "", '0', {}, "20240520", 5, '0').toStdString(),
              "2024052000001");
    for (const char* table : {"mpseqno", "oseqno", "gseqno"})
        EXPECT_EQ(db::asInt(*conn->scalar(std::string("SELECT count(*) FROM ") + table)), 0)
            << table;
    // a peek needs no lock: it answers while another workstation holds the counter
    auto other = db::makeLockManager(conn->config());
    // A second lock manager on the same store plays the other workstation. Were the lock not
    // really held, the peek after it would prove nothing, so this is an assertion.
    ASSERT_TRUE(other->tryLockFile("mpseqno"));
    EXPECT_EQ(getbotno(*conn, "mpseqno", "rsseqno", "B", '0').toStdString(), "B00001");
}

// Holds the counter's lock from outside, checks that both kinds of take give up without writing,
// then frees it and takes normally.
TEST_P(DocNumbers, TakeWaitsForTheCounterLock)
{
    // A copy: the options are put back as they were after the test.
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
    const db::HelperOptions saved = db::helperOptions();
    db::HelperOptions quick = saved;
    // With no retry question and two attempts of 50 ms, a blocked take gives up quickly and does
    // not wait for an answer nobody will give.
    quick.wait.askRetry = nullptr;
    quick.wait.attempt = std::chrono::milliseconds(50);
    quick.wait.unattendedAttempts = 2;
    db::setHelperOptions(quick);

    auto other = db::makeLockManager(conn->config());
    ASSERT_TRUE(other->tryLockFile("mpseqno"));
    EXPECT_EQ(getbotno(*conn, "mpseqno", "rsseqno", "B", '1'), "");
    // a run waits as a take, and takes nothing when the wait is given up
    EXPECT_EQ(core::getseqnos(*conn, "Z", 2).status, core::NumberRun::Status::Locked);
    // An empty table shows that neither refused call wrote its row before noticing the lock.
    EXPECT_EQ(db::asInt(*conn->scalar("SELECT count(*) FROM mpseqno")), 0);
    other->unlockFile("mpseqno");
    // The first number is still B00001, so the attempts that were given up used no serial.
    EXPECT_EQ(getbotno(*conn, "mpseqno", "rsseqno", "B", '1').toStdString(), "B00001");
    db::setHelperOptions(saved);
}

TEST_P(DocNumbers, RefusesWhatItCannotDoSafely)
{
    // a take inside the document's transaction could be rolled back after others read on
    {
        // The inner block ends the transaction before the checks that follow, which would
        // otherwise meet the same logic_error and never reach the name checks.
        db::Transaction tx(*conn);
        EXPECT_THROW(getbotno(*conn, "mpseqno", "rsseqno", "B", '1'), std::logic_error);
    }
    // names are checked against the schema before they reach the SQL
    EXPECT_THROW(getbotno(*conn, "mpseqno; DROP TABLE gseqno", "rsseqno", "B", '1'), db::DbError);
    EXPECT_THROW(getbotno(*conn, "mpseqno", "nosuchfield", "B", '1'), db::DbError);
    // The table and the field both exist here, but pointqty is numeric and cannot serve as a text
    // counter.
    EXPECT_THROW(getbotno(*conn, "vipcnast", "pointqty", "B", '1'), db::DbError);
    // The table named in the first rejected string is still there, so that string was not run as
    // SQL.
    EXPECT_TRUE(conn->tableExists("gseqno"));
}

MEMBERPOS_BOTH_ENGINES(DocNumbers);

// Checks how one date becomes the period part of a number under both values of the date setting.
TEST(DocNumberPeriods, BillDatesByTheDateSetting)
{
    // The setting outlives this test, so it is read first and written back at the end.
    const QString saved = core::mark(core::marks::date_type);
    struct Case {
        const char* dateType;
        const char* day;
        const char* month;
        const char* zeroTax;
    };
    // Under "0" the year is counted from 1911: 2024 - 1911 = 113, written 0113 in the day period
    // and shortened to 13 in the other two. Under "1" the same places hold 2024 and 24.
    const QDate date(2024, 5, 20);
    for (const Case& c :
         {Case{"0", "01130520", "1305", "130520"}, Case{"1", "20240520", "2405", "240520"}}) {
        core::setMark(core::marks::date_type, c.dateType);
        EXPECT_EQ(core::billDayPeriod(date).toStdString(), c.day);
        EXPECT_EQ(core::billMonthPeriod(date).toStdString(), c.month);
        EXPECT_EQ(core::zeroTaxBillDayPeriod(date).toStdString(), c.zeroTax);
        // Expected to be the same in both rounds: the card period does not follow the date
        // setting.
        EXPECT_EQ(core::generatedCardPeriod(date).toStdString(), "20240520");
    }
    core::setMark(core::marks::date_type, saved);
}

// ------------------------------------------------------------------ several processes

const char* const kWorkerVariable = "MEMBERPOS_DOCNUMBER_WORKER";
// The numbers of a worker's run.
constexpr int kRun = 3;

// Started by the test below as a separate process: takes numbers from two counters and
// writes them to its file, one per line.
TEST(DocNumbersWorker, TakesNumbersWhenStartedAsAWorkstation)
{
    // The variable carries engine, work directory, schema prefix, turn count and output file, in
    // that order and joined by '|'. In an ordinary run it is unset, splitting gives a single empty
    // part, and the test skips itself.
    const QStringList args = qEnvironmentVariable(kWorkerVariable).split(u'|');
    if (args.size() != 5)
        GTEST_SKIP() << "runs only as a worker process of DocNumbersProcesses";
    db::StoreConfig config;
    config.engine = args[0] == u"pg" ? db::Engine::Postgres : db::Engine::Sqlite;
    config.workDir = args[1].toStdString();
    config.schemaPrefix = args[2].toStdString();
    if (config.engine == db::Engine::Postgres)
        config.pgConninfo = *test::testPgConninfo();
    const int count = args[3].toInt();
    auto conn = db::openStore(config);
    // Registers without creating: the parent process made the tables before it started any worker.
    registerCounters(*conn);
    db::locksFor(*conn);
    core::setMessageHandler(std::make_unique<core::ScriptedMessages>());
    db::HelperOptions patient = db::helperOptions();
    // Several workers queue for the same locks. A worker that gave up early would get no number
    // and fail its assertion, so it is told to keep trying for long.
    patient.wait.unattendedAttempts = 1000;
    db::setHelperOptions(patient);

    QFile out(args[4]);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Text));
    // numbers from the one-row counter and from a per-day counter, in turn; every other
    // turn of the one-row counter takes a run of kRun numbers at once
    for (int i = 0; i < count; ++i) {
        // Of every four turns, turn 0 takes a single R number, turns 1 and 3 a card number, and
        // turn 2 a run of three R numbers. That makes six lines in the file.
        if (i % 4 == 2) {
            const core::NumberRun run = core::takeOneRowRun(*conn, "mpseqno", "rsseqno", "R", kRun);
            ASSERT_EQ(run.status, core::NumberRun::Status::Taken) << "no run at " << i;
            for (int k = 0; k < kRun; ++k)
                out.write((run.number(k) + u'\n').toUtf8());
            continue;
        }
        const QString n = i % 2 == 0
                              ? getbotno(*conn, "mpseqno", "rsseqno", "R", '1')
                              : getbotng(*conn, "gseqno", "seqno", "", '1', {}, "20240520", 5, '0');
        ASSERT_FALSE(n.isEmpty()) << "no number at " << i;
        out.write((n + u'\n').toUtf8());
    }
}

class DocNumbersProcesses : public test::StoreTest {};

// Starts four copies of this test program against one store, gathers the numbers they wrote, and
// checks that together they form an unbroken sequence without repeats.
TEST_P(DocNumbersProcesses, WorkstationsTakingAtOnceGetEveryNumberOnce)
{
    createCounters(*conn);
    conn.reset(); // the workers are the only workstations now

    const bool pg = GetParam() == db::Engine::Postgres;
    const int workers = 4;
    // Every take commits to disk under the lock, so the takes of all workers queue up on
    // the disk's flushes: enough rounds to interleave thoroughly, few enough to stay well
    // inside the test's time on a busy machine.
    const int each = pg ? 300 : 500; // a multiple of 4: as many runs as single takes
    std::vector<std::unique_ptr<QProcess>> procs;
    for (int w = 0; w < workers; ++w) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Goes into the child's environment only. The order of the parts must match what the
        // worker test reads, and no part may itself contain the separator.
        env.insert(kWorkerVariable,
                   QStringList{pg ? "pg" : "sqlite", work.path(),
                               QString::fromStdString(config.schemaPrefix), QString::number(each),
                               work.file(QString("worker%1.txt").arg(w))}
                       .join(u'|'));
        p->setProcessEnvironment(env);
        // Puts the worker's error output into the same stream, so that readAll() below shows
        // everything it printed.
        p->setProcessChannelMode(QProcess::MergedChannels);
        // Runs this same executable again, with a filter that leaves only the worker test.
        p->start(QCoreApplication::applicationFilePath(),
                 {"--gtest_filter=DocNumbersWorker.*", "--gtest_brief=1"});
        // Waiting is left to a second loop. Waiting here would run the workers one after another,
        // and they would never compete for a counter.
        procs.push_back(std::move(p));
    }
    for (auto& p : procs) {
        ASSERT_TRUE(p->waitForFinished(280'000)) << "worker did not finish";
        EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
    }

    // Sets serve twice: a failed insert reveals a repeated number, and their sorting puts the
    // lowest and highest at the ends. Text order equals number order because the serials are
    // padded to equal width.
    std::set<std::string> serials, cards;
    for (int w = 0; w < workers; ++w) {
        QFile in(work.file(QString("worker%1.txt").arg(w)));
        // Also catches a worker that skipped itself: it would exit with 0 but leave no file.
        ASSERT_TRUE(in.open(QIODevice::ReadOnly | QIODevice::Text));
        int lines = 0;
        while (!in.atEnd()) {
            const std::string n = QString::fromUtf8(in.readLine()).trimmed().toStdString();
            auto& seen = n.starts_with("R") ? serials : cards;
            EXPECT_TRUE(seen.insert(n).second) << "handed out twice: " << n;
            ++lines;
        }
        // Half the turns give one card number; each remaining pair gives one single and one run.
        // For 300 turns that is 150 + 75 * 4 = 450 lines.
        EXPECT_EQ(lines, each / 2 + each / 4 * (1 + kRun));
    }
    // unique and none skipped: exactly the first numbers of each counter
    const int perCounter = workers * each / 2;
    // With four workers of 300 turns this is 1200 R numbers, against 600 card numbers; with 500
    // turns it is 2000 against 1000.
    const int perOneRow = workers * each / 4 * (1 + kRun);
    auto serial = [](int n) { return QString::number(n).rightJustified(5, u'0').toStdString(); };
    // The size, the lowest and the highest together rule out gaps: 1200 different serials from 1
    // to 1200 leave none out. The size is asserted first because begin() of an empty set must not
    // be dereferenced.
    ASSERT_EQ(serials.size(), size_t(perOneRow));
    EXPECT_EQ(*serials.begin(), "R00001");
    EXPECT_EQ(*serials.rbegin(), "R" + serial(perOneRow));
    ASSERT_EQ(cards.size(), size_t(perCounter));
    EXPECT_EQ(*cards.begin(), "20240520" + serial(1));
    EXPECT_EQ(*cards.rbegin(), "20240520" + serial(perCounter));

    conn = openAgain();
    // The reopened connection is a new one and has to be told about the tables again.
    registerCounters(*conn);
    EXPECT_EQ(db::asText(*conn->scalar("SELECT rsseqno FROM mpseqno")), *serials.rbegin());
    // All workers began on an empty table. Had two of them both seen it empty, each would have
    // added a first row, so a single row shows that even the first take was made under the lock.
    EXPECT_EQ(db::asInt(*conn->scalar("SELECT count(*) FROM mpseqno")), 1);
    EXPECT_EQ(db::asText(*conn->scalar("SELECT seqno FROM gseqno")), *cards.rbegin());
    EXPECT_EQ(db::asInt(*conn->scalar("SELECT count(*) FROM gseqno")), 1);
}

MEMBERPOS_BOTH_ENGINES(DocNumbersProcesses);

} // namespace
