/*
 * Checks the steps the program takes at its start, each called directly: opening the working
 * store, the operating system gate, the data folder search path, the rebuild question after a
 * version change and the running defaults. Most tests begin with Started, which makes a temporary
 * folder the working folder and installs the hooks, and closes the store at the end. The steps
 * work on state shared by the process (the globals, the marks, the default connection), so the
 * order of calls inside a test is part of what it checks. Messages are scripted, so an answer must
 * be queued before the step that asks.
 */
#include "app/settings_positions.h"
#include "app/startup.h"
#include "core/globals.h"
#include "core/init.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "core/settings_file.h"
#include "core/settings_strings.h"
#include "framework/inputfields.h"
#include "framework/stdforms.h"
#include "input/wordset_seed.h"
#include "maintenance/autondx.h"
#include "maintenance/gendbc.h"
#include "platform/db/session.h"
#include "support/app_fixture.h"
#include "support/recorded_form.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace memberpos;

namespace {
// A fresh working folder with the program's hooks installed but no store open yet; tests that need
// the database call openWorkingStore themselves.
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
        // The body of a destructor runs before the members are destroyed, so the store is closed
        // while its temporary folder still exists. This also runs for tests that never opened a
        // store.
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

    // The store is opened before this call, and the four folders are looked for only after it: the
    // databases come from the opening, the folders from here.
    ASSERT_EQ(core::init(1), core::InitResult::Done);
    for (const char* d : {"upd", "bak", "jpg", "prg"})
        EXPECT_TRUE(QDir(s.wd.file(d)).exists()) << d;

    // With the log on, opening a form writes its entry row.
    core::setMark(core::marks::oplog_on, "1");
    // Called by hand once the log mark is on; the table has to exist before the form below starts,
    // or its entry row would have nowhere to go.
    core::initHooks().operationLogTable();
    ASSERT_TRUE(db::defaultConnection().tableExists("syskvlog"));
    framework::Stdforms form("sample");
    // Set before start(), because the title at that moment is what the row keeps in sysname.
    form.setWindowTitle("樣本");
    form.start();
    auto rows = db::defaultConnection().query("SELECT sysname, tradeno, cmdname FROM syskvlog");
    ASSERT_TRUE(rows->next());
    EXPECT_EQ(db::asText(rows->value(0)), "樣本");
    EXPECT_EQ(db::asText(rows->value(1)), "進入處理");
    // The row carries "Form1" here, not the name "sample" the form was built with.
    EXPECT_EQ(db::asText(rows->value(2)), "Form1");
    // One opening writes exactly one row.
    EXPECT_FALSE(rows->next());
    core::init(0);
}

TEST(Startup, SecondStartKeepsTheRows)
{
    Started s;
    ASSERT_TRUE(app::openWorkingStore());
    db::defaultConnection().exec("INSERT INTO possch (schno, schname) VALUES (?, ?)",
                                 {std::string("01"), std::string("早班")});
    // Closing and opening again stands for a second start in the same folder; the opening must
    // create only what is not there and leave the shift row in place.
    app::closeWorkingStore();
    ASSERT_TRUE(app::openWorkingStore());
    EXPECT_EQ(db::asInt(*db::defaultConnection().scalar("SELECT count(*) FROM possch")), 1);
}

TEST(Startup, AnEmptyWordListIsFilledAtStartAndAFilledOneIsLeftAlone)
{
    Started s;
    ASSERT_TRUE(app::openWorkingStore());
    // Counted right after the first opening; this number is also what the refill at the end of the
    // test has to reach again.
    const auto words = db::asInt(*db::defaultConnection().scalar("SELECT count(*) FROM wordset"));
    // Without the dictionary there is nothing to fill the list from, so the counts below would say
    // nothing.
    if (!QFile::exists(input::defaultWordsetDictionary()))
        GTEST_SKIP() << "no phonetic dictionary installed";
    EXPECT_GT(words, 10000);
    // A later start leaves a list that holds words alone ...
    db::defaultConnection().exec("DELETE FROM wordset WHERE wdname <> ?", {std::string("一")});
    const auto kept = db::asInt(*db::defaultConnection().scalar("SELECT count(*) FROM wordset"));
    // The shortened list must still hold something: were it empty, the next start would fill it
    // and the comparison below would test the wrong case.
    ASSERT_GT(kept, 0);
    app::closeWorkingStore();
    ASSERT_TRUE(app::openWorkingStore());
    EXPECT_EQ(db::asInt(*db::defaultConnection().scalar("SELECT count(*) FROM wordset")), kept);
    // ... and fills an empty one, as a first start cut off between creating the database
    // and filling its list leaves it.
    db::defaultConnection().exec("DELETE FROM wordset");
    app::closeWorkingStore();
    ASSERT_TRUE(app::openWorkingStore());
    // The full count again, so an empty list is filled completely and not only in part.
    EXPECT_EQ(db::asInt(*db::defaultConnection().scalar("SELECT count(*) FROM wordset")), words);
}

