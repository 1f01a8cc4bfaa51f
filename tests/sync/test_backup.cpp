// The weekly rotating backup, run by name as the login's exit (`backup7`) and the menu's
// tile (`backupcld`) run it, over a real store on each engine in a temporary working
// folder; the backup drive is a folder of that working folder. Another workstation is this
// test program started again, committing sales across ST and MP while the copy is made.
#include "core/globals.h"
#include "core/msgbox.h"
#include "framework/formregistry.h"
#include "platform/db/connection.h"
#include "platform/db/session.h"
#include "support/store.h"
#include "support/workers.h"
#include "sync/backup.h"
#include "sync/forms/register.h"
#include "test_backup_shop.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

using namespace memberpos;
using test::commitSale;
using test::SafetyShop;
using test::wholeSales;

namespace {

// The variable carries the worker's arguments, and its absence marks an ordinary run. The filter
// below must match the name of the worker test at the end, or the started process would run no
// writer.
constexpr char kWriterVariable[] = "MEMBERPOS_BACKUP_WRITER";
const test::KillWorker kWriter{kWriterVariable, "BackupWriter.Worker"};

// Each test has a shop of its own, whose work folder also holds the backup drive. The tests read
// the outcome from three places: the messages shown, the count of program ends, and the files
// under the weekday folders.
class Backup : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        sync::forms::registerBackupProcedures();
        shop = std::make_unique<SafetyShop>(GetParam());
        auto& g = core::globals();
        // The drive's folder must exist beforehand, because the backup refuses to run without it
        // and does not create it.
        QDir().mkpath(shop->work.file("mnt"));
        g._xbkdisk = shop->work.file("mnt");
        g._xbkdir = QStringLiteral("KV_BACK");
        // A Monday makes folder 1 the target wherever a test sets no other date.
        sync::setBackupClock([] { return QDate(2026, 12, 28); }); // a Monday
        // One small file each for the reports, the programs and the settings, so that a test can
        // see whether each kind was copied.
        shop->put("rpt/rpsale.json", "{}");
        shop->put("prg/rptset1.js", "1;");
        shop->put("sysinit.ovl", "memberpos-ovl 1\nend\n");
    }
    void TearDown() override
    {
        // The clock is shared by the whole process, so the fixed date must not reach the tests
        // that follow.
        sync::setBackupClock({});
        shop.reset();
        framework::unregisterForm(QStringLiteral("backup7"));
        framework::unregisterForm(QStringLiteral("backupcld"));
    }
    QString root() const { return shop->work.file("mnt/KV_BACK/STOREDATA"); }
    QString day(int n) const { return root() + QLatin1Char('/') + QString::number(n); }

    std::unique_ptr<SafetyShop> shop;
};

// The copy is taken while another process writes to the same store. A sale spans two databases, so
// a copy that caught them at different moments would hold half a sale.
TEST_P(Backup, AWriterCommittingDuringTheCopyLeavesEverySaleWholeInTheRestoredCopy)
{
    for (int n = 1; n <= 5; ++n)
        commitSale(*shop->conn, n);
    const QString progress = shop->work.file("writer");
    auto writer = test::startKillWorker(kWriter, *shop, "writer", 0);
    // Waits for 20 commits, so that the writer is surely at work before the backup starts and the
    // least number of sales in the copy is known.
    ASSERT_TRUE(QTest::qWaitFor([&] { return test::reportedCommits(progress) >= 20; },
                                test::kWorkerPatienceMs));

    EXPECT_FALSE(framework::openForm(QStringLiteral("backup7")).has_value());
    // The writer went on committing after the copy was taken.
    const long long atEnd = test::reportedCommits(progress);
    // A further commit shows that the backup neither stopped the writer nor left the store locked.
    EXPECT_TRUE(QTest::qWaitFor([&] { return test::reportedCommits(progress) > atEnd; },
                                test::kWorkerPatienceMs));
    // The writer loops without end, so killing it is the only way to finish it.
    writer->kill();
    writer->waitForFinished();

    EXPECT_TRUE(shop->said(QStringLiteral("備份完成"))) << shop->texts().join('\n').toStdString();
    EXPECT_EQ(shop->ended, 1);
    // Declared before the restored connection, so that it is destroyed after it and the folder
    // outlives the open store.
    test::TempWorkdir fresh;
    auto restored = shop->restore(day(1), fresh);
    // The 5 sales made here and the 20 reported before the backup must all be in the copy. Later
    // ones may be in it too, hence no exact number.
    EXPECT_GE(wholeSales(*restored), 25);
    EXPECT_TRUE(QFileInfo::exists(day(1) + "/rpt/rpsale.json"));
    EXPECT_TRUE(QFileInfo::exists(day(1) + "/prg/rptset1.js"));
    EXPECT_TRUE(QFileInfo::exists(day(1) + "/sysinit.ovl"));
}

