// The folder backup form driven through its widgets over a real store on each engine in a
// temporary working folder: the checks of the two folders, the copy and its restore.
#include "core/globals.h"
#include "core/msgbox.h"
#include "framework/screenshots.h"
#include "input/touchwidgets.h"
#include "platform/db/connection.h"
#include "support/forms.h"
#include "support/store.h"
#include "sync/backup.h"
#include "sync/forms/pbackup.h"
#include "test_backup_shop.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace memberpos;
using sync::forms::Pbackup;
using test::SafetyShop;

namespace {

// Types folders into the backup form and clicks its buttons, then checks the messages given and
// the files on disk. SetUp makes a store with one customer, a settings file beside it and the two
// folders data and bak, and only then builds and shows the form, whose fields start at those
// folders. run() fills both fields and presses OK; the tests read the outcome through the shop,
// which collects the messages, and through the working folder. Each test runs on both engines.
class PbackupTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        // The macro returns from SetUp when there is no server, leaving both pointers null;
        // TearDown still runs and copes with that.
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        shop = std::make_unique<SafetyShop>(GetParam());
        shop->conn->exec("INSERT INTO ctm (ctmno, ctmname) VALUES ('C1', '王小明')");
        shop->put("sysinit.ovl", "memberpos-ovl 1\nend\n");
        QDir().mkpath(shop->work.file("data"));
        QDir().mkpath(shop->work.file("bak"));
        form = std::make_unique<Pbackup>(nullptr, QVariantList{});
        ASSERT_TRUE(test::showAndActivate(*form));
    }
    void TearDown() override
    {
        // The form goes first, as it works on the store and messages that the shop owns.
        form.reset();
        shop.reset();
    }
    void run(const QString& source, const QString& target)
    {
        // The typed text replaces what the field held, so run() can be called again and again on
        // one form.
        test::typeInto(form->source, source);
        test::typeInto(form->target, target);
        test::click(form->okImage);
    }

    std::unique_ptr<SafetyShop> shop;
    std::unique_ptr<Pbackup> form;
};

TEST_P(PbackupTest, TheFieldsStartAtTheDataAndBackupFolders)
{
    // Both sides are cleaned because the field may spell the folder with a final separator.
    EXPECT_EQ(QDir::cleanPath(form->source->text()), QDir::cleanPath(shop->work.file("data")));
    EXPECT_EQ(QDir::cleanPath(form->target->text()), QDir::cleanPath(shop->work.file("bak")));
    // Fifty characters, or as long as the start folder of a working folder with a long name.
    EXPECT_EQ(form->source->maxLength(), std::max<int>(50, int(form->source->text().size())));
    if (GetParam() == db::Engine::Sqlite)
        framework::takeShots(form.get(), QStringLiteral("pbackup"));
}

TEST_P(PbackupTest, WrongFoldersAreRefusedAndNothingIsWritten)
{
    QDir().mkpath(shop->work.file("data/inner"));
    // This folder has to exist for the path "elsewhere/../data/" to lead back to data; otherwise
    // that case would test a missing folder instead.
    QDir().mkpath(shop->work.file("elsewhere"));
    shop->put("bak/old.txt", "old");
    shop->put("data/inner/keep.txt", "keep");
    const QString data = shop->work.file("data");
    struct Case {
        QString source;
        QString target;
        QString message;
    };
    // Folders typed relative to the working folder, as they fit the fields wherever the
    // test's working folder is; the messages name them in full.
    const Case cases[] = {
        {QString(), QStringLiteral("bak"), QStringLiteral("目錄不可為空白，請輸入")},
        {QStringLiteral("data"), QStringLiteral("   "), QStringLiteral("目錄不可為空白，請輸入")},
        {QStringLiteral("nosuch"), QStringLiteral("bak"),
         QStringLiteral("資料庫來源目錄不存在，請先建立")},
        {QStringLiteral("data"), QStringLiteral("nosuch"),
         QStringLiteral("資料庫存放目錄不存在，請先建立")},
        // The same folder, one inside the other either way, and the same folder spelt
        // another way: each names both folders.
        {QStringLiteral("data"), QStringLiteral("data"),
         QStringLiteral("資料存放目錄不可與資料庫來源目錄相同或互相包含")},
        {QStringLiteral("data"), QStringLiteral("data/inner"),
         QStringLiteral("資料存放目錄不可與資料庫來源目錄相同或互相包含")},
        {QStringLiteral("data/inner"), QStringLiteral("data"),
         QStringLiteral("資料存放目錄不可與資料庫來源目錄相同或互相包含")},
        {QStringLiteral("data"), QStringLiteral("elsewhere/../data/"),
         QStringLiteral("資料存放目錄不可與資料庫來源目錄相同或互相包含")},
        {QStringLiteral("data"), QStringLiteral("."),
         QStringLiteral("資料存放目錄不可與資料庫來源目錄相同或互相包含")},
    };
    // Taken before the first case, to compare with the list after the last.
    const auto dataFiles = QDir(data).entryList(QDir::Files);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source.toStdString() + " -> " + c.target.toStdString());
        // Without this a message from an earlier case could satisfy the check, as several cases
        // expect the same text.
        shop->forgetMessages();
        run(c.source, c.target);
        EXPECT_TRUE(shop->said(c.message)) << shop->texts().join('\n').toStdString();
        // Looked for in every case, since a refusal that still went on to copy would also have
        // shown the expected message.
        EXPECT_FALSE(shop->said(QStringLiteral("資料庫備份完成")));
        EXPECT_TRUE(form->isVisible());
    }
    // Only the last case's messages are left here. "data" was typed, yet the message must give the
    // full path, so the user sees which folder is meant.
    EXPECT_TRUE(shop->said(QDir::toNativeSeparators(QFileInfo(data).canonicalFilePath())));
    EXPECT_EQ(QDir(data).entryList(QDir::Files), dataFiles);
    EXPECT_TRUE(QFileInfo::exists(shop->work.file("data/inner/keep.txt")));
    // bak was the target of two refused cases; a copy begun there would have cleared this file
    // away, as the next test shows for a good run.
    EXPECT_TRUE(QFileInfo::exists(shop->work.file("bak/old.txt")));
}