TEST(Startup, UnopenableStoreSaysWhyAndStops)
{
    Started s;
    QFile conf(s.wd.file("store.conf"));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    // Points the store at port 1 of this machine, where no database server is expected to answer;
    // connect_timeout keeps the failure to about two seconds. The value of conninfo has equal
    // signs of its own, so only the first one on the line parts name from value.
    conf.write("engine=postgresql\nconninfo=host=127.0.0.1 port=1 connect_timeout=2\n");
    conf.close();
    EXPECT_FALSE(app::openWorkingStore());
    ASSERT_FALSE(s.messages->empty());
    EXPECT_TRUE(s.messages->last().text.contains("資料庫無法開啟"));
    // A failed opening must not leave a half-made default connection behind for later code to
    // find.
    EXPECT_FALSE(db::hasDefaultConnection());
}

TEST(OperatingSystemGate, ComparesTheTextWithTheLastSystemItRunsOn)
{
    struct Case {
        const char* text;
        bool refused;
    } cases[] = {
        {"WINDOWS 6.01", false},     {"windows 6.02", false},
        {"WINDOWS 6.03", true},      {"WINDOWS 10.00", false}, // compared as text
        {"  WINDOWS 6.02  ", false}, {"", false},
        {"WINDOWS 6.02 SP1", true},
    };
    for (const auto& k : cases)
        EXPECT_EQ(app::refusesOperatingSystem(QString::fromLatin1(k.text)), k.refused) << k.text;

    // This system gives no such text: the gate passes, with or without the marker file.
    Started s;
    EXPECT_TRUE(app::operatingSystemText().isEmpty());
    EXPECT_TRUE(app::operatingSystemGate());
    QFile marker(s.wd.file("sysinit.pas"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    EXPECT_TRUE(app::operatingSystemGate());
    EXPECT_TRUE(s.messages->empty());
}

// The length is taken after trimming: the first list has 15 characters with its blanks and 11
// without, so it is replaced, while 12 characters are enough to be kept as they are.
TEST(SearchPath, ShortDataFolderListsAreReplacedByTheDefault)
{
    Started s;
    struct Case {
        const char* syspath;
        const char* after;
    } cases[] = {
        {"  rpt;prg;jpg  ", "data;jpg;prg;rpt;frm;upt;lib"}, // 11 characters once trimmed
        {"rpt;prg;udf1", "rpt;prg;udf1"},                    // 12 characters stay
        {"rpt;prg;udf;jpg;frm;lib", "rpt;prg;udf;jpg;frm;lib"},
        {"", "data;jpg;prg;rpt;frm;upt;lib"},
    };
    for (const auto& k : cases) {
        // Each round writes the global anew, since applySearchPath replaces the list in place and
        // the next case would otherwise start from the last result.
        core::globals()._xsyspath = QString::fromLatin1(k.syspath);
        app::applySearchPath();
        EXPECT_EQ(core::globals()._xsyspath, QString::fromLatin1(k.after)) << k.syspath;
    }
    // The tool folders come first, then the data folders of the working folder.
    core::globals()._xsyspath = QStringLiteral("rpt;prg;udf;jpg;frm;lib");
    app::applySearchPath();
    const QStringList& path = app::searchPath();
    // Six tool folders and then the six data folders of the list, so index 6 is the first data
    // folder, "rpt", made absolute from the working folder.
    ASSERT_EQ(path.size(), 6 + 6);
    EXPECT_TRUE(path.first().endsWith(QStringLiteral("kvtools/dll")));
    EXPECT_EQ(path.at(6), QDir(s.wd.path()).filePath(QStringLiteral("rpt")));

    QDir().mkpath(s.wd.file("udf"));
    QFile f(s.wd.file("udf/rpbill.rpt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // The folder and file were made after the path was applied, so the search looks at the disk
    // when asked. It also has to go on past "rpt" and "prg" to reach "udf".
    EXPECT_EQ(app::findOnSearchPath(QStringLiteral("rpbill.rpt")), s.wd.file("udf/rpbill.rpt"));
    EXPECT_TRUE(app::findOnSearchPath(QStringLiteral("none.rpt")).isEmpty());
}

TEST(RebuildOnVersionChange, OnlyACompletedStructureUpdateRecordsTheVersion)
{
    test::StartedFolder folder;
    auto& g = core::globals();
    g._xverno = QStringLiteral("06.00.0214");
    // The program's own maintenance console: left at once, or entered with the first
    // login code for a structure update that completes (`update`).
    maintenance::registerMaintenanceForms();
    int ended = 0;
    // Replaces what the console does to end the application with a counter, so that the test
    // process goes on after the console is left.
    maintenance::Autondx::setApplicationEnder([&ended] { ++ended; });
    bool update = false;
    framework::setOpenObserver([&update](framework::Stdforms& f) {
        // Queued with a zero timer, so the console is driven from the event loop after the
        // observer has returned, not while it is still being opened. Both lambdas hold `update` by
        // reference and see its value at that moment.
        QTimer::singleShot(0, &f, [&f, &update] {
            auto& console = dynamic_cast<maintenance::Autondx&>(f);
            if (update) {
                QTest::keyClicks(console.gateAccount(), "5831");
                QTest::keyClicks(console.gatePassword(), "5831");
                QTest::mouseClick(console.gateOk(), Qt::LeftButton);
                QLineEdit* box = console.gendbc1()->getkey1()->text1();
                box->setFocus();
                QTest::keyClicks(box, QStringLiteral("NEW"));
                QTest::mouseClick(console.struButton(), Qt::LeftButton);
            }
            // The update may already have closed the console. If not, Escape is tried first and
            // reject() is the last resort, as an open console would keep the rebuild step from
            // returning.
            if (console.isVisible())
                QTest::keyClick(&console, Qt::Key_Escape);
            if (console.isVisible())
                console.reject();
        });
    });
    // Undoes the hooks however the test ends, a failed ASSERT included. It is declared after
    // `ended` and `update`, so the lambdas that refer to them are dropped while both still exist.
    struct Leave {
        ~Leave()
        {
            framework::setOpenObserver({});
            maintenance::Autondx::setApplicationEnder({});
            framework::unregisterForm(QStringLiteral("autondx"));
        }
    } leave;
    const test::RecordedForm maintenanceForm(QStringLiteral("autondx"));
    const auto& maintenanceCalls = maintenanceForm.calls;
    // Reads the version the settings file holds. The "?" put in first would stay if the loading
    // did not set the field, so an empty answer really means that nothing is recorded. It also
    // leaves the loaded value in the global, which the steps below count on or set again.
    auto recorded = [&] {
        g._xoldverno = QStringLiteral("?");
        core::loadSettingsFile();
        return g._xoldverno;
    };

    // Without '!' nothing is compared or asked.
    g._xoldverno.clear();
    EXPECT_TRUE(app::rebuildOnVersionChange());
    EXPECT_TRUE(folder.messages->empty());

    core::setMark(core::marks::rebuild_on_upgrade, QStringLiteral("!"));
    // Saved as well as set, because recorded() loads the file again and the steps after it still
    // need the mark.
    ASSERT_TRUE(core::saveSettingsFile());

    // No: the program ends and the question comes again at the next start.
    folder.messages->answer(core::kAnswerNo);
    EXPECT_FALSE(app::rebuildOnVersionChange());
    EXPECT_EQ(folder.messages->shown().at(0).text,
              QStringLiteral("請確認已先作備份及所有使用者已離線,是否繼續"));
    EXPECT_EQ(folder.messages->last().text, QStringLiteral("請重新確認後再執行本系統!"));
    EXPECT_EQ(maintenanceCalls.size(), 0);
    EXPECT_TRUE(recorded().isEmpty());

    // Yes, but the maintenance form was left without a structure update: still not recorded.
    g._xoldverno.clear();
    folder.messages->answer(core::kAnswerYes);
    // True without a recorded version: the start may go on, but the question is due again next
    // time, since only a finished update counts.
    EXPECT_TRUE(app::rebuildOnVersionChange());
    EXPECT_EQ(maintenanceCalls.size(), 1);
    EXPECT_TRUE(g._xoldverno.isEmpty());
    EXPECT_TRUE(recorded().isEmpty());

    // Yes and a completed update: recorded, saved and told.
    g._xoldverno = QStringLiteral("06.00.0100");
    // The observer installed above sees this change through its reference, so from here on it logs
    // in to the console and runs the structure update before leaving.
    update = true;
    folder.messages->answer(core::kAnswerYes);
    EXPECT_TRUE(app::rebuildOnVersionChange());
    EXPECT_EQ(maintenanceCalls.size(), 2);
    EXPECT_EQ(folder.messages->last().text, QStringLiteral("版本已更新為06.00.0214"));
    EXPECT_EQ(recorded(), QStringLiteral("06.00.0214"));

    // The same version asks nothing.
    const size_t before = folder.messages->shown().size();
    // recorded() has just loaded 06.00.0214 into the global, which equals the running version, so
    // there is no difference to ask about. No answer is queued either, and the message count shows
    // that none was needed.
    EXPECT_TRUE(app::rebuildOnVersionChange());
    EXPECT_EQ(folder.messages->shown().size(), before);
}

TEST(RunningDefaults, TwoSettingsAreHeldOnInMemoryWithTheFormColourAndTouchMode)
{
    test::StartedFolder folder;
    // Neither mark is set beforehand and nothing is saved, so the values read back below are those
    // the call leaves in memory.
    app::applyRunningDefaults();
    const auto& g = core::globals();
    EXPECT_EQ(g._xformrgb, 16637648);
    EXPECT_EQ(g._xtouchmode, QStringLiteral("!"));
    EXPECT_EQ(core::getmark(61, 1), QStringLiteral("1"));
    EXPECT_EQ(core::getmark(113, 1), QStringLiteral("1"));
}
