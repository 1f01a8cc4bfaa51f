#pragma once
// The parts the kill tests of the counter share: a counter started as another process of
// the same test program (its worker test chosen by a gtest filter, its arguments passed in
// an environment variable), killed (SIGKILL) at random points of its loop, or several of
// them left to finish; and the worker's side, which opens the parent's store.
#include "database/definitions.h"
#include "database/sys_tables.h"
#include "platform/db/connection.h"
#include "platform/db/locks.h"
#include "platform/db/tablehelpers.h"
#include "support/store.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace memberpos::test {

struct KillWorker {
    const char* variable;   // the environment variable that carries the worker's arguments
    const char* filter;     // the gtest filter that runs the worker's test
    bool offscreen = false; // the worker is told to draw off screen
};

// Starts a worker on the store: it makes the file `name` of the store's folder once its
// counter is open, then runs `sales` sales (0: on until it is killed).
inline std::unique_ptr<QProcess> startKillWorker(const KillWorker& worker, db::Engine engine,
                                                 const TestStore& store, const QString& name,
                                                 int sales)
{
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(worker.variable,
               QStringList{engine == db::Engine::Postgres ? "pg" : "sqlite", store.work.path(),
                           QString::fromStdString(store.config.schemaPrefix), store.work.file(name),
                           QString::number(sales)}
                   .join(u'|'));
    if (worker.offscreen)
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=%1").arg(QLatin1String(worker.filter)), "--gtest_brief=1"});
    EXPECT_TRUE(p->waitForStarted(60000));
    return p;
}

// `rounds` workers, each killed once its counter is open, after a random wait below
// `maxWaitMs` (drawn from `seed`); `check` runs after every 25th round.
inline void
killWorkersAtRandom(const std::function<std::unique_ptr<QProcess>(const QString&)>& start,
                    const TestStore& store, int rounds, quint32 seed, int maxWaitMs,
                    const std::function<void()>& check)
{
    QRandomGenerator random(seed);
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        const QString name = QString("kill%1").arg(round);
        auto p = start(name);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(store.work.file(name)); }, 60000))
            << p->readAll().toStdString();
        // The kill lands anywhere in the worker's loop.
        p->waitForFinished(int(random.bounded(5, maxWaitMs)));
        p->kill();
        ASSERT_TRUE(p->waitForFinished(60000));
        if (round % 25 == 24)
            check();
    }
}

// `workers` workers of `sales` sales each, all at once, each expected to end well.
inline void
runWorkersToTheEnd(const std::function<std::unique_ptr<QProcess>(const QString&, int)>& start,
                   int workers, int sales)
{
    std::vector<std::unique_ptr<QProcess>> procs;
    for (int w = 0; w < workers; ++w)
        procs.push_back(start(QString("four%1").arg(w), sales));
    for (auto& p : procs) {
        ASSERT_TRUE(p->waitForFinished(240000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
    }
}

// The worker's arguments, none when the test runs in the parent.
inline std::optional<QStringList> killWorkerArgs(const char* variable)
{
    const QStringList args = qEnvironmentVariable(variable).split(u'|');
    if (args.size() != 5)
        return std::nullopt;
    return args;
}

// The worker opens the parent's store as its default connection, patient with locks held
// by the other processes.
inline void openKillWorkerStore(const QStringList& args)
{
    auto conn = db::openStore(workerStoreConfig(args));
    conn->registerDatabase(database::stDatabase());
    conn->registerDatabase(database::mpDatabase());
    database::ensureSysTables(*conn);
    db::setDefaultConnection(std::move(conn));
    db::HelperOptions patient = db::helperOptions();
    patient.wait.unattendedAttempts = 1000;
    db::setHelperOptions(patient);
}

} // namespace memberpos::test
