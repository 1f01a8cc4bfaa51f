// The two backups killed part way, over a real store on each engine in a temporary working
// folder: a worker (this test program started again) runs the backup and is killed, at a
// named step of its swap or at a random moment, and the copy that is left must restore to
// the bills of the last complete copy. Also: a copy without its complete mark is refused,
// and a copy keeps the modes of what it copies.
#include "core/globals.h"
#include "core/msgbox.h"
#include "platform/db/connection.h"
#include "platform/db/sqlite_engine.h"
#include "platform/settings/private_files.h"
#include "support/file_modes.h"
#include "support/store.h"
#include "support/workers.h"
#include "sync/backup.h"
#include "sync/snapshot.h"
#include "test_backup_shop.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <grp.h>

using namespace memberpos;
using test::SafetyShop;

namespace {

constexpr char kWorkerVariable[] = "MEMBERPOS_BACKUP_KILLED";
constexpr char kWorkerFilter[] = "KilledBackup.Worker";

// The settings both processes run the backups with: the backup drive a folder of the
// working folder, and a Monday.
void useBackupSettings(const QString& work)
{
    auto& g = core::globals();
    g._xbkdisk = QDir(work).filePath(QStringLiteral("mnt"));
    g._xbkdir = QStringLiteral("KV_BACK");
    sync::setBackupClock([] { return QDate(2026, 12, 28); });
}

// The two backups, as the worker and the parent run them.
enum class Kind { Weekly, Folder };

QString targetOf(const QString& work)
{
    return QDir(work).filePath(QStringLiteral("bak"));
}
QString dayOf(const QString& work)
{
    return QDir(work).filePath(QStringLiteral("mnt/KV_BACK/STOREDATA/1"));
}

bool runBackup(Kind kind, const db::StoreConfig& config)
{
    if (kind == Kind::Weekly)
        return sync::backupWeekly(config, false) == sync::BackupEnd::Copied;
    return sync::backupToFolder(config, QString::fromStdString(db::effectiveDataDir(config)),
                                targetOf(QString::fromStdString(config.workDir))) ==
           sync::FolderBackupEnd::Copied;
}

// Where a user looks for the copy to restore, newest first (README): the weekly copy's
// .new, the weekday folder, its .old; the folder backup's staged copy, the folder itself.
QStringList copiesOf(Kind kind, const QString& work)
{
    if (kind == Kind::Weekly) {
        const QString day = dayOf(work);
        return {day + QStringLiteral(".new"), day, day + QStringLiteral(".old")};
    }
    return {targetOf(work) + QStringLiteral("/.memberpos-new"), targetOf(work)};
}

class KilledBackup : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        shop = std::make_unique<SafetyShop>(GetParam());
        useBackupSettings(shop->work.path());
        QDir().mkpath(shop->work.file("mnt/KV_BACK/STOREDATA"));
        QDir().mkpath(shop->work.file("bak"));
        QDir().mkpath(shop->work.file("data"));
        shop->put("rpt/rpsale.json", "{}");
        shop->put("prg/rptset1.js", "1;");
        shop->put("sysinit.ovl", "memberpos-ovl 1\nend\n");
    }
    void TearDown() override
    {
        sync::setBackupClock({});
        shop.reset();
    }

    // A worker that runs the backup of `kind`, killing itself at `point` (empty: it commits
    // a sale and backs up, again and again, reporting each backup in `progress`, until it
    // is killed).
    std::unique_ptr<QProcess> startWorker(Kind kind, const QString& point, const QString& progress)
    {
        return test::startWorkerProcess(
            kWorkerVariable,
            test::workerStoreArguments(*shop)
                << progress << (kind == Kind::Weekly ? "weekly" : "folder") << point,
            kWorkerFilter);
    }

    // The copy a restore takes after a kill: the newest of the places a user looks that is
    // not refused, with its bills; every place refused names its folder.
    std::int64_t restoredAfterKill(Kind kind)
    {
        for (const QString& copy : copiesOf(kind, shop->work.path())) {
            if (!QFileInfo::exists(copy))
                continue;
            const auto restored = shop->restoredSales(copy);
            if (const auto* bills = std::get_if<std::int64_t>(&restored))
                return *bills;
            EXPECT_TRUE(std::get<QString>(restored).contains(QDir::toNativeSeparators(copy)))
                << std::get<QString>(restored).toStdString();
        }
        ADD_FAILURE() << "no copy restores at all";
        return -1;
    }

    // After a killed run the next one ends well and leaves one complete copy, of every
    // bill, and nothing beside it.
    void expectTheNextRunMendsIt(Kind kind, std::int64_t bills)
    {
        ASSERT_TRUE(runBackup(kind, shop->config)) << shop->texts().join('\n').toStdString();
        const QStringList copies = copiesOf(kind, shop->work.path());
        for (const QString& copy : copies) {
            if (copy != (kind == Kind::Weekly ? copies[1] : copies.last())) {
                EXPECT_FALSE(QFileInfo::exists(copy)) << copy.toStdString();
            }
        }
        EXPECT_EQ(restoredAfterKill(kind), bills);
    }

    // A run killed at a named step, and maybe the next run killed too: the bills the
    // restore must give are those of every sale but the last `behind`.
    struct Kill {
        const char* point;
        const char* nextRunPoint;
        int behind;
    };

    void killWorkerAt(Kind kind, const char* point)
    {
        auto worker = startWorker(kind, QString::fromLatin1(point), shop->work.file("progress"));
        ASSERT_TRUE(worker->waitForFinished(test::kWorkerPatienceMs));
        ASSERT_EQ(worker->exitStatus(), QProcess::CrashExit)
            << "the worker passed no step " << point << ": " << worker->readAll().toStdString();
    }

    void killAtEachStep(Kind kind, const std::vector<Kill>& kills)
    {
        int sales = 0;
        for (const Kill& k : kills) {
            SCOPED_TRACE(std::string(k.point) + " " + k.nextRunPoint);
            test::commitSale(*shop->conn, ++sales);
            ASSERT_TRUE(runBackup(kind, shop->config));
            test::commitSale(*shop->conn, ++sales);
            killWorkerAt(kind, k.point);
            if (*k.nextRunPoint) {
                test::commitSale(*shop->conn, ++sales);
                killWorkerAt(kind, k.nextRunPoint);
            }
            if (HasFailure())
                return;
            EXPECT_EQ(restoredAfterKill(kind), sales - k.behind);
            expectTheNextRunMendsIt(kind, sales);
            if (HasFailure())
                return;
        }
    }

    void killAtRandom(Kind kind, quint32 seed)
    {
        QRandomGenerator random(seed);
        test::commitSale(*shop->conn, 0);
        ASSERT_TRUE(runBackup(kind, shop->config));
        for (int round = 0; round < 6; ++round) {
            SCOPED_TRACE(round);
            const QString progress = shop->work.file(QString("kill%1").arg(round));
            auto worker = startWorker(kind, QString(), progress);
            const long long backups = random.bounded(1, 3);
            ASSERT_TRUE(QTest::qWaitFor([&] { return test::reportedCommits(progress) >= backups; },
                                        test::kWorkerPatienceMs))
                << worker->readAll().toStdString();
            // Anywhere in the next sale and its backup.
            worker->waitForFinished(int(random.bounded(0, 1500)));
            worker->kill();
            ASSERT_TRUE(worker->waitForFinished(60000));
            // The worker's last sale may be committed with its backup killed.
            const std::int64_t live = test::wholeSales(*shop->conn);
            const std::int64_t restored = restoredAfterKill(kind);
            EXPECT_TRUE(restored == live || restored == live - 1)
                << restored << " restored of " << live;
            if (HasFailure())
                return;
        }
        expectTheNextRunMendsIt(kind, test::wholeSales(*shop->conn));
    }

    std::unique_ptr<SafetyShop> shop;
};

