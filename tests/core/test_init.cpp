#include "core/globals.h"
#include "core/init.h"
#include "core/msgbox.h"
#include "core/runtime_options.h"
#include "core/settings_catalogue.h"
#include "core/settings_file.h"
#include "core/settings_strings.h"
#include "platform/settings/ovl_file.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace memberpos::core;
using memberpos::settings::OvlValue;
using memberpos::settings::OvlVariables;
using memberpos::test::TempWorkdir;

namespace {

// Starts in a fresh working folder (the current directory, as the program does) with
// fresh run-time state and scripted message boxes.
class Init : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousDir = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(wd.path()));
        qputenv("MEMBERPOS_KEY_FILE", wd.file("install.key").toUtf8());
        setWorkDir(wd.path());
        // Values left by an earlier test would hide a variable that init() fails to set.
        globals() = Globals{};
        runtimeOptions() = RuntimeOptions::runtimeDefaults();
        helpSource().clear();
        initHooks() = InitHooks{};
    }
    void TearDown() override
    {
        // Hooks may hold references to local variables of the test body, which are gone by now.
        initHooks() = InitHooks{};
        // Left before wd is destroyed, because some systems refuse to delete the current
        // directory.
        QDir::setCurrent(previousDir);
    }

    // Writes sysinit.ovl with set M holding `marks` at their positions.
    void writeSettings(std::initializer_list<std::pair<MarkPos, const char*>> marks,
                       OvlVariables extra = {})
    {
        // A set is a string of 500 characters in which a mark has a fixed place. Set 0 stays
        // blank, and is not written, until a mark for it comes; then it becomes 400 zeros and 100
        // blanks first.
        QString m(500, QLatin1Char(' '));
        QString zero(500, QLatin1Char(' '));
        for (const auto& [at, value] : marks) {
            QString& s = at.set == 'M' ? m : zero;
            // A failed ASSERT returns from this helper only, not from the test that called it.
            ASSERT_TRUE(at.set == 'M' || at.set == '0') << "only sets M and 0 here";
            if (at.set == '0' && zero.startsWith(u' '))
                zero = QString(400, QLatin1Char('0')) + QString(100, QLatin1Char(' '));
            // Positions count from 1 and a QString from 0. The value must have exactly len
            // characters, or everything behind it shifts.
            s.replace(at.pos - 1, at.len, QString::fromLatin1(value));
        }
        OvlVariables vars{{"_xsysmark", OvlValue(m)}};
        if (!zero.trimmed().isEmpty())
            vars.push_back({"_xsysmark0", OvlValue(zero)});
        for (auto& v : extra)
            vars.push_back(v);
        ASSERT_TRUE(memberpos::settings::writeOvlFile(wd.file("sysinit.ovl"), vars));
    }

    void touch(const char* name)
    {
        QFile f(wd.file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    TempWorkdir wd;
    QString previousDir;
    ScopedScriptedMessages messages;
};

} // namespace

