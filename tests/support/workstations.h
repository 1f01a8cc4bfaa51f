#pragma once
// Two workstations adding one key at the same moment: the test program starts itself twice
// as workers (their arguments in an environment variable), each adds the same key in its
// own form and passes the field's check, says it is ready, and saves when the go file
// appears. Each writes its outcome: "saved" or "refused", with the messages it was shown.
#include "core/globals.h"
#include "core/msgbox.h"
#include "database/definitions.h"
#include "framework/stdforms.h"
#include "input/touchbars.h"
#include "platform/db/tablehelpers.h"
#include "support/forms.h"
#include "support/store.h"
#include "support/workers.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

namespace memberpos::test {

// The worker's arguments: the store (see workerStoreConfig), the outcome file, the go
// file and the name it types. Empty when this process is no worker.
inline QStringList workstationArguments(const char* variable)
{
    return workerArguments(variable, 6).value_or(QStringList{});
}

// The worker's part: opens the shared store with `databases`, runs `prepare` (forms to
// register, pickers to answer), adds in a new `Form` what `fill` types (the key, passing
// its check, and the name args[5]), and saves once the go file is there. Lock waits are
// retried long enough for the other workstation's save to end. `more` adds to the
// outcome what the test wants to know of the form after the save.
template <class Form>
void addAsWorkstation(const QStringList& args, const std::function<void(Form&)>& fill,
                      const std::vector<db::DatabaseDef>& databases = {database::stDatabase()},
                      const std::function<void()>& prepare = {},
                      const std::function<QString(Form&)>& more = {})
{
    resetSettings(args[1]);
    core::globals()._xtouchmode = QStringLiteral("!");
    auto conn = db::openStore(workerStoreConfig(args));
    for (const db::DatabaseDef& d : databases)
        conn->registerDatabase(d);
    db::setDefaultConnection(std::move(conn));
    db::HelperOptions patient = db::helperOptions();
    patient.wait.unattendedAttempts = 1000;
    db::setHelperOptions(patient);
    core::ScopedScriptedMessages msgs;
    if (prepare)
        prepare();

    Form f(nullptr, {});
    ASSERT_TRUE(showAndActivate(f));
    click(f.toolbar1->newbtn);
    fill(f);
    ASSERT_TRUE(msgs->empty()) << msgs->last().text.toStdString();
    QFile ready(args[3] + ".ready");
    ASSERT_TRUE(ready.open(QIODevice::WriteOnly));
    ready.close();
    ASSERT_TRUE(waitForFiles({args[4]}));
    click(f.toolbar1->savebtn);
    QFile out(args[3]);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    QString outcome =
        f.pcondflag() == framework::kBrowsing ? QStringLiteral("saved") : QStringLiteral("refused");
    for (const auto& m : msgs->shown())
        if (!m.text.contains(QStringLiteral("目前檔案被鎖定")))
            outcome += QLatin1Char('|') + m.text;
    if (more)
        outcome += more(f);
    out.write(outcome.toUtf8());
}

// The test's part: starts the two workers of `workerFilter` on `store` (typing
// `namePrefix` with their number), lets them save at once, and gives their outcomes,
// sorted.
inline void raceTwoWorkstations(const TestStore& store, const char* variable,
                                const char* workerFilter, const QString& namePrefix,
                                QStringList& outcomes)
{
    const QString go = store.work.file(QStringLiteral("go"));
    std::vector<std::unique_ptr<QProcess>> procs;
    procs.reserve(2);
    for (int w = 0; w < 2; ++w)
        procs.push_back(startWorkerProcess(variable,
                                           workerStoreArguments(store)
                                               << store.work.file(QString("worker%1").arg(w)) << go
                                               << namePrefix + QString::number(w),
                                           workerFilter));
    ASSERT_TRUE(waitForFiles({store.work.file("worker0.ready"), store.work.file("worker1.ready")}));
    QFile(go).open(QIODevice::WriteOnly);
    for (int w = 0; w < 2; ++w) {
        ASSERT_TRUE(procs[w]->waitForFinished(kWorkerPatienceMs));
        EXPECT_EQ(procs[w]->exitCode(), 0) << procs[w]->readAll().toStdString();
        QFile in(store.work.file(QString("worker%1").arg(w)));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        outcomes.append(QString::fromUtf8(in.readAll()));
    }
    outcomes.sort();
}

} // namespace memberpos::test