TEST_P(Backup, TheWeekdayOfTheClockChoosesTheFolderAndATrailingBackslashIsDropped)
{
    struct Case {
        QDate date;
        const char* dir;
        int folder;
    };
    // Monday gives 1, Sunday 7 and Thursday 4. The last name also has blanks around it, which are
    // dropped along with the backslash.
    const Case cases[] = {
        {QDate(2026, 12, 28), "KV_BACK", 1},
        {QDate(2027, 1, 3), "KV_BACK\\", 7},
        {QDate(2026, 12, 31), "  KV_BACK\\ ", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        sync::setBackupClock([d = c.date] { return d; });
        core::globals()._xbkdir = QString::fromLatin1(c.dir);
        // Counts the program ends of this case alone.
        shop->ended = 0;
        framework::openForm(QStringLiteral("backup7"));
        EXPECT_EQ(shop->ended, 1);
        // The cleaned name is written back to the global, not just used for this run.
        EXPECT_EQ(core::globals()._xbkdir, QStringLiteral("KV_BACK"));
        EXPECT_TRUE(QFileInfo::exists(day(c.folder) + "/sysinit.ovl"));
        // The copy is built under the .new name, so none may be left once it has taken its place.
        EXPECT_FALSE(QFileInfo::exists(day(c.folder) + ".new"));
        // Where a backslash is an ordinary character in file names, an uncleaned name would have
        // made this folder.
        EXPECT_FALSE(QFileInfo::exists(shop->work.file("mnt/KV_BACK\\")));
    }
    EXPECT_EQ(sync::weekdayFolder(QDate(2027, 1, 3)), 7);
}

TEST_P(Backup, TheFirstRunAsksOnceAndMakesTheSevenFolders)
{
    // Answers the question about creating the folders with No, for the first run only.
    shop->messages->answer(core::kAnswerNo);
    EXPECT_FALSE(framework::openForm(QStringLiteral("backup7")).has_value());
    EXPECT_EQ(shop->ended, 0) << "a No stops before copying; the caller goes on";
    EXPECT_FALSE(QFileInfo::exists(root()));
    EXPECT_TRUE(shop->said(QStringLiteral("備份目錄不存在,產生備份目錄") +
                           QDir::toNativeSeparators(root())));

    // No answer is scripted this time, so the question comes up again and the run goes ahead.
    framework::openForm(QStringLiteral("backup7"));
    EXPECT_EQ(shop->ended, 1);
    for (int n = 1; n <= 7; ++n)
        EXPECT_TRUE(QFileInfo(day(n)).isDir()) << n;
    EXPECT_TRUE(QFileInfo::exists(day(1) + "/sysinit.ovl"));
    // All seven folders are made at once, but only that of the day is filled.
    EXPECT_TRUE(QDir(day(2)).isEmpty());

    // The tree is there now: no question again.
    const auto asked = [&] {
        int n = 0;
        for (const QString& t : shop->texts())
            n += t.contains(QStringLiteral("產生備份目錄"));
        return n;
    };
    framework::openForm(QStringLiteral("backup7"));
    // One question from the refused run and one from the run that made the folders; the third run
    // adds none. The two completed runs account for the two ends.
    EXPECT_EQ(asked(), 2);
    EXPECT_EQ(shop->ended, 2);
}

TEST_P(Backup, AMissingMountRootStopsBeforeAnythingIsClosedOrWritten)
{
    core::globals()._xbkdisk = shop->work.file("nomount");
    EXPECT_FALSE(framework::openForm(QStringLiteral("backup7")).has_value());
    EXPECT_EQ(shop->ended, 0);
    EXPECT_TRUE(shop->said(QStringLiteral("設定備份磁碟不存在")));
    EXPECT_FALSE(QFileInfo::exists(shop->work.file("nomount")));
    // The direct call shows the order: the callback is not reached when the drive is missing, so
    // nothing has been closed by then.
    bool closed = false;
    EXPECT_EQ(sync::backupWeekly(shop->config, false, [&] { closed = true; }),
              sync::BackupEnd::NotStarted);
    EXPECT_FALSE(closed);
}

TEST_P(Backup, WithoutASettingsFileTheCopyRunsAndReportsSuccess)
{
    // The settings file is optional: its absence neither fails the run nor changes the closing
    // message.
    QFile::remove(shop->work.file("sysinit.ovl"));
    EXPECT_EQ(sync::backupWeekly(shop->config, false), sync::BackupEnd::Copied);
    EXPECT_FALSE(QFileInfo::exists(day(1) + "/sysinit.ovl"));
    EXPECT_TRUE(QFileInfo::exists(day(1) + "/rpt/rpsale.json"));
    EXPECT_TRUE(shop->said(QStringLiteral("備份完成,請離開系統,重新進入!")));
    // The seven step texts, the last with every step done.
    EXPECT_TRUE(shop->said(QStringLiteral("資料整理中>1--2--3--4--5--6--7--OK")));
    EXPECT_TRUE(shop->said(QStringLiteral("資料整理中>1>>2>>3>>4>>5>>6>>7>>OK")));
}

TEST_P(Backup, ASecondRunOnTheSameWeekdayReplacesTheFirst)
{
    shop->put("data/notes.txt", "old");
    shop->put("prg/gone.js", "1;");
    ASSERT_EQ(sync::backupWeekly(shop->config, false), sync::BackupEnd::Copied);
    ASSERT_TRUE(QFileInfo::exists(day(1) + "/data/notes.txt"));
    // Both files are gone from the source before the second run. If the new copy were merged into
    // the old one, they would still be found in it.
    QFile::remove(shop->work.file("data/notes.txt"));
    QFile::remove(shop->work.file("prg/gone.js"));
    commitSale(*shop->conn, 1);
    ASSERT_EQ(sync::backupWeekly(shop->config, false), sync::BackupEnd::Copied);
    EXPECT_FALSE(QFileInfo::exists(day(1) + "/data/notes.txt"));
    EXPECT_FALSE(QFileInfo::exists(day(1) + "/prg/gone.js"));
    EXPECT_TRUE(QFileInfo::exists(day(1) + "/prg/rptset1.js"));
    test::TempWorkdir fresh;
    // The sale was committed between the two runs, so finding it proves that the databases were
    // replaced as well.
    EXPECT_EQ(wholeSales(*shop->restore(day(1), fresh)), 1);
}

TEST_P(Backup, ACopyThatFailsKeepsLastWeeksCopyAndStillEndsTheProgram)
{
    commitSale(*shop->conn, 1);
    ASSERT_EQ(sync::backupWeekly(shop->config, false), sync::BackupEnd::Copied);
    commitSale(*shop->conn, 2);
    // Something in the way of the new copy's folder.
    shop->put("mnt/KV_BACK/STOREDATA/1.new", "in the way");
    // The first run has already reported success, and that message would defeat the check below
    // that none appears.
    shop->forgetMessages();
    framework::openForm(QStringLiteral("backupcld"));
    EXPECT_EQ(shop->ended, 1);
    const QString failure = QStringLiteral("[") + QDir::toNativeSeparators(root()) +
                            QStringLiteral("]資料被暫用或是檔案不存在");
    EXPECT_TRUE(shop->said(failure)) << shop->texts().join('\n').toStdString();
    EXPECT_FALSE(shop->said(QStringLiteral("備份完成")));
    EXPECT_TRUE(QFileInfo::exists(day(1) + "/sysinit.ovl"));
    test::TempWorkdir fresh;
    // Only the sale from before the first run is there, since the second was committed after that
    // copy.
    EXPECT_EQ(wholeSales(*shop->restore(day(1), fresh)), 1) << "last week's copy";
}

TEST_P(Backup, TheMenusTileShowsThePathInBrackets)
{
    // The text of the question is all this test needs, so it refuses and nothing is copied.
    shop->messages->answer(core::kAnswerNo);
    framework::openForm(QStringLiteral("backupcld"));
    EXPECT_TRUE(shop->said(QStringLiteral("備份目錄不存在,產生備份目錄[") +
                           QDir::toNativeSeparators(root()) + QLatin1Char(']')));
    EXPECT_EQ(shop->ended, 0);
}

MEMBERPOS_BOTH_ENGINES(Backup);

// The other workstation: commits sales until it is killed.
TEST(BackupWriter, Worker)
{
    const auto args = test::killWorkerArgs(kWriterVariable);
    // In an ordinary run of the whole program the variable is not set, and the endless loop below
    // must not start.
    if (!args)
        GTEST_SKIP() << "run as a worker only";
    test::openKillWorkerStore(*args);
    test::KillWorkerProgress progress(*args);
    db::Connection& c = db::defaultConnection();
    // Numbers from 1000 keep clear of the sales 1 to 5 that the test commits itself.
    for (int n = 1000;; ++n) {
        test::whenStoreFree([&] {
            commitSale(c, n);
            return 0;
        });
        // Reported only after the commit, so the count never runs ahead of the store. A kill
        // between the two leaves it one short, which keeps the test's minimum valid.
        progress.committed();
    }
}

} // namespace