TEST_P(PbackupTest, TheCopyReplacesTheFoldersFilesAndRestoresWhole)
{
    // Three files for three rules: a file at the top of the target is removed, one in a subfolder
    // stays, and one at the top of the source is copied.
    shop->put("bak/old.txt", "old");
    shop->put("bak/keep/inside.txt", "stays");
    shop->put("data/notes.txt", "notes");
    // Typed without the final separator, relative to the working folder.
    run(QStringLiteral("data"), QStringLiteral("bak"));
    EXPECT_TRUE(shop->said(QStringLiteral("資料庫備份完成，請重新進入系統")))
        << shop->texts().join('\n').toStdString();
    EXPECT_TRUE(form->isVisible());
    // The message asks the user to enter the system again, but the form stays open and does not
    // end the program itself.
    EXPECT_EQ(shop->ended, 0);
    const QString bak = shop->work.file("bak");
    EXPECT_FALSE(QFileInfo::exists(bak + "/old.txt"));
    EXPECT_TRUE(QFileInfo::exists(bak + "/keep/inside.txt"));
    // The settings file lies in the working folder, not in data, so the backup has to fetch it
    // separately.
    EXPECT_TRUE(QFileInfo::exists(bak + "/sysinit.ovl"));
    EXPECT_TRUE(QFileInfo::exists(bak + "/notes.txt"));
    EXPECT_FALSE(QFileInfo::exists(bak + "/.memberpos-new"));
    // Declared before the restored store, so the connection is closed before its folder goes away.
    test::TempWorkdir fresh;
    auto restored = shop->restore(bak, fresh);
    // Reading the customer back proves that the copy is a usable store, which the file names alone
    // would not.
    EXPECT_EQ(test::columnTexts(*restored, "SELECT ctmname FROM ctm"),
              (std::vector<std::string>{"王小明"}));
}

TEST_P(PbackupTest, WithoutASettingsFileOnlyTheDataIsCopied)
{
    // SetUp wrote this file; without it the backup must still succeed rather than stop at a
    // missing source.
    QFile::remove(shop->work.file("sysinit.ovl"));
    // The final separators are typed here and left out in the test above: both spellings must
    // work.
    run(QStringLiteral("data/"), QStringLiteral("bak/"));
    EXPECT_TRUE(shop->said(QStringLiteral("資料庫備份完成")));
    EXPECT_FALSE(QFileInfo::exists(shop->work.file("bak/sysinit.ovl")));
    EXPECT_FALSE(QDir(shop->work.file("bak")).entryList(QDir::Files).isEmpty());
}

TEST_P(PbackupTest, ANoLeavesEverythingAsItWas)
{
    shop->put("bak/old.txt", "old");
    // The answer has to be set before the click, since the question is asked and answered while
    // the click is being handled.
    shop->messages->answer(core::kAnswerNo);
    test::click(form->okImage);
    EXPECT_TRUE(shop->said(QStringLiteral("請確定其他人員已離開系統")));
    // The exact list catches both a removed old file and a newly written one.
    EXPECT_EQ(QDir(shop->work.file("bak")).entryList(QDir::Files), QStringList{"old.txt"});
    EXPECT_TRUE(form->isVisible());
}

TEST_P(PbackupTest, ACancelledFolderDialogEmptiesTheField)
{
    for (QPushButton* browse : {form->browseSource, form->browseTarget}) {
        // The click does not return while the dialog is open, so the cancel is queued beforehand
        // and runs inside the dialog's own event loop. It waits up to five seconds for the dialog
        // to become the active modal widget.
        QTimer::singleShot(0, [] {
            const auto dialog = [] {
                return qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            };
            if (QTest::qWaitFor([&] { return dialog() != nullptr; }, 5000))
                dialog()->reject();
        });
        test::click(browse);
    }
    // A cancel does not bring back the start folder: the field is left empty, and OK is then
    // refused like any empty entry.
    EXPECT_TRUE(form->source->text().isEmpty());
    EXPECT_TRUE(form->target->text().isEmpty());
    test::click(form->okImage);
    EXPECT_TRUE(shop->said(QStringLiteral("目錄不可為空白，請輸入")));
}

TEST_P(PbackupTest, TheCloseButtonClosesTheForm)
{
    test::click(form->closeImage);
    EXPECT_FALSE(form->isVisible());
    // Closing the form must leave the program running.
    EXPECT_EQ(shop->ended, 0);
}

MEMBERPOS_BOTH_ENGINES(PbackupTest);

} // namespace