TEST_F(Init, FreshFolderStartsWithDefaultsAndItsFolders)
{
    ASSERT_EQ(init(1), InitResult::Done);
    const Globals& g = globals();

    EXPECT_EQ(QFileInfo(workDir()).canonicalFilePath(), QFileInfo(wd.path()).canonicalFilePath());
    for (const char* folder : {"upd", "bak", "jpg", "prg", "temp"})
        EXPECT_TRUE(QFileInfo(wd.file(folder)).isDir()) << folder;
    EXPECT_TRUE(g._xtemppath.endsWith('/'));
    EXPECT_TRUE(QFileInfo(g._xtemppath).isDir());

    // With no settings file the sets differ in their filling: blanks, zeros followed by 100
    // blanks, or zeros throughout.
    EXPECT_EQ(g._xsysmark, QString(500, ' '));
    EXPECT_EQ(g._xsysmark6, QString(400, '0') + QString(100, ' '));
    EXPECT_EQ(g._xsysmarka, QString(500, '0'));
    EXPECT_EQ(g._ysysmark, QString(500, '0'));
    EXPECT_EQ(g._ysysmark0, QString(500, '0'));
    EXPECT_EQ(g._xprgver, "DBF");
    EXPECT_EQ(g._xbkdir, "KV_BACK");
    EXPECT_EQ(g._xbkdisk, currentDrive());
    // Two empty strings would pass the line above too.
    EXPECT_FALSE(g._xbkdisk.isEmpty());
    EXPECT_EQ(g._xsyspath.size(), 23);
    EXPECT_EQ(g._xcpyaeskey, "");
    EXPECT_EQ(g._xcpymk, 0);
    EXPECT_EQ(g._xdtglist, "DBUSER");
    EXPECT_EQ(g._xformrgb, 14215660);
    EXPECT_EQ(g._xtoday, QDate::currentDate());
    EXPECT_EQ(g._xnowuser, "");
    EXPECT_EQ(g._xnowpwd, "");
    EXPECT_FALSE(g._xur.isSet(1, 1));
    EXPECT_FALSE(g._xur.isSet(60, 200));
    EXPECT_EQ(g._xur.rows(), 60);
    EXPECT_EQ(g._xur.cols(), 200);
    EXPECT_FALSE(g._xverno.has_value());
    EXPECT_FALSE(g._xconnectionid.has_value());

    EXPECT_EQ(g._xsysrunid.size(), 10);
    EXPECT_TRUE(g._xsysrunid.startsWith('_'));
    // The temporary file is the temp folder plus a generated name. That name is not the run id,
    // and the alias is the name without the folder.
    EXPECT_TRUE(g._xtfile.startsWith(g._xtemppath));
    EXPECT_NE(g._xtfile.mid(g._xtemppath.size()), g._xsysrunid);
    EXPECT_EQ(g._xalias, g._xtfile.mid(g._xtemppath.size()));

    const RuntimeOptions& o = runtimeOptions();
    EXPECT_TRUE(o.deletedHidden);
    EXPECT_TRUE(o.openShared);
    EXPECT_TRUE(o.exactCompare);
    EXPECT_TRUE(o.multiLocks);
    EXPECT_FALSE(o.notices);
    EXPECT_FALSE(o.statusBar);
    EXPECT_EQ(o.lockRetries, RuntimeOptions::kRetryForever);
    EXPECT_FALSE(o.confirmOverwrite);
    EXPECT_GE(o.decimals, 5);
    EXPECT_TRUE(o.hours24);
    EXPECT_TRUE(o.fourDigitYears);
    EXPECT_FALSE(o.nullAsBlank);
    EXPECT_TRUE(messages->empty());
    EXPECT_FALSE(QFile::exists(wd.file("sysinit.ovl"))); // a start writes no settings
}

TEST_F(Init, ValuesPutRightAfterTheRead)
{
    const struct {
        QString stored;
        QString expected;
    } prgver[] = {{"", "DBF"}, {"   ", "DBF"}, {"SQL", "SQL"}, {"DBF", "DBF"}};
    for (const auto& c : prgver) {
        // Each round also stores a value of blanks and an empty path, which must come back as
        // empty and as the default path.
        writeSettings({}, {{"_xprgver", OvlValue(c.stored)},
                           {"_xcpyaeskey", OvlValue(QStringLiteral("    "))},
                           {"_xsyspath", OvlValue(QString())}});
        init(1);
        EXPECT_EQ(globals()._xprgver, c.expected) << '"' << c.stored.toStdString() << '"';
        EXPECT_EQ(globals()._xcpyaeskey, "");
        EXPECT_EQ(globals()._xsyspath, QString::fromLatin1(kDefaultSyspath));
    }
}

TEST_F(Init, BackupDriveAndFolderComeFromTheFileOrTheirDefaults)
{
    // The file exists but lacks both names, which differs from having no file: the defaults have
    // to fill in single missing variables as well.
    writeSettings({}, {{"_xtitle", OvlValue(QStringLiteral("店"))}});
    init(1);
    EXPECT_EQ(globals()._xbkdisk, currentDrive());
    EXPECT_EQ(globals()._xbkdir, "KV_BACK");

    writeSettings({}, {{"_xbkdisk", OvlValue(QStringLiteral("/mnt/usb"))},
                       {"_xbkdir", OvlValue(QStringLiteral("SHOP"))}});
    init(1);
    EXPECT_EQ(globals()._xbkdisk, "/mnt/usb");
    EXPECT_EQ(globals()._xbkdir, "SHOP");
}

TEST_F(Init, TempFolderOfTheFileIsCreated)
{
    // Neither deep nor scratch exists, so the whole path has to be made; the slash is added
    // because names are appended directly to the folder.
    const QString temp = wd.file("deep/scratch");
    writeSettings({}, {{"_xtemppath", OvlValue(temp)}});
    init(1);
    EXPECT_EQ(globals()._xtemppath, temp + "/");
    EXPECT_TRUE(QFileInfo(temp).isDir());
    EXPECT_TRUE(globals()._xtfile.startsWith(temp + "/"));
}