// Each step of the copy and the swap, with the sales the copy left behind lacks.
TEST_P(KilledBackup, TheWeeklyBackupKilledAtEachStepLeavesTheLastCompleteCopy)
{
    killAtEachStep(Kind::Weekly, {{"weekly-copying", "", 1},
                                  {"weekly-copied", "", 1},
                                  {"weekly-marked", "", 0},
                                  {"weekly-set-aside", "", 0},
                                  {"weekly-swapped", "", 0},
                                  // Killed between the renames, and the next run during its copy.
                                  {"weekly-set-aside", "weekly-copying", 1},
                                  {"weekly-copying", "weekly-set-aside", 0}});
}

TEST_P(KilledBackup, TheFolderBackupKilledAtEachStepLeavesTheLastCompleteCopy)
{
    killAtEachStep(Kind::Folder, {{"folder-copying", "", 1},
                                  {"folder-copied", "", 1},
                                  {"folder-marked", "", 0},
                                  {"folder-unmarked", "", 0},
                                  {"folder-placed", "", 0},
                                  {"folder-filled", "", 0},
                                  {"folder-target-marked", "", 0},
                                  // Killed while the files are replaced, and the next run during
                                  // its copy.
                                  {"folder-placed", "folder-copying", 1},
                                  {"folder-copying", "folder-placed", 0}});
}

TEST_P(KilledBackup, TheWeeklyBackupKilledAtRandomMomentsLeavesTheLastCompleteCopy)
{
    killAtRandom(Kind::Weekly, 0x5eed1u);
}

TEST_P(KilledBackup, TheFolderBackupKilledAtRandomMomentsLeavesTheLastCompleteCopy)
{
    killAtRandom(Kind::Folder, 0x5eed2u);
}

