#pragma once
// Other processes of the same test program: a worker is this program started again with a
// gtest filter that runs its worker test, its arguments passed in an environment variable
// (the store first, as workerStoreConfig reads them). The kill driver starts workers on a
// store and kills them (SIGKILL) at random points after they have committed; the worker
// reports each commit by a byte in its progress file, so a round counts the commits the
// worker reached whatever the speed of the machine.
#include "database/definitions.h"
#include "database/sys_tables.h"
#include "platform/db/connection.h"
#include "platform/db/locks.h"
#include "platform/db/tablehelpers.h"
#include "support/store.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace memberpos::test {

// How long a worker may take to open, to commit or to end before the test gives up on it:
// a guard against a hung worker, not a measure of its speed.
constexpr int kWorkerPatienceMs = 300000;

// The store's part of a worker's arguments: engine, folder, schema prefix.
inline QStringList workerStoreArguments(const db::StoreConfig& config)
{
    return {config.engine == db::Engine::Postgres ? "pg" : "sqlite",
            QString::fromStdString(config.workDir), QString::fromStdString(config.schemaPrefix)};
}
inline QStringList workerStoreArguments(const TestStore& store)
{
    return workerStoreArguments(store.config);
}

// Starts this test program as a worker: `filter` chooses its test, `args` (joined by '|')
// go in the environment variable `variable`.
inline std::unique_ptr<QProcess> startWorkerProcess(const char* variable, const QStringList& args,
                                                    const char* filter, bool offscreen = false)
{
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(variable, args.join(u'|'));
    if (offscreen)
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(QCoreApplication::applicationFilePath(),
             {QStringLiteral("--gtest_filter=%1").arg(QLatin1String(filter)), "--gtest_brief=1"});
    EXPECT_TRUE(p->waitForStarted(60000));
    return p;
}

// The worker's arguments (`count` of them), none when this process is no worker.
inline std::optional<QStringList> workerArguments(const char* variable, int count)
{
    const QStringList args = qEnvironmentVariable(variable).split(u'|');
    if (args.size() != count)
        return std::nullopt;
    return args;
}

// Runs the cases `filter` chooses of this test program in a process without the test
// servers (their variables removed, nothing required of them): every case the filter
// chooses skips, and the program ends well, going on to the cases after a skipped one.
inline void expectCasesSkipWithoutServers(const char* filter)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name :
         {"MEMBERPOS_TEST_PG", "MEMBERPOS_TEST_ODBC", "MEMBERPOS_TEST_SERVER_REQUIRED"})
        env.remove(QString::fromLatin1(name));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=%1").arg(QLatin1String(filter))});
    ASSERT_TRUE(p.waitForStarted(60000));
    ASSERT_TRUE(p.waitForFinished(kWorkerPatienceMs));
    const QString output = QString::fromUtf8(p.readAll());
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << output.toStdString();
    // gtest's summary: how many ran, and how many of them skipped.
    static const QRegularExpression ran(QStringLiteral("\\[==========\\] (\\d+) tests? from"));
    static const QRegularExpression skipped(QStringLiteral("\\[  SKIPPED \\] (\\d+) tests?,"));
    const QRegularExpressionMatch r = ran.match(output);
    const QRegularExpressionMatch s = skipped.match(output);
    ASSERT_TRUE(r.hasMatch()) << output.toStdString();
    EXPECT_GT(r.captured(1).toInt(), 0) << output.toStdString();
    ASSERT_TRUE(s.hasMatch()) << output.toStdString();
    EXPECT_EQ(s.captured(1), r.captured(1)) << output.toStdString();
}

// Waits until every file of `files` exists (the workers' "ready" marks).
inline bool waitForFiles(const QStringList& files, int timeoutMs = kWorkerPatienceMs)
{
    return QTest::qWaitFor(
        [&] {
            for (const QString& f : files)
                if (!QFile::exists(f))
                    return false;
            return true;
        },
        timeoutMs);
}

// Each worker of `procs` ends, with exit code 0.
inline void expectWorkersEndWell(std::vector<std::unique_ptr<QProcess>>& procs)
{
    for (auto& p : procs) {
        ASSERT_TRUE(p->waitForFinished(kWorkerPatienceMs));
        EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
    }
}

// ------------------------------------------------------------------ kill workers

struct KillWorker {
    const char* variable;   // the environment variable that carries the worker's arguments
    const char* filter;     // the gtest filter that runs the worker's test
    bool offscreen = false; // the worker is told to draw off screen
};

