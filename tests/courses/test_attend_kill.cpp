// Attendance saves killed part way, and two workstations deducting from one card at once,
// on both storage engines: a kiosk of another process saves bills of two lessons in a loop
// and is killed (SIGKILL) at random points; afterwards every bill is whole or absent with
// its outbox row, the numbers run without a gap and the counter holds the highest, and
// the stock adds up to the bills stored. Two such processes deducting from one card end at
// the exact sum.
#include "attend_fixture.h"
#include "invoice/settings_positions.h"
#include "ledger/settings_positions.h"
#include "support/workers.h"

#include <QFile>
#include <QProcess>

namespace memberpos::test {
namespace {

constexpr char kWorkerVariable[] = "MEMBERPOS_ATTEND_WORKER";

// The settings of the parent and of every worker; with cloud points (the file "cloud" in
// the working folder) each bill writes its outbox row, else it changes the card.
void attendSettings(bool cloud)
{
    const auto set = [](core::MarkPos at, const char* v) {
        core::setMark(at, QString::fromUtf8(v));
    };
    set(marks::sale_no_mode, "0");
    set(marks::sale_no_prefix, "A");
    set(marks::qty_decimals, "0");
    set(marks::cloud_point_wizard, cloud ? "1" : "0");
}

courses::AttendanceBill workerBill(db::Connection& c, bool cloud)
{
    courses::AttendanceBill b;
    b.source = courses::kKioskSource;
    b.vipno = QStringLiteral("V1");
    b.ctmno = QStringLiteral("M1");
    b.dating = courses::billDating();
    b.pointsLinkUp = cloud;
    for (int n = 1; n <= 2; ++n) {
        courses::Lesson l;
        l.tradeno = QStringLiteral("S1");
        l.goodno = QStringLiteral("C01");
        l.btime = QStringLiteral("1000");
        l.pkno = n;
        courses::AttendanceLine line = courses::lineOfLesson(c, l, true);
        line.lineNo = text::Decimal(n);
        line.pkno = n;
        b.lines.push_back(line);
    }
    b.imaxno = 2;
    return b;
}

class AttendProcesses : public AttendTest {
protected:
    void SetUp() override
    {
        AttendTest::SetUp();
        if (IsSkipped())
            return;
        store->conn->exec("UPDATE goods SET quantity = 100000");
        store->conn->exec("UPDATE vipcnast SET pointqty = 100000");
    }
    std::unique_ptr<QProcess> startWorker(const QString& name, int bills)
    {
        return startKillWorker({kWorkerVariable, "AttendWorker.Bills"}, *store, name, bills);
    }
    long long count(const std::string& sql)
    {
        const auto v = store->conn->scalar(sql);
        return v ? db::asDecimal(*v).toInt() : 0;
    }
    void useCloud(bool cloud)
    {
        QFile f(store->work.file(QStringLiteral("cloud")));
        if (cloud) {
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        } else {
            f.remove();
        }
        attendSettings(cloud);
    }
    void expectConsistent(bool cloud, long long bills = -1)
    {
        const long long n = count("SELECT count(*) FROM outp");
        if (bills >= 0) {
            EXPECT_EQ(n, bills);
        }
        EXPECT_EQ(count("SELECT count(*) FROM outp o WHERE (SELECT count(*) FROM opitem i WHERE "
                        "i.tradeno = o.tradeno) <> 2"),
                  0)
            << "a bill without its lines";
        EXPECT_EQ(count("SELECT count(*) FROM opitem WHERE tradeno NOT IN (SELECT tradeno FROM "
                        "outp)"),
                  0);
        const auto numbers = store->column("SELECT tradeno FROM outp ORDER BY tradeno");
        for (std::size_t i = 0; i < numbers.size(); ++i)
            ASSERT_EQ(numbers[i], QString("A%1").arg(i + 1, 5, 10, QChar('0')).toStdString());
        EXPECT_EQ(store->column("SELECT outseqno FROM seqno"),
                  numbers.empty() ? Strings{} : Strings{numbers.back()});
        EXPECT_EQ(count("SELECT quantity FROM goods WHERE goodno = 'C01'"), 100000 - 2 * n);
        EXPECT_EQ(count("SELECT quantity FROM dgoods WHERE goodno = 'C01'"), -2 * n);
        if (cloud) {
            EXPECT_EQ(count("SELECT count(*) FROM cloudoutbox"), n);
            EXPECT_EQ(count("SELECT count(*) FROM cloudoutbox WHERE tradeno IN (SELECT tradeno "
                            "FROM outp)"),
                      n);
            EXPECT_EQ(count("SELECT pointqty FROM vipcnast"), 100000);
        } else {
            EXPECT_EQ(count("SELECT pointqty FROM vipcnast"), 100000 - 10 * n);
        }
    }
};

TEST_P(AttendProcesses, ASaveKilledAtAnyPointLeavesTheBillWholeOrAbsentWithItsOutboxRow)
{
    useCloud(true);
    constexpr int kRounds = 40;
    long long committed = 0;
    ASSERT_NO_FATAL_FAILURE(committed = killWorkersAfterCommits(
                                [this](const QString& name) { return startWorker(name, 0); },
                                *store, kRounds, 20241231, 120,
                                [this] { expectConsistent(true); }));
    const long long saved = count("SELECT count(*) FROM outp");
    EXPECT_GE(saved, committed);
    EXPECT_LE(saved, committed + kRounds);
    expectConsistent(true);
}

TEST_P(AttendProcesses, TwoWorkstationsDeductingFromOneCardEndAtTheExactSum)
{
    useCloud(false);
    constexpr int kWorkers = 2, kBills = 10;
    ASSERT_NO_FATAL_FAILURE(runWorkersToTheEnd(
        [this](const QString& name, int bills) { return startWorker(name, bills); }, kWorkers,
        kBills));
    expectConsistent(false, kWorkers * kBills);
}

TEST_P(AttendProcesses, TwoWorkstationsFoldACardsQueuedPointsIntoOneBillOnly)
{
    // 20 points queued while the link was down: the first bill saved takes them, and a
    // second workstation saving at the same moment does not take them again.
    useCloud(true);
    store->conn->exec("INSERT INTO ctmpoint (vipno, paddpoint) VALUES ('V1', 20)");
    constexpr int kWorkers = 2, kBills = 10;
    ASSERT_NO_FATAL_FAILURE(runWorkersToTheEnd(
        [this](const QString& name, int bills) { return startWorker(name, bills); }, kWorkers,
        kBills));
    expectConsistent(true, kWorkers * kBills);
    EXPECT_EQ(count("SELECT sum(paddpoint) FROM outp"), 20);
    EXPECT_EQ(count("SELECT count(*) FROM outp WHERE paddpoint <> 0"), 1);
    EXPECT_EQ(count("SELECT paddpoint FROM ctmpoint"), 0);
    EXPECT_EQ(count("SELECT sum(addpoint) FROM outp"), -10 * kWorkers * kBills + 20);
}

MEMBERPOS_BOTH_ENGINES(AttendProcesses);

// A kiosk of another process: saves `bills` attendance bills of two lessons to card V1, or
// saves on until it is killed (0).
TEST(AttendWorker, Bills)
{
    const auto worker = killWorkerArgs(kWorkerVariable);
    if (!worker)
        GTEST_SKIP() << "runs only as a worker process of the attendance tests";
    const QStringList& args = *worker;
    resetSettings(args[1]);
    const bool cloud = QFile::exists(args[1] + QStringLiteral("/cloud"));
    attendSettings(cloud);
    core::ScopedScriptedMessages msgs;
    openKillWorkerStore(args);
    db::Connection& c = db::defaultConnection();
    KillWorkerProgress progress(args);
    const int bills = args[4].toInt();
    for (int n = 0; bills == 0 || n < bills; ++n) {
        int tries = 0;
        // A save refused by a busy store is tried again.
        for (;;) {
            const courses::SavedAttendance saved = courses::saveAttendance(c, workerBill(c, cloud));
            if (saved.stored())
                break;
            ASSERT_LT(++tries, 200) << saved.cause.toStdString();
            QTest::qWait(10);
        }
        progress.committed();
    }
}

} // namespace
} // namespace memberpos::test