TEST_P(KilledBackup, AFolderWithoutItsCompleteMarkIsRefusedByName)
{
    test::commitSale(*shop->conn, 1);
    ASSERT_TRUE(runBackup(Kind::Weekly, shop->config));
    const QString day = dayOf(shop->work.path());
    const QString mark = day + QStringLiteral("/backup.done");
    const auto refused = [&](const QString& folder) {
        const auto restored = shop->restoredSales(folder);
        const QString* text = std::get_if<QString>(&restored);
        return text && text->contains(QStringLiteral("沒有備份完成的標記")) &&
               text->contains(QDir::toNativeSeparators(folder));
    };
    EXPECT_EQ(std::get<std::int64_t>(shop->restoredSales(day)), 1);

    // An empty weekday folder, as the first run makes the other six.
    const QString tuesday = dayOf(shop->work.path()).chopped(1) + QLatin1Char('2');
    ASSERT_TRUE(QDir().mkpath(tuesday));
    EXPECT_TRUE(refused(tuesday));
    // The data folder alone, which holds no mark of its own.
    EXPECT_TRUE(refused(day + QStringLiteral("/data")));
    // A listed file gone short, or gone.
    const QString settings = day + QStringLiteral("/sysinit.ovl");
    {
        QFile f(settings);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("more");
    }
    EXPECT_TRUE(refused(day));
    QFile::remove(settings);
    EXPECT_TRUE(refused(day));
    // No mark at all.
    QFile::remove(mark);
    EXPECT_TRUE(refused(day));
}

// The store's files are the owner's alone (or shared with the installation's group): so
// are their copies; other files keep the mode they have.
TEST_P(KilledBackup, ACopyKeepsTheModesOfWhatItCopies)
{
    const test::Umask umask(022);
    const gid_t shared = test::sharedGroup();
    const group* entry = getgrgid(shared);
    ASSERT_NE(entry, nullptr);
    QFile::setPermissions(shop->work.file("sysinit.ovl"), QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(shop->work.file("rpt/rpsale.json"), QFile::ReadOwner | QFile::WriteOwner |
                                                                  QFile::ReadGroup |
                                                                  QFile::ReadOther);
    const QString storeFile = GetParam() == db::Engine::Postgres ? "store.sql" : "st.db";
    for (const bool grouped : {false, true}) {
        SCOPED_TRACE(grouped ? "with the installation's group" : "owner only");
        if (grouped)
            shop->put("install.ini", QByteArray("[files]\ngroup=") + entry->gr_name + "\n");
        const settings::PrivateFileMode store = settings::privateFileMode(shop->work.path());
        ASSERT_EQ(store.mode, grouped ? 0660u : 0600u);
        ASSERT_TRUE(runBackup(Kind::Weekly, shop->config));
        ASSERT_TRUE(runBackup(Kind::Folder, shop->config));
        const QString day = dayOf(shop->work.path());
        const QString bak = targetOf(shop->work.path());
        struct Case {
            QString file;
            mode_t mode;
        };
        const Case cases[] = {
            {day + "/data/" + storeFile, store.mode},
            {bak + "/" + storeFile, store.mode},
            {day + "/sysinit.ovl", 0600},
            {bak + "/sysinit.ovl", 0600},
            {day + "/rpt/rpsale.json", 0644},
        };
        for (const Case& c : cases) {
            const test::FileStat st = test::statOf(c.file);
            ASSERT_TRUE(st.exists) << c.file.toStdString();
            EXPECT_EQ(st.mode, c.mode) << c.file.toStdString();
            if (grouped && c.mode == store.mode) {
                EXPECT_EQ(st.group, shared) << c.file.toStdString();
            }
        }
        // Nobody else may even look into the copy.
        EXPECT_EQ(test::statOf(day).mode & 07, 0u);
    }
}

MEMBERPOS_BOTH_ENGINES(KilledBackup);

// The worker: the backup run as the program runs it, killed at the step named, or sales and
// backups one after the other until it is killed.
TEST(KilledBackup, Worker)
{
    const auto args = test::workerArguments(kWorkerVariable, 6);
    if (!args)
        GTEST_SKIP() << "run as a worker only";
    const db::StoreConfig config = test::workerStoreConfig(*args);
    test::openKillWorkerStore(*args);
    test::resetSettings(QString::fromStdString(config.workDir));
    useBackupSettings(QString::fromStdString(config.workDir));
    core::ScopedScriptedMessages messages;
    test::KillWorkerProgress progress(*args);
    const Kind kind = (*args)[4] == u"weekly" ? Kind::Weekly : Kind::Folder;
    const QString point = (*args)[5];
    if (!point.isEmpty()) {
        sync::setBackupTestPoint([point](const char* passed) {
            if (point == QLatin1String(passed))
                std::raise(SIGKILL);
        });
        runBackup(kind, config);
        return;
    }
    db::Connection& c = db::defaultConnection();
    int n = int(test::wholeSales(c));
    for (;;) {
        test::whenStoreFree([&] {
            test::commitSale(c, ++n);
            return 0;
        });
        if (runBackup(kind, config))
            progress.committed();
    }
}

} // namespace
