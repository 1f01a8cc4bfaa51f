#include "app/logarchive.h"

#include "core/oplog.h"
#include "platform/db/locks.h"
#include "support/app_fixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <map>
#include <random>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace memberpos;
using app::LogArchive;

namespace {

// The archive on both stores: the log's exclusive use and the removal of exactly the rows
// written must hold on each.
struct Archive : ::testing::TestWithParam<db::Engine> {
    std::unique_ptr<test::StartedFolder> started;
    const QDate day{2024, 1, 5};

    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        started = std::make_unique<test::StartedFolder>(GetParam());
        ASSERT_TRUE(started->ok);
        core::ensureKvlogTable();
    }
    void TearDown() override { started.reset(); }
    test::StartedFolder& folder() { return *started; }
    void fill(int rows)
    {
        db::Transaction t(folder().db());
        auto insert = folder().db().prepare("INSERT INTO syskvlog (datadate, sysname, tradeno, "
                                            "cmdname, rem) VALUES (?, ?, ?, ?, ?)");
        for (int i = 0; i < rows; ++i)
            insert->exec({std::string("2024-01-05"), std::string("會員檔"), "T" + std::to_string(i),
                          std::string("Form1"), std::string(i == 0 ? "說 \"明\"\n第二行" : "")});
        t.commit();
    }
    qint64 logRows() { return db::asInt(*folder().db().scalar("SELECT count(*) FROM syskvlog")); }
    app::LogArchiveOutcome archive(int hour = 9)
    {
        db::Connection& c = folder().db();
        return app::archiveOperationLog(c, db::locksFor(c), day, hour);
    }
};

QStringList linesOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// Answers the in-use question by running `onAsk` and giving `answer`.
class InUseAnswers : public core::ScriptedMessages {
public:
    std::function<int()> onAsk;
    int asked = 0;
    int showBox(core::MessageKind kind, const QString& title, const QString& text) override
    {
        ScriptedMessages::showBox(kind, title, text);
        ++asked;
        return onAsk();
    }
};

} // namespace

TEST_P(Archive, TenThousandRowsStayAndOneMoreIsArchivedAndEmptied)
{
    fill(10000);
    EXPECT_EQ(archive().result, LogArchive::NotNeeded);
    EXPECT_EQ(logRows(), 10000);
    EXPECT_TRUE(folder().messages->empty());

    fill(1);
    const auto out = archive();
    ASSERT_EQ(out.result, LogArchive::Archived);
    EXPECT_EQ(out.rows, 10001);
    EXPECT_EQ(logRows(), 0);
    EXPECT_EQ(QFileInfo(out.file).fileName(), QStringLiteral("kvlog20240105_09.csv"));
    EXPECT_EQ(QFileInfo(out.file).absolutePath(),
              QFileInfo(folder().wd.file("upd")).absoluteFilePath());
    ASSERT_FALSE(folder().messages->empty());
    EXPECT_EQ(folder().messages->shown().front().text,
              QStringLiteral("封存異動記錄檔中,請稍後........."));

    // A header of the field names, then one line per row (a record of two lines keeps
    // its line break inside the quotes).
    const QString all = linesOf(out.file).join(QStringLiteral("\r\n"));
    const QStringList lines = linesOf(out.file);
    EXPECT_EQ(lines.value(0), QStringLiteral("datadate,sysname,tradeno,starttime,cmdname,hostid,"
                                             "osuser,dbuser,okmark,rem,transnote"));
    EXPECT_EQ(lines.size(), 10002);
    EXPECT_TRUE(lines.value(1).startsWith(QStringLiteral("\"2024-01-05\",\"會員檔\",\"T0\"")));
    EXPECT_TRUE(lines.value(1).contains(QStringLiteral("\"說 \"\"明\"\"\n第二行\"")));

    // A second archive in the same hour never overwrites the first.
    fill(10001);
    const auto again = archive();
    ASSERT_EQ(again.result, LogArchive::Archived);
    EXPECT_EQ(QFileInfo(again.file).fileName(), QStringLiteral("kvlog20240105_09_2.csv"));
    EXPECT_EQ(linesOf(out.file).size(), 10002);
}