TEST_F(Init, DateFormatFollowsDateType)
{
    // The 5th of January tells day and month apart: type 1 puts the month first and type 3 the
    // day. An unknown type such as 9 and a blank fall back to the dotted form of type 0.
    const struct {
        const char* type;
        const char* shown;
    } cases[] = {{"2", "2024/01/05"}, {"0", "2024.01.05"}, {"1", "01/05/2024"},
                 {"3", "05/01/2024"}, {"9", "2024.01.05"}, {" ", "2024.01.05"}};
    for (const auto& c : cases) {
        writeSettings({{marks::date_type, c.type}});
        init(1);
        EXPECT_EQ(formatDate(QDate(2024, 1, 5)), c.shown) << "date_type " << c.type;
        RuntimeOptions form;
        init(2, &form);
        EXPECT_EQ(formatDate(QDate(2024, 1, 5), form), c.shown) << "form, date_type " << c.type;
    }
    EXPECT_EQ(formatDate(QDate()), "");
}

TEST_F(Init, FormStartKeepsTheBusinessDateChosenAtLogin)
{
    writeSettings({{marks::status_bar_on, "1"}});
    init(1);
    const QDate chosen = QDate::currentDate().addDays(-3); // picked at login
    globals()._xtoday = chosen;
    globals()._xtodayudf = chosen;
    globals()._xnowuser = "A001";

    RuntimeOptions form; // a private set starts with the run time's defaults
    EXPECT_FALSE(form.deletedHidden);
    EXPECT_EQ(init(2, &form), InitResult::Done);
    EXPECT_EQ(globals()._xtoday, chosen);
    EXPECT_EQ(globals()._xtodayudf, chosen);
    EXPECT_EQ(globals()._xnowuser, "A001"); // declares nothing
    EXPECT_TRUE(form.deletedHidden);
    EXPECT_TRUE(form.openShared);
    EXPECT_TRUE(form.exactCompare);
    EXPECT_EQ(form.lockRetries, RuntimeOptions::kRetryForever);
    EXPECT_TRUE(form.fourDigitYears);
    EXPECT_TRUE(form.statusBar);
    EXPECT_FALSE(form.nullAsBlank); // null display is not a form's business
}

TEST_F(Init, SettingsDecideStatusBarNullDisplayAndTheLogTable)
{
    int logSteps = 0;
    initHooks().operationLogTable = [&] { ++logSteps; };

    // The two display marks work in opposite directions: '1' turns the status bar on, but null
    // values show as blank only for '0'. A blank mark leaves both off.
    const struct {
        const char* statusBar;
        const char* nullAsBlank;
        const char* oplog;
        bool shown;
        bool blank;
        int logSteps;
    } cases[] = {
        {"1", "0", "1", true, true, 1},
        {"0", "1", "0", false, false, 0},
        {" ", " ", "2", false, false, 0}, // only '1' keeps the log table
    };
    for (const auto& c : cases) {
        writeSettings({{marks::status_bar_on, c.statusBar},
                       {marks::null_as_blank, c.nullAsBlank},
                       {marks::oplog_on, c.oplog}});
        // Without this, a value set in the previous round could pass for one set in this round.
        runtimeOptions() = RuntimeOptions::runtimeDefaults();
        logSteps = 0;
        init(1);
        EXPECT_EQ(runtimeOptions().statusBar, c.shown) << c.statusBar;
        EXPECT_EQ(runtimeOptions().nullAsBlank, c.blank) << c.nullAsBlank;
        EXPECT_EQ(logSteps, c.logSteps) << c.oplog;
    }
}

TEST_F(Init, ConsoleMarkerEndsTheProgramAndIsKept)
{
    touch("sysinit.exe");
    int logSteps = 0;
    initHooks().operationLogTable = [&] { ++logSteps; };
    writeSettings({{marks::oplog_on, "1"}});

    EXPECT_EQ(init(1), InitResult::EndProgram);
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->last().kind, MessageKind::Stop);
    EXPECT_TRUE(messages->last().text.contains("sysinit.exe"));
    EXPECT_TRUE(QFile::exists(wd.file("sysinit.exe")));
    EXPECT_EQ(logSteps, 0); // nothing after the console step ran
    // The folders are made after the console check, so a missing upd shows that the start stopped
    // there.
    EXPECT_FALSE(QFileInfo(wd.file("upd")).exists());
}

TEST_F(Init, HelpSourceComesBackAtTheEndOnlyWhenItWasSet)
{
    helpSource() = "";
    init(1);
    EXPECT_EQ(helpSource(), ""); // no help table file: unchanged
    init(0);
    EXPECT_EQ(helpSource(), "");

    // init(1) keeps the caller's help source in _xsethelp and switches to helpkv only if that
    // table file is there; init(0) puts the kept one back.
    helpSource() = "shophelp";
    touch("helpkv.dbf");
    init(1);
    EXPECT_EQ(globals()._xsethelp, "shophelp");
    EXPECT_EQ(helpSource(), "helpkv");
    init(0);
    EXPECT_EQ(helpSource(), "shophelp");
}

