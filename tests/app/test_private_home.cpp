// Every test program runs with a home and XDG folders of its own: what Qt keeps for the
// user (the file dialog's history in QtProject.conf) and the installation key must never
// land in the home of the user who runs the tests. A worker (the program started again by
// one of its tests, often to be killed) lives in its parent's home and makes none.
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <pwd.h>
#include <unistd.h>

namespace {

bool inside(const QString& path, const QString& folder)
{
    const QString f = QDir::cleanPath(folder) + QLatin1Char('/');
    return QDir::cleanPath(path).startsWith(f);
}

// The worker's arguments: the file it reports its home in, and whether it then waits to
// be killed.
constexpr char kWorkerVariable[] = "MEMBERPOS_PRIVATE_HOME_WORKER";
constexpr int kPatienceMs = 300000;

// Starts this program as the home worker, its temporary folder `tmp`.
std::unique_ptr<QProcess> startHomeWorker(const QString& report, bool wait, const QString& tmp)
{
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kWorkerVariable),
               report + QLatin1Char('|') + (wait ? QStringLiteral("wait") : QStringLiteral("end")));
    env.insert(QStringLiteral("TMPDIR"), tmp);
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(QCoreApplication::applicationFilePath(),
             {QStringLiteral("--gtest_filter=PrivateHomeWorker.*")});
    EXPECT_TRUE(p->waitForStarted(60000));
    return p;
}

QString readAllOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// Reports the worker's home, then ends or waits to be killed.
TEST(PrivateHomeWorker, ReportsItsHome)
{
    const QStringList args = qEnvironmentVariable(kWorkerVariable).split(u'|');
    if (args.size() != 2)
        GTEST_SKIP() << "runs only as a worker process of PrivateHome";
    QSaveFile report(args[0]);
    ASSERT_TRUE(report.open(QIODevice::WriteOnly));
    report.write(qgetenv("HOME"));
    ASSERT_TRUE(report.commit());
    if (args[1] == u"wait")
        QTest::qWait(kPatienceMs);
}

// A worker that ends leaves its parent's home in place; one that is killed leaves no home
// of its own in its temporary folder.
TEST(PrivateHome, AWorkerLivesInItsParentsHome)
{
    const QString home = QDir::cleanPath(qEnvironmentVariable("HOME"));
    const memberpos::test::TempWorkdir reports;
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed" : "ending");
        const memberpos::test::TempWorkdir tmp;
        const QString report = reports.file(killed ? "killed" : "ending");
        auto p = startHomeWorker(report, killed, tmp.path());
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(report); }, kPatienceMs))
            << p->readAll().toStdString();
        if (killed) {
            p->kill();
            ASSERT_TRUE(p->waitForFinished(60000));
        } else {
            // The worker may have ended while the report was awaited: waitForFinished answers
            // false for a process that is no longer running.
            ASSERT_TRUE(p->state() == QProcess::NotRunning || p->waitForFinished(kPatienceMs));
            EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
        }
        EXPECT_EQ(QDir::cleanPath(readAllOf(report)).toStdString(), home.toStdString());
        EXPECT_TRUE(QFileInfo(home).isDir());
        const QDir::Filters everything = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden;
        EXPECT_EQ(QDir(tmp.path()).entryList(everything).join(u' ').toStdString(), "");
    }
}

TEST(PrivateHome, TheUsersHomeAndConfigFoldersAreNotTheTests)
{
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    const QString realHome = QDir::cleanPath(QString::fromLocal8Bit(user->pw_dir));
    const QString home = QDir::cleanPath(qEnvironmentVariable("HOME"));
    EXPECT_NE(home, realHome);
    EXPECT_TRUE(QFileInfo(home).isDir());
    EXPECT_FALSE(inside(home, realHome));

    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                             "XDG_RUNTIME_DIR"}) {
        SCOPED_TRACE(name);
        const QString folder = qEnvironmentVariable(name);
        EXPECT_TRUE(inside(folder, home)) << folder.toStdString();
        EXPECT_TRUE(QFileInfo(folder).isDir());
    }
    // Where Qt writes its own settings file.
    const QSettings qtSettings(QSettings::UserScope, QStringLiteral("QtProject"));
    EXPECT_TRUE(inside(qtSettings.fileName(), home)) << qtSettings.fileName().toStdString();
    EXPECT_TRUE(
        inside(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), home));
}