TEST_P(Archive, AMissingLogTableIsCreatedAndNotArchived)
{
    folder().db().exec("DROP TABLE syskvlog");
    EXPECT_EQ(archive().result, LogArchive::NotNeeded);
    EXPECT_TRUE(folder().db().tableExists("syskvlog"));
}

TEST_P(Archive, ALogInUseElsewhereWaitsOrIsLeftToTheNextStart)
{
    fill(10001);
    db::Connection& c = folder().db();
    core::initHooks().operationLogTable();        // this workstation has the log open, as at start
    auto other = db::makeLockManager(c.config()); // another workstation with the log open
    ASSERT_TRUE(other->tryUse("sys", db::UseMode::Shared));

    auto answers = std::make_unique<InUseAnswers>();
    InUseAnswers* a = answers.get();
    a->onAsk = [] { return core::kAnswerYes; };
    auto previous = core::setMessageHandler(std::move(answers));

    // Yes: nothing changes, the archive waits for the next start.
    EXPECT_EQ(archive().result, LogArchive::Postponed);
    EXPECT_EQ(a->asked, 1);
    EXPECT_EQ(a->last().text, QStringLiteral("異動記錄檔使用中無法封存,下次封存(是)或要等待(否)"));
    EXPECT_EQ(logRows(), 10001);
    EXPECT_TRUE(QDir(folder().wd.file("upd")).entryList(QDir::Files).isEmpty());

    // No: it tries again; once the other workstation has let go it archives.
    a->asked = 0;
    a->onAsk = [&] {
        if (a->asked == 2)
            other->tryUse("sys", db::UseMode::None);
        return core::kAnswerNo;
    };
    EXPECT_EQ(archive().result, LogArchive::Archived);
    EXPECT_EQ(a->asked, 2);
    EXPECT_EQ(logRows(), 0);
    // The workstation holds the log shared again, as before the archive.
    EXPECT_EQ(db::locksFor(c).use("sys"), db::UseMode::Shared);
    EXPECT_FALSE(other->tryUse("sys", db::UseMode::Exclusive));
    core::setMessageHandler(std::move(previous));
}

