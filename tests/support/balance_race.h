#pragma once
// Two workstations spending the same balance at the same moment, round after round on one
// store: the test program starts itself twice as workers, and in each round the parent
// sets the balance back (to exactly one deduction, say), tells the workers to get ready
// (a card read, a lesson picked), and once both are ready releases them together by a go
// file. Each worker then presses its key and writes what it saw; the parent checks the
// round (one bill, the other refused with its message, no balance below 0) before the
// next. The workers stay open over all rounds, so a round costs one save of each.
#include "support/store.h"
#include "support/workers.h"

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace memberpos::test {

// The worker's arguments: the store (see workerStoreConfig), its number (0 or 1) and the
// rounds. Empty when this process is no worker.
inline QStringList balanceRaceArguments(const char* variable)
{
    return workerArguments(variable, 5).value_or(QStringList{});
}

namespace race_files {
inline QString file(const QString& folder, const QString& name, int round)
{
    return folder + u'/' + name + QString::number(round);
}
inline void touch(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}
// Watched without sleeping between looks, so the two workers leave the wait within a
// fraction of a millisecond of each other (a guard against a hung parent, not a timing).
inline bool spinFor(const QString& path)
{
    QDeadlineTimer patience(kWorkerPatienceMs);
    while (!QFile::exists(path)) {
        if (patience.hasExpired())
            return false;
        QThread::usleep(50);
    }
    return true;
}
} // namespace race_files

// The worker's part: for each round, once the parent says so, `prepare` gets the screen
// ready; once the go file is there `attempt` presses the key and answers what it saw,
// which goes to the parent.
inline void raceAsWorkstation(const QStringList& args, const std::function<void()>& prepare,
                              const std::function<QString()>& attempt)
{
    using namespace race_files;
    const QString& folder = args[1];
    const QString me = QStringLiteral("w") + args[3];
    const int rounds = args[4].toInt();
    for (int round = 0; round < rounds; ++round) {
        ASSERT_TRUE(waitForFiles({file(folder, QStringLiteral("prepare"), round)}));
        prepare();
        touch(file(folder, me + QStringLiteral("ready"), round));
        ASSERT_TRUE(spinFor(file(folder, QStringLiteral("go"), round)));
        const QString outcome = attempt();
        QFile out(file(folder, me + QStringLiteral("out"), round) + QStringLiteral(".tmp"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(outcome.toUtf8());
        out.close();
        // Renamed once whole, so the parent never reads half an outcome.
        ASSERT_TRUE(out.rename(file(folder, me + QStringLiteral("out"), round)));
    }
}

// The test's part: starts the two workers of `workerFilter` on `store` for `rounds` rounds.
// Before each round `reset` puts the balance back; after it `check` gets the round and the
// two outcomes (worker 0's first) and asserts. Stops at the first round that failed.
inline void raceRounds(const TestStore& store, const char* variable, const char* workerFilter,
                       int rounds, const std::function<void(int)>& reset,
                       const std::function<void(int, const QStringList&)>& check,
                       bool offscreen = true)
{
    using namespace race_files;
    const QString folder = store.work.path();
    std::vector<std::unique_ptr<QProcess>> procs;
    procs.reserve(2);
    for (int w = 0; w < 2; ++w)
        procs.push_back(startWorkerProcess(
            variable, workerStoreArguments(store) << QString::number(w) << QString::number(rounds),
            workerFilter, offscreen));
    // The files awaited, worker 0's first, given up as soon as a worker has ended without
    // writing its own (its failure is in its output). A worker that wrote its last answer
    // ends while the other may still be writing: that is no early end.
    const auto waitFor = [&](const QStringList& files) {
        return QTest::qWaitFor(
                   [&] {
                       bool all = true;
                       bool endedEarly = false;
                       for (int w = 0; w < 2; ++w) {
                           const bool ended = procs[w]->state() == QProcess::NotRunning;
                           const bool written = QFile::exists(files[w]);
                           all = all && written;
                           endedEarly = endedEarly || (ended && !written);
                       }
                       return all || endedEarly;
                   },
                   kWorkerPatienceMs) &&
               std::all_of(files.begin(), files.end(),
                           [](const QString& f) { return QFile::exists(f); });
    };
    const auto stop = [&] {
        for (auto& p : procs) {
            p->kill();
            p->waitForFinished(60000);
        }
    };
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        reset(round);
        touch(file(folder, QStringLiteral("prepare"), round));
        if (!waitFor({file(folder, QStringLiteral("w0ready"), round),
                      file(folder, QStringLiteral("w1ready"), round)})) {
            ADD_FAILURE() << "the workers did not get ready: " << procs[0]->readAll().toStdString()
                          << procs[1]->readAll().toStdString();
            return stop();
        }
        touch(file(folder, QStringLiteral("go"), round));
        const QStringList outs{file(folder, QStringLiteral("w0out"), round),
                               file(folder, QStringLiteral("w1out"), round)};
        if (!waitFor(outs)) {
            ADD_FAILURE() << "the workers did not answer: " << procs[0]->readAll().toStdString()
                          << procs[1]->readAll().toStdString();
            return stop();
        }
        QStringList outcomes;
        for (const QString& o : outs) {
            QFile in(o);
            EXPECT_TRUE(in.open(QIODevice::ReadOnly));
            outcomes << QString::fromUtf8(in.readAll());
        }
        check(round, outcomes);
        if (::testing::Test::HasFailure())
            return stop();
    }
    // A worker may have ended already: its end is only waited for while it runs.
    for (auto& p : procs) {
        if (p->state() != QProcess::NotRunning) {
            ASSERT_TRUE(p->waitForFinished(kWorkerPatienceMs));
        }
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
    }
}

} // namespace memberpos::test
