// Invoice numbers from the rolls: peeks, takes, the lock wait, the take bound to a save, and
// workstations taking at once, on both engines.
#include "core/heldlock.h"
#include "core/msgbox.h"
#include "database/definitions.h"
#include "ledger/invoiceno.h"
#include "platform/db/creation.h"
#include "platform/db/locks.h"
#include "platform/db/tablehelpers.h"
#include "platform/db/view.h"
#include "support/store.h"
#include "support/workers.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <set>

using namespace memberpos;
using ledger::getnowrecp;
using ledger::getrecp;

namespace {

// The tests fill this by position, so the order of the fields must stay as it is. The counters are
// eight-digit texts with leading zeros, and one may be blank.
struct RollRow {
    const char* tradeno;
    const char* rphead3;
    const char* rphead2;
    const char* init3;
    const char* final3;
    // This is the last number handed out, not the next one: 00000012 makes the next invoice
    // 00000013, and a new roll starting at 1 holds 00000000.
    const char* now3;
    const char* init2;
    const char* final2;
    const char* now2;
    // With 1, previews for the tax kinds tried here all come from the three-part track. With 0,
    // tax added uses the three-part track and zero-rated the two-part one.
    int rfixmark;
};

// clsmark is not among the inserted columns; the tests count on a new roll reading back as 0
// there.
void storeRoll(db::Connection& c, const RollRow& r)
{
    c.exec("INSERT INTO recpseq (tradeno, rphead3, rphead2, init3, final3, nowcount3, init2, "
           "final2, nowcount2, rfixmark) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
           {r.tradeno, r.rphead3, r.rphead2, r.init3, r.final3, r.now3, r.init2, r.final2, r.now2,
            std::int64_t(r.rfixmark)});
}

// Both counters and the closing mark are joined into one text, so a single comparison also catches
// a change to the track that should have stayed put. "none" tells a missing roll from one with
// blank counters, which reads "//0".
std::string rollState(db::Connection& c, const char* tradeno)
{
    auto cur =
        c.query("SELECT nowcount3, nowcount2, clsmark FROM recpseq WHERE tradeno = ?", {tradeno});
    if (!cur->next())
        return "none";
    return db::asText(cur->value(0)) + "/" + db::asText(cur->value(1)) + "/" +
           std::to_string(db::asInt(cur->value(2)));
}

// A take of one track, as the checkout calls it.
std::optional<QString> take(db::Connection& c, bool threePart, const QString& serial)
{
    // The counter column, the head column and the track number have to name the same track;
    // getrecp throws on a mixed set. Mode "1" is the one that takes a number, while "0" and "2"
    // peek.
    return threePart ? getrecp(c, "recpseq", "nowcount3", "rphead3", "1", "", 1, serial)
                     : getrecp(c, "recpseq", "nowcount2", "rphead2", "1", "", 2, serial);
}

class Numbering : public test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it has to
        // be checked here before the connection is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        conn->registerDatabase(database::stDatabase());
        db::createDatabase(*conn, database::stDatabase());
        db::locksFor(*conn);
    }
    void TearDown() override
    {
        // The connection can be null after a skipped setup. The locks are released first because
        // the base TearDown follows with the store's own cleanup.
        if (conn)
            db::releaseLocksFor(*conn);
        StoreTest::TearDown();
    }
    // Answers are scripted and shown messages recorded, so a lock wait cannot stop the run at a
    // real message box.
    core::ScopedScriptedMessages messages;
};