TEST_P(Archive, AnArchiveThatCannotBeWrittenKeepsEveryRow)
{
    fill(10001);
    // upd is a file, not a folder: no archive can be made in it.
    QDir(folder().wd.file("upd")).removeRecursively();
    QFile blocker(folder().wd.file("upd"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(archive().result, LogArchive::Failed);
    EXPECT_EQ(logRows(), 10001);
    EXPECT_TRUE(folder().messages->last().text.contains(QStringLiteral("無法封存")));
}

namespace {

// Runs in the forked child: another start of the program archiving the log, until it ends
// or is killed.
[[noreturn]] void archiveInChild(const db::StoreConfig& config, const QDate& day, int threshold,
                                 int ready)
{
    int code = 3;
    try {
        auto c = db::openStore(config);
        auto locks = db::makeLockManager(config);
        const char byte = 1;
        (void)!write(ready, &byte, 1);
        if (app::archiveOperationLog(*c, *locks, day, 9, threshold).result == LogArchive::Archived)
            code = 0;
    } catch (...) {
    }
    _exit(code);
}

// The numbers of the rows (tradeno "T<n>") in archive files of the log.
void archivedNumbers(const QString& path, std::map<qint64, int>& seen)
{
    static const QRegularExpression row(QStringLiteral("^\"[^\"]*\",\"[^\"]*\",\"T(\\d+)\""));
    const QStringList lines = linesOf(path);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const auto m = row.match(lines[i]);
        if (m.hasMatch())
            ++seen[m.captured(1).toLongLong()];
    }
}

} // namespace

// However an archive dies (before the file is complete, between the file and the delete,
// between the delete and the file's name), the next start leaves every row of the log
// either still in the table or in exactly one archive.
TEST_P(Archive, AKilledArchiveLeavesEveryRowInTheLogOrInExactlyOneArchive)
{
    constexpr int threshold = 300;
    constexpr int rowsPerRound = 400;
    db::Connection& c = folder().db();
    const db::StoreConfig config = c.config();
    const QDir upd(folder().wd.file("upd"));
    QStringList known;
    std::mt19937 random(20240105);
    qint64 next = 0;
    qint64 fullRunUs = 0;
    int cutOff = 0;

    // Three full runs, then kills until sixty have cut an archive off (an archive that beat
    // its kill, on a machine that sped up, is one more round).
    for (int round = 0; round < 3 || (cutOff < 60 && round < 400); ++round) {
        {
            db::Transaction t(c);
            c.exec("INSERT INTO syskvlog (datadate, sysname, tradeno) WITH RECURSIVE n(i) AS "
                   "(SELECT " +
                   std::to_string(next) + " UNION ALL SELECT i + 1 FROM n WHERE i < " +
                   std::to_string(next + rowsPerRound - 1) +
                   ") SELECT '2024-01-05', 'kill', 'T' || i FROM n");
            t.commit();
        }
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            archiveInChild(config, day, threshold, ready[1]);
        }
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1) << "round " << round;
        close(ready[0]);
        int status = 0;
        if (round < 3) {
            // The first archives run to their end: the shortest of them spreads the later
            // kills over every step of one (the very first also makes its tables).
            QElapsedTimer clock;
            clock.start();
            waitpid(child, &status, 0);
            const qint64 us = std::max<qint64>(clock.nsecsElapsed() / 1000, 1000);
            fullRunUs = round == 0 ? us : std::min(fullRunUs, us);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        } else {
            std::uniform_int_distribution<qint64> delayUs(0, fullRunUs * 11 / 10);
            std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            if (WIFSIGNALED(status))
                ++cutOff;
            else // the archive beat the kill: the first runs were slowed by a loaded machine
                fullRunUs = std::max<qint64>(fullRunUs * 3 / 4, 1000);
        }

        // The next start: once the killed workstation's hold on the log has lapsed (the
        // shared store notices the lost connection a moment later), it finishes what was
        // cut off and archives what is still long.
        db::LockManager& locks = db::locksFor(c);
        QElapsedTimer wait;
        wait.start();
        while (!locks.tryUse("sys", db::UseMode::Exclusive) && wait.elapsed() < 30000)
            QThread::msleep(2);
        locks.tryUse("sys", db::UseMode::None);
        const auto out = app::archiveOperationLog(c, locks, day, 9, threshold);
        ASSERT_NE(out.result, LogArchive::Failed) << "round " << round;

        std::map<qint64, int> seen;
        const QStringList now = upd.entryList(QDir::Files);
        for (const QString& name : now) {
            ASSERT_TRUE(name.endsWith(QStringLiteral(".csv"))) << name.toStdString();
            if (!known.contains(name))
                archivedNumbers(upd.filePath(name), seen);
        }
        auto left = c.query("SELECT tradeno FROM syskvlog");
        while (left->next())
            ++seen[QString::fromStdString(db::asText(left->value(0))).mid(1).toLongLong()];
        ASSERT_EQ(qint64(seen.size()), rowsPerRound) << "rows lost in round " << round;
        for (const auto& [number, times] : seen) {
            ASSERT_GE(number, next);
            ASSERT_LT(number, next + rowsPerRound);
            ASSERT_EQ(times, 1) << "row T" << number << " doubled in round " << round;
        }
        known = now;
        next += rowsPerRound;
    }
    // Most rounds were really cut off, not finished before the kill.
    EXPECT_GE(cutOff, 30);
}

INSTANTIATE_TEST_SUITE_P(Stores, Archive,
                         ::testing::Values(db::Engine::Sqlite, db::Engine::Postgres),
                         [](const auto& info) {
                             return info.param == db::Engine::Sqlite ? "Sqlite" : "Postgres";
                         });