// Starts a kill worker on the store: it makes its progress file `name` of the store's
// folder once it is open, adds a byte to it after each commit, and does `rounds` units of
// work (0: on until it is killed).
inline std::unique_ptr<QProcess> startKillWorker(const KillWorker& worker, const TestStore& store,
                                                 const QString& name, int rounds)
{
    return startWorkerProcess(worker.variable,
                              workerStoreArguments(store)
                                  << store.work.file(name) << QString::number(rounds),
                              worker.filter, worker.offscreen);
}

// The commits a kill worker reported in its progress file.
inline long long reportedCommits(const QString& progress)
{
    return QFileInfo(progress).size();
}

// `rounds` workers, each killed at a random point after it has reported between one and
// `maxCommits` commits (drawn from `seed`): the kill waits for the commits, then lands
// anywhere in the work that follows within a random wait below `maxWaitMs`. `check` runs
// after every 25th round. Gives the commits the workers reported, each stored: a kill
// between a commit and its report stores one more than reported.
inline long long
killWorkersAfterCommits(const std::function<std::unique_ptr<QProcess>(const QString&)>& start,
                        const TestStore& store, int rounds, quint32 seed, int maxWaitMs,
                        const std::function<void()>& check, int maxCommits = 2)
{
    QRandomGenerator random(seed);
    long long reported = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        const QString progress = store.work.file(QString("kill%1").arg(round));
        auto p = start(progress.section(u'/', -1));
        const int commits = int(random.bounded(1, maxCommits + 1));
        EXPECT_TRUE(QTest::qWaitFor([&] { return reportedCommits(progress) >= commits; },
                                    kWorkerPatienceMs))
            << p->readAll().toStdString();
        EXPECT_EQ(p->state(), QProcess::Running) << p->readAll().toStdString();
        // The kill lands anywhere in the work after the commits waited for.
        p->waitForFinished(int(random.bounded(0, maxWaitMs)));
        p->kill();
        EXPECT_TRUE(p->waitForFinished(60000));
        reported += reportedCommits(progress);
        if (::testing::Test::HasFailure())
            return reported;
        if (round % 25 == 24)
            check();
    }
    return reported;
}

// `workers` kill workers of `rounds` units each, all at once, each expected to end well.
inline void
runWorkersToTheEnd(const std::function<std::unique_ptr<QProcess>(const QString&, int)>& start,
                   int workers, int rounds)
{
    std::vector<std::unique_ptr<QProcess>> procs;
    procs.reserve(std::size_t(workers));
    for (int w = 0; w < workers; ++w)
        procs.push_back(start(QString("four%1").arg(w), rounds));
    expectWorkersEndWell(procs);
}

// The kill worker's arguments, none when the test runs in the parent.
inline std::optional<QStringList> killWorkerArgs(const char* variable)
{
    return workerArguments(variable, 5);
}

// The kill worker's progress file: made at once (the worker is open), a byte added after
// each commit, written through so that a kill right after loses none.
class KillWorkerProgress {
public:
    explicit KillWorkerProgress(const QStringList& args) : file_(args[3])
    {
        EXPECT_TRUE(file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    }
    void committed() { file_.write("c", 1); }

private:
    QFile file_;
};

// Runs `work` again while the store is busy with another process (the embedded store
// refuses even a read while another process writes past its busy wait), for as long as a
// worker is given; any other error, or the last refusal, is thrown.
template <class Work> auto whenStoreFree(const Work& work)
{
    QDeadlineTimer patience(kWorkerPatienceMs);
    for (;;) {
        try {
            return work();
        } catch (const db::DbError& e) {
            if (e.kind() != db::DbError::Kind::Busy || patience.hasExpired())
                throw;
            QTest::qWait(20);
        }
    }
}

// The worker opens the parent's store as its default connection, patient with locks held
// by the other processes.
inline void openKillWorkerStore(const QStringList& args)
{
    auto conn = whenStoreFree([&] { return db::openStore(workerStoreConfig(args)); });
    conn->registerDatabase(database::stDatabase());
    conn->registerDatabase(database::mpDatabase());
    whenStoreFree([&] { database::ensureSysTables(*conn); });
    db::setDefaultConnection(std::move(conn));
    db::HelperOptions patient = db::helperOptions();
    patient.wait.unattendedAttempts = 1000;
    db::setHelperOptions(patient);
}

} // namespace memberpos::test