TEST_F(Init, TeardownClosesByCloseAllAtExitAndRestoresTheOptions)
{
    int databases = 0, everything = 0;
    initHooks().closeDatabases = [&] { ++databases; };
    initHooks().closeEveryFile = [&] { ++everything; };

    // Databases are closed once per start and once per ordinary end: 1 and 2. With the mark at '1'
    // the end closes every file instead, so after the second start and end databases stands at 3
    // and everything at 1.
    writeSettings({{marks::close_all_at_exit, "0"}});
    init(1);
    EXPECT_EQ(databases, 1); // the start closes what is open
    init(0);
    EXPECT_EQ(databases, 2);
    EXPECT_EQ(everything, 0);

    writeSettings({{marks::close_all_at_exit, "1"}});
    init(1);
    runtimeOptions().decimals = 7;
    init(0);
    EXPECT_EQ(everything, 1);
    EXPECT_EQ(databases, 3);

    const RuntimeOptions& o = runtimeOptions();
    EXPECT_FALSE(o.deletedHidden);
    EXPECT_FALSE(o.openShared);
    EXPECT_FALSE(o.exactCompare);
    EXPECT_TRUE(o.notices);
    EXPECT_TRUE(o.statusBar);
    EXPECT_TRUE(o.confirmOverwrite);
    EXPECT_FALSE(o.fourDigitYears);
    EXPECT_TRUE(o.multiLocks);          // unchanged by the end
    EXPECT_EQ(o.decimals, 7);           // unchanged by the end
    EXPECT_TRUE(o.hours24);             // unchanged by the end
    EXPECT_EQ(globals()._xsysmark, ""); // the globals are released
    EXPECT_EQ(globals()._xprgver, "");
}

TEST_F(Init, ReducedStartLeavesTheBackupLogAndKeyGlobalsAlone)
{
    int logSteps = 0;
    initHooks().operationLogTable = [&] { ++logSteps; };
    writeSettings({{marks::oplog_on, "1"}}, {{"_xbkdir", OvlValue(QStringLiteral("FROMFILE"))},
                                             {"_xprgver", OvlValue(QStringLiteral("SQL"))},
                                             {"_xtitle", OvlValue(QStringLiteral("店名"))}});
    // These values are not the file's, so a load type 3 that read or reset them would be noticed.
    // The title is the counter-check: it shows that the file was read at all.
    globals()._xbkdir = "BEFORE";
    globals()._xprgver = "DBF";
    globals()._xtouchmode = "!";

    init(3);
    EXPECT_EQ(globals()._xbkdir, "BEFORE");
    EXPECT_EQ(globals()._xprgver, "DBF");
    EXPECT_EQ(globals()._xtouchmode, "!");
    EXPECT_EQ(globals()._xtitle, QStringLiteral("店名"));
    EXPECT_EQ(globals()._xsysmark2.size(), 500);
    EXPECT_EQ(logSteps, 0);
    EXPECT_TRUE(QFileInfo(wd.file("prg")).isDir());
}

TEST_F(Init, UnknownLoadTypesDoNothing)
{
    init(1);
    // A past date, because load types 1 and 2 set today's; it survives only if that step is not
    // run.
    globals()._xtoday = QDate(2020, 2, 2);
    const RuntimeOptions before = runtimeOptions();
    for (int type : {-1, 4, 99})
        EXPECT_EQ(init(type), InitResult::Done);
    EXPECT_EQ(globals()._xtoday, QDate(2020, 2, 2));
    EXPECT_EQ(runtimeOptions().statusBar, before.statusBar);
    EXPECT_EQ(runtimeOptions().fourDigitYears, before.fourDigitYears);
}

TEST_F(Init, CorruptSettingsFileStillStartsWithDefaults)
{
    QFile f(wd.file("sysinit.ovl"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The quoted value is never closed, so the file breaks off in the middle of a variable.
    f.write("memberpos-ovl 1\n_xsysmark C \"!!!");
    f.close();

    EXPECT_EQ(init(1), InitResult::Done);
    EXPECT_EQ(globals()._xsysmark, QString(500, ' '));
    EXPECT_EQ(globals()._xprgver, "DBF");
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_TRUE(messages->last().text.contains(QFileInfo(f).fileName()));
    // The unreadable file is kept under a .bad- name rather than lost, and upd below shows that
    // the start went on to its later steps.
    const QStringList kept = QDir(wd.path()).entryList({"sysinit.ovl.bad-*"}, QDir::Files);
    EXPECT_EQ(kept.size(), 1);
    EXPECT_TRUE(QFileInfo(wd.file("upd")).isDir());
}
