// The door monitor's folder exchange killed (SIGKILL) at random points while requests keep
// arriving, on both engines: every request ends answered, and charged exactly once.
#include "booking/settings_positions.h"
#include "gate_fixture.h"

#include "booking/gatepoll.h"
#include "core/msgbox.h"
#include "platform/device/doorcontroller.h"
#include "support/workers.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace memberpos::test {
namespace {

// The parent starts its workers under this variable name and the worker looks for its arguments
// under the same one, so both sides must use this constant.
constexpr char kWorkerVariable[] = "MEMBERPOS_GATE_WORKER";
constexpr int kRounds = 100;
// With 100 rounds this makes 200 requests, each for a card of its own, K000 to K199.
constexpr int kPerRound = 2;

// Parent and workers poll with the same moment, which lies inside the 2024 validity of the cards.
const QDateTime kNow(QDate(2024, 5, 20), QTime(10, 0));

// Pads the number to three digits: 7 gives K007.
QString cardOf(int n)
{
    return QStringLiteral("K%1").arg(n, 3, 10, QLatin1Char('0'));
}

// Adds a request folder and one card per planned request to the door store, so a request lost or
// charged twice shows up on its own card.
class GateProcesses : public GateFixture {
public:
    void SetUp() override
    {
        GateFixture::SetUp();
        if (IsSkipped())
            return;
        // Ten points and a charge of one leave nine after a single charge, the balance the test
        // looks for. The charge is set after the base SetUp, which would otherwise put it back to
        // ten.
        for (int n = 0; n < kRounds * kPerRound; ++n)
            addCard(cardOf(n).toStdString(), "M1", "VISIT", 10);
        core::setMark(core::marks::visit_points, QStringLiteral("1"));
        // The worker builds this path itself from its first argument, so the folder name must stay
        // the same in both places.
        folder = store->work.file(QStringLiteral("gate"));
        QDir().mkpath(folder);
    }
    // The request is an empty file; its name alone carries the letter and the card, as in
    // AK007.TXT. The file is closed when f goes out of scope.
    void drop(const QString& card)
    {
        QFile f(QDir(folder).filePath(QStringLiteral("A") + card + QStringLiteral(".TXT")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList requests() const
    {
        QStringList out;
        // Tells requests from answers by length: an answer such as A1.TXT has six characters, a
        // request such as AK007.TXT has nine.
        for (const QString& n : QDir(folder).entryList(QDir::Files))
            if (n.size() > 6)
                out << n;
        return out;
    }

    QString folder;
    // Serves both as the number of the next unused card and as the total the final checks expect.
    int dropped = 0;
};

TEST_P(GateProcesses, AMonitorKilledAnywhereAnswersAndChargesEachRequestOnce)
{
    // Each start drops two new requests before it launches the worker, so there is fresh work in
    // the folder besides what the previous kill left behind.
    const auto start = [this](const QString& name) {
        for (int i = 0; i < kPerRound; ++i)
            drop(cardOf(dropped++));
        return startKillWorker({kWorkerVariable, "GateWorker.Poll", true}, *store, name, 0);
    };
    ASSERT_NO_FATAL_FAILURE(killWorkersAfterCommits(
        start, *store, kRounds, 5909, 40, [] {}, 2));
    // What the last kill left is taken by a monitor that runs on.
    device::FolderDoorController door(folder);
    // The bound of 1000 polls is well above the 200 requests and only keeps a poll that never
    // turns idle from hanging the test; normally the loop ends at the first idle answer.
    for (int tick = 0; tick < 10 * kRounds; ++tick) {
        const auto out = booking::pollGate(*store->conn, door, kNow);
        ASSERT_NE(out.kind, booking::PollOutcome::Kind::Failed) << out.error.toStdString();
        if (out.kind == booking::PollOutcome::Kind::Idle)
            break;
    }
    EXPECT_EQ(requests(), QStringList{}) << "every request was taken";
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("A1.TXT"))));
    EXPECT_EQ(rows("SELECT count(*) FROM gatereq"), "0") << "no answer is still owed";
    EXPECT_EQ(rows("SELECT count(*) FROM chgpoint"), std::to_string(dropped));
    EXPECT_EQ(rows("SELECT count(*) FROM mindata"), std::to_string(dropped));
    // This finds duplicates but not missing cards. Together with the totals above it proves one
    // note per request: as many notes as requests, and no card twice.
    EXPECT_EQ(rows("SELECT vipno FROM chgpoint GROUP BY vipno HAVING count(*) <> 1"), "")
        << "a request charged twice";
    EXPECT_EQ(rows("SELECT vipno FROM mindata GROUP BY vipno HAVING count(*) <> 1"), "");
    // An unused card would still hold ten points and be counted here, so the number of K cards has
    // to match the number of requests dropped.
    EXPECT_EQ(rows("SELECT count(*) FROM vipcnast WHERE vipno LIKE 'K%' AND pointqty <> 9"), "0");
    const auto numbers = store->column("SELECT tradeno FROM chgpoint ORDER BY tradeno");
    // Numbers must run without a gap from D00001, for i = 0. Sorting them as text works because
    // they are padded to five digits.
    for (std::size_t i = 0; i < numbers.size(); ++i)
        ASSERT_EQ(numbers[i], QString("D%1").arg(i + 1, 5, 10, QChar('0')).toStdString())
            << "a killed event used no note number";
}

MEMBERPOS_BOTH_ENGINES(GateProcesses);

// A door monitor of another process: answers the folder's requests until it is killed,
// a byte in its progress file for each request answered.
TEST(GateWorker, Poll)
{
    const auto worker = killWorkerArgs(kWorkerVariable);
    if (!worker)
        GTEST_SKIP() << "runs only as a worker process of the door tests";
    const QStringList& args = *worker;
    // The worker is a separate process and inherits none of the parent's settings. They are reset
    // first and written again, with the same charge of one, or the balances would not match.
    resetSettings(args[1]);
    gateSettings();
    core::setMark(core::marks::visit_points, QStringLiteral("1"));
    core::ScopedScriptedMessages msgs;
    // Has to come before the loop, which polls through the default connection.
    openKillWorkerStore(args);
    KillWorkerProgress progress(args);
    device::FolderDoorController door(QDir(args[1]).filePath(QStringLiteral("gate")));
    // There is no way out of this loop; the parent ends it by killing the process.
    for (;;) {
        const auto out = booking::pollGate(db::defaultConnection(), door, kNow);
        // A replayed answer counts as progress just like a newly handled one. After any other
        // outcome the worker waits two milliseconds and polls again.
        if (out.kind == booking::PollOutcome::Kind::Handled ||
            out.kind == booking::PollOutcome::Kind::Replayed)
            progress.committed();
        else
            QTest::qWait(2);
    }
}

} // namespace
} // namespace memberpos::test