TEST_P(Numbering, TakesAndPeeksOfARoll)
{
    // A roll of 1..3 as bought (one counter for both kinds), a roll with rfixmark 1, a
    // used-up track, a roll at 99999999 and one with a blank current number.
    storeRoll(*conn, {"R00001", "AB", "AB", "00000001", "00000003", "00000000", "00000001",
                      "00000003", "00000000", 0});
    storeRoll(*conn, {"R00002", "CD", "EF", "00000010", "00000019", "00000012", "00000050",
                      "00000059", "00000050", 1});
    storeRoll(*conn, {"R00003", "GH", "JK", "00000001", "00000009", "00000004", "00000020",
                      "00000029", "00000029", 0});
    storeRoll(*conn, {"R00004", "MN", "MN", "99999990", "99999999", "99999999", "99999990",
                      "99999999", "99999999", 0});
    storeRoll(*conn,
              {"R00005", "PQ", "PQ", "00000001", "00000005", "", "00000001", "00000005", "", 0});

    // The steps build on each other: they run in order against the same rolls, and a step inserted
    // or moved changes the answers and states of those after it.
    struct Step {
        const char* what;
        const char* serial;
        char op; // 'n' getnowrecp, '0' / '2' peeks, '3' / '2' takes by track ('T' / 't')
        int arg; // tax kind of a preview, track of a peek or take (1 three-part, 2 two-part)
        const char* answer;
        const char* after; // nowcount3/nowcount2/clsmark of the roll afterwards
    };
    // On R00001 both tracks have the same head and range, so a take on either moves both counters,
    // and reaching the final number 3 sets clsmark to 1. On R00003 the tracks differ: the two-part
    // one is used up at 29 while the other still serves, and the roll stays open.
    const Step steps[] = {
        {"preview of a new roll", "R00001", 'n', 2, "AB00000001", "00000000/00000000/0"},
        {"first take", "R00001", 'T', 2, "AB00000001", "00000001/00000001/0"},
        {"second take", "R00001", 'T', 1, "AB00000002", "00000002/00000002/0"},
        {"peek with the end test", "R00001", '2', 2, "AB00000003", "00000002/00000002/0"},
        {"third take closes the roll", "R00001", 'T', 2, "AB00000003", "00000003/00000003/1"},
        {"fourth take writes nothing", "R00001", 'T', 2, "NODATA", "00000003/00000003/1"},
        {"peek with the end test at the end", "R00001", '2', 1, "NODATA", "00000003/00000003/1"},
        {"preview of a used-up track", "R00001", 'n', 1, "AB00000004", "00000003/00000003/1"},
        {"plain peek at the end", "R00001", '0', 2, "AB00000004", "00000003/00000003/1"},
        {"rfixmark 1: a two-part sale previews on three-part", "R00002", 'n', 2, "CD00000013",
         "00000012/00000050/0"},
        {"rfixmark 1: zero-rated on three-part too", "R00002", 'n', 3, "CD00000013",
         "00000012/00000050/0"},
        {"rfixmark 1: the take leaves the two-part number", "R00002", 'T', 1, "CD00000013",
         "00000013/00000050/0"},
        {"rfixmark 0: zero-rated previews on two-part", "R00003", 'n', 3, "JK00000030",
         "00000004/00000029/0"},
        {"rfixmark 0: tax added previews on three-part", "R00003", 'n', 1, "GH00000005",
         "00000004/00000029/0"},
        {"a used-up track answers NODATA", "R00003", 't', 2, "NODATA", "00000004/00000029/0"},
        {"the other track of the roll still serves", "R00003", 'T', 1, "GH00000005",
         "00000005/00000029/0"},
        {"99999999 previews eight zeros", "R00004", 'n', 2, "MN00000000", "99999999/99999999/0"},
        {"99999999 takes nothing", "R00004", 'T', 1, "NODATA", "99999999/99999999/0"},
        {"a blank current number counts as 0", "R00005", 'n', 1, "PQ00000001", "//0"},
        {"a serial naming no roll previews empty", "R09999", 'n', 1, "", "none"},
        {"... peeks empty", "R09999", '0', 1, "", "none"},
        {"... peeks NODATA with the end test", "R09999", '2', 2, "NODATA", "none"},
        {"... takes NODATA", "R09999", 'T', 1, "NODATA", "none"},
        {"a blank-padded serial finds its roll", "R00003    ", 'n', 1, "GH00000006",
         "00000005/00000029/0"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        QString got;
        if (s.op == 'n') {
            got = getnowrecp(*conn, s.serial, s.arg);
        } else if (s.op == '0' || s.op == '2') {
            // For a peek the op character is itself the mode: "0" goes past the end of the roll
            // and answers 00000004, whereas "2" tests the end and answers NODATA.
            const QString mode(QChar(s.op));
            got = *(s.arg == 1
                        ? getrecp(*conn, "recpseq", "nowcount3", "rphead3", mode, "", 1, s.serial)
                        : getrecp(*conn, "recpseq", "nowcount2", "rphead2", mode, "", 2, s.serial));
        } else {
            // 'T' chooses the track from arg, while 't' is the two-part track whatever arg says.
            const auto n = take(*conn, s.op == 'T' ? s.arg == 1 : false, s.serial);
            // An empty optional would mean a cancelled lock wait. A used-up or unknown roll still
            // yields a value, the text NODATA.
            ASSERT_TRUE(n.has_value());
            got = *n;
        }
        EXPECT_EQ(got.toStdString(), s.answer);
        // The serial is trimmed for the lookup because one step passes it padded with blanks, and
        // the state is wanted for the roll it should have found.
        EXPECT_EQ(rollState(*conn, QString(s.serial).trimmed().toUtf8().constData()), s.after);
    }
    EXPECT_TRUE(messages->empty());
}

TEST_P(Numbering, ACancelledLockWaitIsNoNoData)
{
    storeRoll(*conn, {"R00001", "AB", "AB", "00000001", "00000003", "00000000", "00000001",
                      "00000003", "00000000", 0});
    // A copy: the options are changed below and put back from it.
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
    db::HelperOptions saved = db::helperOptions();
    db::HelperOptions quick = saved;
    // A short attempt makes the wait give up quickly and reach the question, which otherwise would
    // slow the test down.
    quick.wait.attempt = std::chrono::milliseconds(20);
    quick.wait.askRetry = [](const std::string& message) {
        return core::msgbox(QString::fromStdString(message)) == core::kAnswerRetry;
    };
    db::setHelperOptions(quick);
    // A second lock manager on the same configuration plays the other workstation; its lock blocks
    // the take made through conn.
    auto other = db::makeLockManager(conn->config());
    ASSERT_TRUE(other->tryLockFile("recpseq"));
    // The first answer starts another wait and the second ends it, hence exactly two messages
    // below.
    messages->answer(core::kAnswerRetry).answer(core::kAnswerCancel);
    // Cancelling has to stay distinguishable from NODATA: the roll still has numbers, the user
    // just did not wait for them.
    EXPECT_EQ(take(*conn, true, "R00001"), std::nullopt);
    ASSERT_EQ(messages->shown().size(), 2u);
    EXPECT_EQ(messages->last().text.toStdString(), "目前檔案被鎖定,請重試");
    EXPECT_EQ(rollState(*conn, "R00001"), "00000000/00000000/0");
    // the peeks take no lock
    EXPECT_EQ(getnowrecp(*conn, "R00001", 1).toStdString(), "AB00000001");
    other->unlockFile("recpseq");
    EXPECT_EQ(take(*conn, true, "R00001").value_or("cancelled").toStdString(), "AB00000001");
    // The options are set without naming a connection, so they outlive this test unless they are
    // put back.
    db::setHelperOptions(saved);
}

TEST_P(Numbering, ABoundTakeGoesBackWithItsSave)
{
    // The roll holds a single number, so the committed take below also has to close it.
    storeRoll(*conn, {"R00001", "AB", "AB", "00000001", "00000001", "00000000", "00000001",
                      "00000001", "00000000", 0});
    {
        // The lock is declared before the save and is therefore destroyed after it. The
        // transaction has ended by the time another workstation can get in and read the counter.
        core::HeldLock lock(*conn, "recpseq");
        ASSERT_TRUE(lock.held());
        // another workstation waits while the save holds the lock
        auto other = db::makeLockManager(conn->config());
        EXPECT_FALSE(other->tryLockFile("recpseq"));
        db::SaveTransaction save(*conn);
        EXPECT_EQ(getrecp(save, lock, "nowcount2", "rphead2", 2, "R00001").toStdString(),
                  "AB00000001");
        conn->exec("INSERT INTO outp (tradeno, recpno) VALUES ('A00001', 'AB00000001')");
        // Undoes the counter and the outp row together. If the counter moved on its own,
        // AB00000001 would be lost from the roll without a bill carrying it.
        save.rollback();
    }
    EXPECT_EQ(rollState(*conn, "R00001"), "00000000/00000000/0");
    EXPECT_EQ(db::asInt(*conn->scalar("SELECT count(*) FROM outp")), 0);
    {
        core::HeldLock lock(*conn, "recpseq");
        db::SaveTransaction save(*conn);
        // The number rolled back above is handed out again, this time through the three-part
        // track, since the two tracks share their range.
        EXPECT_EQ(getrecp(save, lock, "nowcount3", "rphead3", 1, "R00001").toStdString(),
                  "AB00000001");
        save.commit();
    }
    EXPECT_EQ(rollState(*conn, "R00001"), "00000001/00000001/1");
    auto other = db::makeLockManager(conn->config());
    EXPECT_TRUE(other->tryLockFile("recpseq")) << "the lock went with its holder";
    other->unlockFile("recpseq");
}

TEST_P(Numbering, RefusesWhatItCannotDoSafely)
{
    {
        // Both an unbound take and a new HeldLock refuse to start inside an open transaction. The
        // lock has to come first, so that it covers the whole transaction.
        db::Transaction tx(*conn);
        EXPECT_THROW(take(*conn, true, "R00001"), std::logic_error);
        EXPECT_THROW(core::HeldLock(*conn, "recpseq"), std::logic_error);
    }
    // Wrong column sets are invalid arguments: an unknown table, the head of the other track, or a
    // track number that does not fit the columns. No roll is stored here, so without the check
    // these calls could not be told from an ordinary NODATA.
    EXPECT_THROW(getrecp(*conn, "seqno", "nowcount3", "rphead3", "1", "", 1, "R1"),
                 std::invalid_argument);
    EXPECT_THROW(getrecp(*conn, "recpseq", "nowcount3", "rphead2", "1", "", 1, "R1"),
                 std::invalid_argument);
    EXPECT_THROW(getrecp(*conn, "recpseq", "nowcount2", "rphead2", "1", "", 1, "R1"),
                 std::invalid_argument);
    // A lock is held, but on another counter's file, so the bound take must refuse it as no
    // protection for recpseq.
    core::HeldLock other(*conn, "seqno");
    db::SaveTransaction save(*conn);
    EXPECT_THROW(getrecp(save, other, "nowcount2", "rphead2", 2, "R1"), std::logic_error);
}

MEMBERPOS_BOTH_ENGINES(Numbering);

// ------------------------------------------------------------------ several processes

const char* const kWorkerVariable = "MEMBERPOS_INVOICE_TAKE_WORKER";

// Started by the test below as a workstation: takes numbers from the roll in turn on both
// tracks and writes them to its file, one per line.
TEST(NumberingWorker, TakesWhenStartedAsAWorkstation)
{
    const QStringList args = qEnvironmentVariable(kWorkerVariable).split(u'|');
    // In a normal run the variable is unset and the split gives a single empty text, so the test
    // skips. The worker's own arguments are the count in args[3] and the output file in args[4].
    if (args.size() != 5)
        GTEST_SKIP() << "runs only as a worker process of NumberingProcesses";
    auto conn = db::openStore(test::workerStoreConfig(args));
    conn->registerDatabase(database::stDatabase());
    db::locksFor(*conn);
    core::setMessageHandler(std::make_unique<core::ScriptedMessages>());
    db::HelperOptions patient = db::helperOptions();
    // Nobody answers questions in a worker process, so the wait gets many attempts to sit out the
    // other three workstations.
    patient.wait.unattendedAttempts = 1000;
    db::setHelperOptions(patient);
    QFile out(args[4]);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Text));
    const int count = args[3].toInt();
    for (int i = 0; i < count; ++i) {
        // Even turns take three-part and odd turns two-part numbers. As the tracks share head and
        // range, both kinds come from one sequence.
        const auto n = take(*conn, i % 2 == 0, "R00001");
        ASSERT_TRUE(n && *n != ledger::kNoData) << "no number at " << i;
        out.write((*n + u'\n').toUtf8());
    }
}

