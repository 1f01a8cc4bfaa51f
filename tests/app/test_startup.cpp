#include "app/startup.h"
#include "core/globals.h"
#include "core/init.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "framework/stdforms.h"
#include "platform/db/session.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace memberpos;

namespace {
struct Started {
    test::TempWorkdir wd;
    core::ScopedScriptedMessages messages;
    Started()
    {
        qputenv("MEMBERPOS_KEY_FILE", wd.file("key/install.key").toUtf8());
        previousDir = QDir::currentPath();
        QDir::setCurrent(wd.path()); // the program's working folder is its current directory
        core::setWorkDir(wd.path());
        app::installHooks();
    }
    ~Started()
    {
        app::closeWorkingStore();
        qunsetenv("MEMBERPOS_KEY_FILE");
        QDir::setCurrent(previousDir);
    }
    QString previousDir;
};
} // namespace

TEST(Startup, FreshWorkingFolderGetsItsDatabasesFoldersAndLogTable)
{
    Started s;
    ASSERT_TRUE(app::openWorkingStore());
    for (const char* f : {"data/st.db", "data/ga.db", "data/mp.db", "data/oi.db"})
        EXPECT_TRUE(QFile::exists(s.wd.file(f))) << f;
    EXPECT_TRUE(db::defaultConnection().tableExists("outp"));
    EXPECT_TRUE(db::defaultConnection().tableExists("vipcnast"));

    ASSERT_EQ(core::init(1), core::InitResult::Done);
    for (const char* d : {"upd", "bak", "jpg", "prg"})
        EXPECT_TRUE(QDir(s.wd.file(d)).exists()) << d;

    // With the log on, opening a form writes its entry row.
    core::setMark(core::marks::oplog_on, "1");
    core::initHooks().operationLogTable();
    ASSERT_TRUE(db::defaultConnection().tableExists("syskvlog"));
    framework::Stdforms form("sample");
    form.setWindowTitle("樣本");
    form.start();
    auto rows = db::defaultConnection().query("SELECT sysname, tradeno, cmdname FROM syskvlog");
    ASSERT_TRUE(rows->next());
    EXPECT_EQ(db::asText(rows->value(0)), "樣本");
    EXPECT_EQ(db::asText(rows->value(1)), "進入處理");
    EXPECT_EQ(db::asText(rows->value(2)), "Form1");
    EXPECT_FALSE(rows->next());
    core::init(0);
}

TEST(Startup, SecondStartKeepsTheRows)
{
    Started s;
    ASSERT_TRUE(app::openWorkingStore());
    db::defaultConnection().exec("INSERT INTO possch (schno, schname) VALUES (?, ?)",
                                 {std::string("01"), std::string("早班")});
    app::closeWorkingStore();
    ASSERT_TRUE(app::openWorkingStore());
    EXPECT_EQ(db::asInt(*db::defaultConnection().scalar("SELECT count(*) FROM possch")), 1);
}

TEST(Startup, UnopenableStoreSaysWhyAndStops)
{
    Started s;
    QFile conf(s.wd.file("store.conf"));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write("engine=postgresql\nconninfo=host=127.0.0.1 port=1 connect_timeout=2\n");
    conf.close();
    EXPECT_FALSE(app::openWorkingStore());
    ASSERT_FALSE(s.messages->empty());
    EXPECT_TRUE(s.messages->last().text.contains("資料庫無法開啟"));
    EXPECT_FALSE(db::hasDefaultConnection());
}