class NumberingProcesses : public test::StoreTest {};

TEST_P(NumberingProcesses, FourWorkstationsGetUniqueConsecutiveNumbers)
{
    conn->registerDatabase(database::stDatabase());
    db::createDatabase(*conn, database::stDatabase());
    // The range ends far above the numbers taken, so no worker meets NODATA and the roll is still
    // open at the end.
    storeRoll(*conn, {"R00001", "AB", "AB", "00000001", "00009999", "00000000", "00000001",
                      "00009999", "00000000", 0});
    conn.reset(); // the workers are the only workstations now

    const bool pg = GetParam() == db::Engine::Postgres;
    const int workers = 4;
    const int each = pg ? 150 : 250;
    std::vector<std::unique_ptr<QProcess>> procs;
    procs.reserve(std::size_t(workers));
    for (int w = 0; w < workers; ++w)
        procs.push_back(test::startWorkerProcess(kWorkerVariable,
                                                 test::workerStoreArguments(config)
                                                     << QString::number(each)
                                                     << work.file(QString("worker%1.txt").arg(w)),
                                                 "NumberingWorker.*"));
    // Ends the test if a worker failed; the files are complete and worth reading once the
    // processes have finished.
    ASSERT_NO_FATAL_FAILURE(test::expectWorkersEndWell(procs));
    std::set<std::string> numbers;
    for (int w = 0; w < workers; ++w) {
        QFile in(work.file(QString("worker%1.txt").arg(w)));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly | QIODevice::Text));
        std::string previous;
        while (!in.atEnd()) {
            const std::string n = QString::fromUtf8(in.readLine()).trimmed().toStdString();
            EXPECT_TRUE(numbers.insert(n).second) << "handed out twice: " << n;
            // Numbers have a fixed width with leading zeros, so comparing them as text orders them
            // by value. The empty start value is below all of them.
            EXPECT_GT(n, previous) << "a workstation's numbers go up";
            previous = n;
        }
    }
    // none skipped: exactly the first numbers of the roll
    const int total = workers * each;
    // Uniqueness, the count and the two ends together prove there is no gap: on Postgres, 600
    // different numbers from 1 to 600 must be all of them.
    ASSERT_EQ(numbers.size(), std::size_t(total));
    EXPECT_EQ(*numbers.begin(), "AB00000001");
    EXPECT_EQ(*numbers.rbegin(),
              "AB" + QString::number(total).rightJustified(8, u'0').toStdString());
    conn = openAgain();
    conn->registerDatabase(database::stDatabase());
    // Drops the two-letter head to get the bare counter, which both tracks must show at the end.
    const std::string last = numbers.rbegin()->substr(2);
    EXPECT_EQ(rollState(*conn, "R00001"), last + "/" + last + "/0");
}

MEMBERPOS_BOTH_ENGINES(NumberingProcesses);

} // namespace
