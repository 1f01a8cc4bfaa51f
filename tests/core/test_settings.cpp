/*
 * Exercises the program's settings: the mark strings with their readers and writers, the catalogue
 * and registry that give names to positions, the settings file's save and load, and the report of
 * changed positions. The Settings fixture gives each of its tests a fresh folder, fresh globals
 * and filled mark strings. Its tests then work on that one global state, so a save, a reset of the
 * globals and a load show what really went through the file. Message boxes are recorded instead of
 * shown, which lets a test count them as well as read them. Two tests fork a child process and
 * kill it during a save.
 */
#include "core/chksysmark.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "core/settings_file.h"
#include "core/settings_strings.h"
#include "platform/settings/ovl_file.h"
#include "sale/settings_positions.h"
#include "support/testsupport.h"
#include "users/settings_positions.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

using namespace memberpos::core;
using memberpos::test::TempWorkdir;

namespace {

// A fresh working folder, fresh globals and scripted message boxes for every test.
class Settings : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Several tests point this variable at another key file, and the environment outlives a
        // test, so it has to be set again here each time.
        qputenv("MEMBERPOS_KEY_FILE", wd.file("install.key").toUtf8());
        setWorkDir(wd.path());
        globals() = Globals{};
        // Each set starts with what normalising an empty string gives, such as 500 blanks for set
        // M or 400 zeros and 100 blanks for set 2. The positions and old values expected below
        // rely on these fills.
        for (char set : kMarkSets)
            *markString(QLatin1Char(set)) = normaliseMarkString(QLatin1Char(set), {});
    }

    // A file that can't be opened reads as no bytes, so a check that some text is absent would
    // pass without a file. The callers therefore also check that the save worked or that other
    // text is present.
    QByteArray fileBytes() const
    {
        QFile f(settingsFilePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Writes the bytes as they are, for content that is not a complete settings file. A failed
    // ASSERT leaves only this helper: the failure is recorded, but the calling test runs on.
    void writeFile(const QByteArray& bytes) const
    {
        QFile f(settingsFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    void writeVariables(const memberpos::settings::OvlVariables& vars) const
    {
        ASSERT_TRUE(memberpos::settings::writeOvlFile(settingsFilePath(), vars));
    }

    // Built before SetUp runs, so its path is there to become the working folder.
    TempWorkdir wd;
    ScopedScriptedMessages messages;
};

QString repeat(char c, int n)
{
    return QString(n, QLatin1Char(c));
}

} // namespace

// The digit sets and set M come out at exactly 500 characters: longer strings are cut, shorter
// ones padded with blanks, and only a blank string gets the set's start fill. So "12" in set 0
// gains 498 blanks, and 450 ones in set 5 gain 50. Letter sets become 500 zeros when blank but
// otherwise keep their length: "12" stays two characters and 700 stay 700.
TEST_F(Settings, StringsAreBroughtToTheirLengthsAtStart)
{
    const QString zeros400 = repeat('0', 400);
    const struct {
        char set;
        QString stored;
        QString expected;
    } cases[] = {
        {'M', "", repeat(' ', 500)},
        {'M', "1!", "1!" + repeat(' ', 498)},
        {'M', repeat('x', 520), repeat('x', 500)},
        {'2', "", zeros400 + repeat(' ', 100)},
        // Zeros in every position of a set never saved, the label lengths (3/29, 3/31,
        // 3/33) among them.
        {'3', repeat(' ', 500), zeros400 + repeat(' ', 100)},
        {'4', "", zeros400 + repeat(' ', 100)},
        {'0', "12", "12" + repeat(' ', 498)},
        {'9', repeat('7', 600), repeat('7', 500)},
        {'5', repeat('1', 450), repeat('1', 450) + repeat(' ', 50)},
        {'a', "", repeat('0', 500)},
        {'j', "  ", repeat('0', 500)},
        {'a', "12", "12"},
        {'b', repeat('z', 700), repeat('z', 700)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(normaliseMarkString(QLatin1Char(c.set), c.stored), c.expected)
            << c.set << " stored with " << c.stored.size() << " characters";
}

TEST_F(Settings, ReadersNeverFailPastTheEnd)
{
    Globals& g = globals();
    // Positions count from 1, so A stands at 499 and B at 500. Asking for five characters from 499
    // gives the two that exist, not an error and not padding.
    g._xsysmark = normaliseMarkString('M', repeat('1', 498) + "AB");
    // Left at two characters, so that position 3 lies past the end of the string although it would
    // be valid in a full set.
    g._xsysmarka = "12";
    g._xsysmark2 = normaliseMarkString('2', {});
    // A 7 among zeros makes position 201 distinct, so a reader that is off by one there gives a
    // different answer.
    setmark('2', 201, "7");

    EXPECT_EQ(getmark(499, 5), "AB");
    EXPECT_EQ(getmark(501, 1), "");
    EXPECT_EQ(getmark(0, 3), "");
    EXPECT_EQ(getmark(5, 0), "");
    EXPECT_EQ(get2mark(1, 3), "000");
    EXPECT_EQ(get2mark(450, 1), " ");
    EXPECT_EQ(getNmark('a', 3, 1), "");
    EXPECT_EQ(getNmark('A', 1, 2), "12"); // letter sets in either case
    EXPECT_EQ(getNmark('1', 1, 1), "");   // there is no set 1
    EXPECT_EQ(getNmark('k', 1, 1), "");
    EXPECT_EQ(getNmark('M', 499, 2), "AB");
    // The numbered reader and the one for set 2 must agree at both ends, around 200 and where the
    // zeros give way to blanks after 400.
    for (int pos : {1, 200, 201, 202, 400, 401, 500})
        EXPECT_EQ(getNmark('2', pos, 1), get2mark(pos, 1)) << pos;
    EXPECT_EQ(get2mark(201, 1), "7");
}

TEST_F(Settings, SetmarkWritesInMemoryAndPadsShortStrings)
{
    setmark('M', 31, "2");
    EXPECT_EQ(getmark(31, 1), "2");
    EXPECT_EQ(globals()._xsysmark.size(), 500);

    // The write starts at position 5 of a two-character string, so positions 3 and 4 are filled
    // with blanks first and the result is six characters long.
    globals()._xsysmarkc = "12";
    setmark('c', 5, "XY");
    EXPECT_EQ(globals()._xsysmarkc, "12  XY");

    setmark('1', 1, "9"); // undefined set: nothing happens
    // Position 0 is ignored like the undefined set. The blank read from position 1 shows that
    // neither call touched the start of set M.
    setmark('M', 0, "9");
    EXPECT_EQ(getmark(1, 1), " ");

    // The value is padded to the width of its setting, here 4 characters and 16 blanks, so the
    // rest of a longer earlier value can't stay behind a shorter new one.
    setMark(marks::discount_goodno, "DISC");
    EXPECT_EQ(mark(marks::discount_goodno), "DISC" + repeat(' ', 16));
    setMark(marks::tax_rate, "123456"); // cut to its width, the next setting untouched
    EXPECT_EQ(mark(marks::tax_rate), "1234");
    EXPECT_EQ(get2mark(210, 1), "0");
}

// A new setting that shares a position with another fails here unless the pair is listed among the
// known overlaps. The walk keeps the names and positions met so far and checks each entry against
// them.
TEST_F(Settings, CatalogueIsConsistent)
{
    // Settings that the layout itself lets share positions with a wider field.
    const std::set<std::pair<std::string_view, std::string_view>> knownOverlaps{
        {"unit_conversion", "cloud_point_login"},
        {"cloud_member_login", "member_pack_choice"},
        // The login form reads the invoice printers' positions of set 4 as a picture name.
        {"inv2_printer_on", "login_side_picture"},
        {"inv2_port", "login_side_picture"},
        {"inv2_model", "login_side_picture"},
        {"inv2_probe_code", "login_side_picture"},
        {"inv2_probe_at_checkout", "login_side_picture"},
        {"inv_hidden_check", "login_side_picture"},
        {"inv_hidden_text1", "login_side_picture"},
        {"inv_hidden_text2", "login_side_picture"},
        {"inv_hidden_text3", "login_side_picture"},
        {"inv_hidden_option", "login_side_picture"},
        {"inv3_printer_on", "login_side_picture"},
        {"inv3_printer", "login_side_picture"},
    };
    std::map<std::string_view, int> names;
    // Maps set and position to the name of the setting that claimed it first; a later claimant is
    // compared with that first owner.
    std::map<std::pair<char, int>, std::string_view> used;
    for (const auto& e : settingsCatalogue()) {
        EXPECT_TRUE(isMarkSet(QLatin1Char(e.at.set))) << e.name;
        EXPECT_GE(e.at.pos, 1) << e.name;
        EXPECT_GE(e.at.len, 1) << e.name;
        // The last position is pos + len - 1: a setting at 399 with width 2 ends at 400 and
        // passes, with width 3 it would end at 401 and fail.
        EXPECT_LE(e.at.pos + e.at.len - 1, 400) << e.name; // nothing lies past 400
        EXPECT_EQ(++names[e.name], 1) << "twice: " << e.name;
        for (int p = e.at.pos; p < e.at.pos + e.at.len; ++p) {
            // emplace leaves an existing entry as it is, so on a clash the iterator still leads to
            // the first owner, whose name is needed for the pair and for the failure text.
            const auto [it, fresh] = used.emplace(std::pair(e.at.set, p), e.name);
            // Looked up in both orders, because the order of the catalogue decides which of the
            // two settings claims the position first.
            const bool known = knownOverlaps.count({e.name, it->second}) ||
                               knownOverlaps.count({it->second, e.name});
            EXPECT_TRUE(fresh || known)
                << e.name << " overlaps " << it->second << " at " << e.at.set << "/" << p;
        }
        // The name must lead back to the same position. The result is asserted first because it is
        // dereferenced right after.
        const auto found = findSetting(e.name);
        ASSERT_TRUE(found) << e.name;
        EXPECT_EQ(found->pos, e.at.pos);
    }
    EXPECT_FALSE(findSetting("no_such_setting"));
    // The loop compares the catalogue with itself and would not notice a setting moved to a free
    // place. These literal positions would, and a move matters because the saved strings hold
    // values by position only.
    EXPECT_EQ(marks::oplog_on.set, 'M');
    EXPECT_EQ(marks::oplog_on.pos, 104);
    EXPECT_EQ(marks::rights_by_function.set, '6');
    EXPECT_EQ(marks::rights_by_function.pos, 399);
}

// Two folders declaring the same name, or two names for one position, are refused and
// kept out; the first declaration stands. A narrow setting inside a wide one is accepted.
TEST(SettingsRegistryTest, RefusesANameOrAPositionDeclaredTwice)
{
    constexpr CatalogueEntry first[] = {
        {MarkPos{'7', 399, 1}, "alpha", "first folder's flag"},
        {MarkPos{'7', 390, 10}, "wide", "a wide field"},
    };
    // Two positions clash only when set, start and length are all the same. So beta is refused
    // against alpha, while longer, with the same start but length 2, is accepted, and so is
    // inside, which lies within the 390 to 399 of wide.
    constexpr CatalogueEntry second[] = {
        {MarkPos{'7', 399, 1}, "beta", "another folder's flag on the same position"},
        {MarkPos{'8', 5, 1}, "alpha", "the first folder's name again"},
        {MarkPos{'7', 392, 1}, "inside", "a flag inside the wide field"},
        {MarkPos{'7', 399, 2}, "longer", "same start, another length"},
    };
    SettingsRegistry r;
    EXPECT_TRUE(r.add("first", first).isEmpty());
    // A refused entry does not stop the rest of its list: each refusal adds one text, in the order
    // of declaration, and the entries after it are still taken.
    const QStringList refused = r.add("second", second);
    ASSERT_EQ(refused.size(), 2) << refused.join('\n').toStdString();
    EXPECT_TRUE(refused[0].contains("beta") && refused[0].contains("alpha") &&
                refused[0].contains("7/399"))
        << refused[0].toStdString();
    EXPECT_TRUE(refused[1].contains("alpha of second") && refused[1].contains("alpha of first"))
        << refused[1].toStdString();
    EXPECT_FALSE(r.find("beta"));
    ASSERT_TRUE(r.find("alpha"));
    // The refused alpha is in set 8, so a 7 shows that it did not replace the first one.
    EXPECT_EQ(r.find("alpha")->set, '7'); // the first declaration stands
    EXPECT_TRUE(r.find("inside"));
    EXPECT_TRUE(r.find("longer"));
    // The two entries of the first folder plus inside and longer.
    EXPECT_EQ(r.entries().size(), 4u);
}

// The program's own folders declare nothing the registry refuses, and every folder's
// list reaches the catalogue.
TEST(SettingsRegistryTest, TheProgramsFoldersDeclareNoClash)
{
    EXPECT_TRUE(settingsCatalogueRefusals().isEmpty())
        << settingsCatalogueRefusals().join('\n').toStdString();
    // The sizes of the single lists are added up, so the comparison below fails when an entry was
    // dropped on its way into the catalogue.
    size_t declared = 0;
    std::set<std::string_view> folders;
    for (const DeclaredSettings& d : declaredSettings()) {
        // insert returns false in second for a name that is already there, so two lists under one
        // folder name fail.
        EXPECT_TRUE(folders.insert(d.folder).second) << d.folder;
        declared += d.entries.size();
    }
    EXPECT_TRUE(folders.count("core"));
    EXPECT_TRUE(folders.count("counter"));
    EXPECT_EQ(settingsCatalogue().size(), declared);
    EXPECT_EQ(findSetting("counter_auth_mode")->pos, marks::counter_auth_mode.pos);
}

TEST_F(Settings, FileCarriesEveryGlobalAcrossASaveAndALoad)
{
    Globals& g = globals();
    setmark('M', 104, "1");
    setmark('4', 5, "2");
    // Only two characters long, to show that a load brings a letter set back at its stored length
    // and does not fill it up.
    g._xsysmarka = "12";
    // Text values stand between double quotes in the file, so a title with quotes of its own and
    // Chinese characters tests how the writer and reader treat both.
    g._xtitle = QStringLiteral("岱禾商行 \"總店\"");
    g._xeaddress2 = "2F, No. 5";
    g._xtemppath = wd.file("scratch/");
    g._xbkdisk = "/";
    g._xbkdir = "BACKUPS";
    g._xoldverno = "06.00.0213";
    g._xprgver = "SQL";
    g._xsyspath = "data;jpg;prg;rpt;frm;upt;lib";
    g._xlog_head = "_T1";
    g._xcpymk = 1;
    g._xcpyaeskey = "0123456789ABCDEF0123456789ABCDEF";
    g._xnowpwd = "secret-typed-at-login";
    // The copy gives the expected values later, since the globals themselves are reset before the
    // load.
    const Globals saved = g;
    ASSERT_TRUE(saveSettingsFile());

    // Neither the AES key nor a login password is ever in the file in clear.
    EXPECT_FALSE(fileBytes().contains("0123456789ABCDEF"));
    EXPECT_FALSE(fileBytes().contains("secret-typed-at-login"));

    // Without this reset the comparisons below would hold even if the load did nothing.
    g = Globals{};
    const auto r = loadSettingsFile();
    EXPECT_EQ(r.status, SettingsLoadStatus::Loaded);
    EXPECT_EQ(g._xsysmark, saved._xsysmark);
    EXPECT_EQ(g._xsysmark4, saved._xsysmark4);
    EXPECT_EQ(g._xsysmarka, "12");
    EXPECT_EQ(g._xtitle, saved._xtitle);
    EXPECT_EQ(g._xeaddress2, saved._xeaddress2);
    EXPECT_EQ(g._xtemppath, saved._xtemppath);
    EXPECT_EQ(g._xbkdir, "BACKUPS");
    EXPECT_EQ(g._xoldverno, "06.00.0213");
    EXPECT_EQ(g._xprgver, "SQL");
    EXPECT_EQ(g._xsyspath, saved._xsyspath);
    EXPECT_EQ(g._xlog_head, "_T1");
    EXPECT_EQ(g._xcpymk, 1);
    EXPECT_EQ(g._xcpyaeskey, saved._xcpyaeskey);
    // Not being in the file, the login password stays as the reset left it.
    EXPECT_EQ(g._xnowpwd, "");
    EXPECT_TRUE(messages->empty());
}

TEST_F(Settings, AKeyFoundInClearIsWrittenBackEncrypted)
{
    // Written past saveSettingsFile, which would have encrypted the key.
    writeVariables(
        {{"_xcpyaeskey", QStringLiteral("PLAINKEY0123456789")}, {"_xtitle", QStringLiteral("店")}});
    EXPECT_EQ(loadSettingsFile().status, SettingsLoadStatus::Loaded);
    EXPECT_EQ(globals()._xcpyaeskey, "PLAINKEY0123456789");
    // The load alone has rewritten the file, as nothing in this test calls a save.
    EXPECT_FALSE(fileBytes().contains("PLAINKEY"));
    EXPECT_TRUE(fileBytes().contains("enc1:"));

    // This second load reads the encrypted form and shows that the rewrite kept the key and the
    // other variables alike.
    globals() = Globals{};
    loadSettingsFile();
    EXPECT_EQ(globals()._xcpyaeskey, "PLAINKEY0123456789");
    EXPECT_EQ(globals()._xtitle, QStringLiteral("店"));
}

// The key is encrypted under install.key, can't be opened under other.key or a damaged key file,
// and is opened again under install.key at the end. While it can't be opened the global is empty,
// so a save in that state has to write the stored encrypted text back; writing the empty global
// would lose the key for the installation it belongs to.
TEST_F(Settings, AKeyThisInstallationCannotOpenSurvivesASave)
{
    // Either way no key file exists at this point, so the save below has to manage without one
    // prepared for it.
    ASSERT_TRUE(QFile::remove(wd.file("install.key")) || !QFile::exists(wd.file("install.key")));
    globals()._xcpyaeskey = "KEY-OF-ANOTHER-MACHINE";
    ASSERT_TRUE(saveSettingsFile());
    const QByteArray stored = fileBytes();

    // Another installation: a different key file.
    qputenv("MEMBERPOS_KEY_FILE", wd.file("other.key").toUtf8());
    globals() = Globals{};
    loadSettingsFile();
    EXPECT_EQ(globals()._xcpyaeskey, "");
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_TRUE(messages->last().text.contains(settingsFilePath()));

    // A damaged key file is no reason to fail the start either.
    {
        // The block closes the file, and so flushes it, before the load reads it.
        QFile damaged(wd.file("damaged.key"));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write("xyz");
    }
    qputenv("MEMBERPOS_KEY_FILE", wd.file("damaged.key").toUtf8());
    globals() = Globals{};
    loadSettingsFile();
    EXPECT_EQ(globals()._xcpyaeskey, "");
    // The count runs over the whole test: one message for the other key file and one for the
    // damaged one.
    EXPECT_EQ(messages->shown().size(), 2u);

    qputenv("MEMBERPOS_KEY_FILE", wd.file("other.key").toUtf8());
    // Saved with the other key file in place and the key global empty, the very state in which the
    // stored key could be overwritten.
    ASSERT_TRUE(saveSettingsFile());
    qputenv("MEMBERPOS_KEY_FILE", wd.file("install.key").toUtf8());
    globals() = Globals{};
    loadSettingsFile();
    EXPECT_EQ(globals()._xcpyaeskey, "KEY-OF-ANOTHER-MACHINE");
}

TEST_F(Settings, MissingFileKeepsTheStartValuesQuietly)
{
    // Set beforehand, so that a load which cleared the globals when it found no file would be
    // noticed.
    globals()._xbkdir = "KV_BACK";
    EXPECT_EQ(loadSettingsFile().status, SettingsLoadStatus::Missing);
    EXPECT_EQ(globals()._xbkdir, "KV_BACK");
    EXPECT_TRUE(messages->empty());
    EXPECT_FALSE(QFile::exists(settingsFilePath()));
}

// A process killed in the middle of a save leaves its temporary file beside the settings;
// the next start removes it. A temporary file that is still fresh may be another
// process's save in progress and stays, and so do the files kept aside.
TEST_F(Settings, TheTemporaryFileOfAKilledSaveIsRemovedAtTheNextStart)
{
    writeVariables({{"_xtitle", QStringLiteral("before")}});
    // The child sends one byte from inside the save, and the parent waits for it before the kill.
    // The kill therefore falls between the writing and the rename on each run, with no timing
    // involved.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        memberpos::settings::writeOvlFile(settingsFilePath(),
                                          {{"_xtitle", QStringLiteral("after")}}, nullptr,
                                          [&](memberpos::settings::OvlSaveFile&) {
                                              const char byte = 1;
                                              if (write(ready[1], &byte, 1) != 1)
                                                  _exit(2);
                                              for (;;)
                                                  pause(); // killed here, before the rename
                                          });
        // Reached only if the save returned without being held. _exit ends the child at once, so
        // it doesn't run on into the parent's part of the test.
        _exit(3);
    }
    // The parent gives up its copy of the write end first. If the child ends without sending the
    // byte, read then returns 0 instead of waiting for ever.
    close(ready[1]);
    char byte = 0;
    const bool writing = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // WIFSIGNALED tells the kill from an exit with code 2 or 3, which would mean that the child
    // never stood inside the save.
    ASSERT_TRUE(writing && WIFSIGNALED(status));

    // Where the file system has anonymous temporary files the save wrote into one and the
    // kill took it along; elsewhere it leaves a named one, made here as it would be.
    const QDir dir(wd.path());
    QStringList left = dir.entryList({"sysinit.ovl.*"}, QDir::Files | QDir::Hidden);
    if (left.isEmpty()) {
        QFile named(wd.file("sysinit.ovl.k3J9aQ"));
        ASSERT_TRUE(named.open(QIODevice::WriteOnly));
        named.write("_xtitle");
        left << "sysinit.ovl.k3J9aQ";
    }
    ASSERT_EQ(left.size(), 1);
    const QString killed = wd.file(left.first());
    {
        // The kill was a while before this start.
        QFile f(killed);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-300),
                                  QFileDevice::FileModificationTime));
    }
    // One file has a temporary name but a current time, the other is as old as the killed save but
    // carries the name of a file kept aside. The first tests the age rule, the second the name
    // rule.
    for (const char* other : {"sysinit.ovl.Fresh1", "sysinit.ovl.bad-20240101-120000"}) {
        QFile f(wd.file(other));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        if (QString(other).contains("bad")) {
            ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-300),
                                      QFileDevice::FileModificationTime));
        }
    }

    EXPECT_EQ(loadSettingsFile().status, SettingsLoadStatus::Loaded);
    // The kill came before the rename, so the settings file was never replaced.
    EXPECT_EQ(globals()._xtitle, "before");
    EXPECT_FALSE(QFile::exists(killed));
    EXPECT_EQ(dir.entryList({"sysinit.ovl.*"}, QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"sysinit.ovl.Fresh1", "sysinit.ovl.bad-20240101-120000"}));
}

// A save killed at any point, whether writing or renaming, and the next start straight
// after it: the start removes what the save left beside the settings and reads either
// the old settings or the new ones, never a half of them. Files of other names stay.
TEST_F(Settings, AStartRightAfterAKilledSaveLeavesNoTemporaryFile)
{
    writeVariables({{"_xtitle", QStringLiteral("before")}});
    for (const char* other : {"sysinit.ovl.backup", "sysinit.ovl.saving-notmine.txt"}) {
        QFile f(wd.file(other));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QDir dir(wd.path());
    int leftBehind = 0;
    for (int round = 0; round < 6; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            // The byte is sent for the first save only. The parent closes its end after reading
            // it, and another write into the pipe could then end the child by SIGPIPE before the
            // parent's kill.
            bool told = false;
            for (int n = 0;; ++n) {
                memberpos::settings::writeOvlFile(settingsFilePath(),
                                                  {{"_xtitle", QStringLiteral("after %1").arg(n)}},
                                                  nullptr, [&](memberpos::settings::OvlSaveFile&) {
                                                      const char byte = 1;
                                                      if (!told && write(ready[1], &byte, 1) != 1)
                                                          _exit(2);
                                                      told = true;
                                                      // The odd rounds are killed here, before the
                                                      // rename; the even ones somewhere in the
                                                      // writing loop.
                                                      if (round % 2 == 1)
                                                          for (;;)
                                                              pause();
                                                  });
            }
        }
        close(ready[1]);
        char byte = 0;
        const bool writing = read(ready[0], &byte, 1) == 1;
        close(ready[0]);
        // The even rounds wait 1000 + 3000 * round microseconds, which is 1, 7 and 13 milliseconds
        // for rounds 0, 2 and 4, so that the kills fall at different points of the loop.
        if (round % 2 == 0)
            usleep(useconds_t(1000 + 3000 * round));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(writing && WIFSIGNALED(status));
        // The wildcard below also takes in sysinit.ovl.saving-notmine.txt; the pattern keeps it
        // out of the count, because only the program's own temporary names are to be removed.
        const QRegularExpression own(memberpos::settings::saveFilePattern("sysinit.ovl"));
        for (const QString& name : dir.entryList({"sysinit.ovl.saving-*"}, QDir::Files))
            leftBehind += own.match(name).hasMatch() ? 1 : 0;

        // Cleared so that a title from the round before can't pass for one that was read now.
        globals()._xtitle.clear();
        EXPECT_EQ(loadSettingsFile().status, SettingsLoadStatus::Loaded) << "round " << round;
        EXPECT_TRUE(globals()._xtitle == u"before" || globals()._xtitle.startsWith(u"after "))
            << globals()._xtitle.toStdString();
        EXPECT_EQ(
            dir.entryList({"sysinit.ovl*"}, QDir::Files | QDir::Hidden, QDir::Name),
            (QStringList{"sysinit.ovl", "sysinit.ovl.backup", "sysinit.ovl.saving-notmine.txt"}))
            << "round " << round;
    }
    // Rounds 1, 3 and 5 are held before the rename and leave a file each; the even rounds may add
    // more. Without such files the checks on the clean-up would pass with nothing to clean up.
    EXPECT_GE(leftBehind, 3) << "the kills before the rename left no file to remove";
}

TEST_F(Settings, OtherNamesAndWrongTypesAreIgnored)
{
    globals()._xbkdir = "KV_BACK";
    // The unknown name is passed over, and the number given for the text _xbkdir leaves the old
    // value standing. Neither keeps the variables after it from loading. For _xcpymk the leading
    // blank is skipped and reading stops at the first letter, so " 1abc" gives 1.
    writeVariables({{"_xsomething", QStringLiteral("x")},
                    {"_xbkdir", memberpos::settings::OvlValue(5.0)},
                    {"_xtitle", QStringLiteral("A")},
                    {"_xcpymk", QStringLiteral(" 1abc")}});
    EXPECT_EQ(loadSettingsFile().status, SettingsLoadStatus::Loaded);
    EXPECT_EQ(globals()._xbkdir, "KV_BACK");
    EXPECT_EQ(globals()._xtitle, "A");
    EXPECT_EQ(globals()._xcpymk, 1); // a number stored as text reads by its value
}

TEST_F(Settings, CorruptFileGivesDefaultsAndIsKeptAsideNotOverwritten)
{
    // The text breaks off inside a quoted value, as in a file that was only half written.
    const QByteArray damaged = "memberpos-ovl 1\n_xtitle C \"half a fi";
    writeFile(damaged);
    globals()._xbkdir = "KV_BACK";

    const auto r = loadSettingsFile();
    EXPECT_EQ(r.status, SettingsLoadStatus::Bad);
    EXPECT_EQ(globals()._xbkdir, "KV_BACK");
    // Nothing is taken over from a bad file, not even the part of the title that could be read.
    EXPECT_EQ(globals()._xtitle, "");
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->last().kind, MessageKind::Stop);
    EXPECT_TRUE(messages->last().text.contains(settingsFilePath()));
    EXPECT_TRUE(messages->last().text.contains(r.keptAs));

    QFile kept(r.keptAs);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), damaged);
    // The file is moved, not copied, so a later start finds no settings file, which is the quiet
    // case.
    EXPECT_FALSE(QFile::exists(settingsFilePath()));

    // The next save writes a new file and leaves the kept one alone.
    globals()._xtitle = "new";
    ASSERT_TRUE(saveSettingsFile());
    EXPECT_TRUE(QFile::exists(settingsFilePath()));
    // The first readAll left the position at the end of the file; without going back the second
    // would return nothing.
    kept.seek(0);
    EXPECT_EQ(kept.readAll(), damaged);
}

// A settings file of absurd size is refused unread with the usual message (and set aside),
// while a large but sensible one still loads.
TEST_F(Settings, AFileAboveTheSizeLimitIsRefusedWithAMessage)
{
    using memberpos::settings::kMaxOvlFileBytes;
    struct Case {
        qint64 titleBytes;
        bool loads;
    };
    // The title alone is one byte over the limit, so the file is too large whatever the header and
    // the name add to it.
    for (const Case k : {Case{2 * 1024 * 1024, true}, Case{kMaxOvlFileBytes + 1, false}}) {
        SCOPED_TRACE(k.titleBytes);
        // The recorded messages pile up over both cases, so each case is judged by how many it
        // adds.
        const size_t before = messages->shown().size();
        globals()._xtitle.clear();
        writeVariables({{"_xtitle", QString(qsizetype(k.titleBytes), QLatin1Char('x'))}});
        const auto r = loadSettingsFile();
        EXPECT_EQ(r.status, k.loads ? SettingsLoadStatus::Loaded : SettingsLoadStatus::Bad);
        EXPECT_EQ(globals()._xtitle.size(), k.loads ? k.titleBytes : 0);
        ASSERT_EQ(messages->shown().size(), before + (k.loads ? 0 : 1));
        if (k.loads)
            continue;
        EXPECT_TRUE(messages->last().text.contains(settingsFilePath()));
        EXPECT_TRUE(messages->last().text.contains(QStringLiteral("larger than 16 MB")));
        EXPECT_FALSE(QFile::exists(settingsFilePath())) << "set aside like any bad file";
    }
}

// INIT keeps a copy of the mark strings and COMP lists where the present ones differ, each as
// position:old/new with the position right-aligned to four characters.
TEST_F(Settings, SnapshotReportListsEveryChangedPosition)
{
    Globals& g = globals();
    EXPECT_EQ(chksysMark("INIT"), "INIT");
    EXPECT_EQ(chksysMark("COMP"), "");
    EXPECT_TRUE(messages->empty());

    setmark('M', 31, "1");
    // The kept copy itself is changed here: index 30 is position 31, so the old value in the
    // report is 0 and not the blank that set M starts with.
    g._ysysmark.replace(30, 1, "0");
    EXPECT_EQ(chksysMark("COMP"), QStringLiteral("<參 >  31:0/1,"));

    chksysMark("INIT");
    setmark('2', 5, "2");
    setmark('4', 5, "2");
    // Both lengths are reported when they differ, and a ^ stands for the old character that does
    // not exist at position 501.
    g._xsysmark0 += "X"; // 501 against 500
    EXPECT_EQ(chksysMark("COMP"),
              QStringLiteral("<參2>   5:0/2,<參4>   5:0/2,<參0>原長:500新長:501, 501:^/X,"));

    // Setting the switch is itself a change since the snapshot. In English the label of set 2
    // stays as it was, while those of sets 4 and 0 change.
    setmark('0', 97, "!"); // English
    const QString english = chksysMark("COMP");
    EXPECT_TRUE(english.startsWith(QStringLiteral("<參2>   5:0/2,<Parameter4>   5:0/2,")))
        << english.toStdString();
    EXPECT_TRUE(english.contains(QStringLiteral("<Parameter0>Original length:500New length:501,")))
        << english.toStdString();

    // Any other mode takes no snapshot.
    EXPECT_EQ(chksysMark("comp"), "INIT");
    EXPECT_EQ(chksysMark("XYZ"), "INIT");
    // Had one of the two calls above taken a snapshot, there would be no difference left to
    // report.
    EXPECT_FALSE(chksysMark("COMP").isEmpty());
    EXPECT_TRUE(messages->empty());
}

TEST_F(Settings, SnapshotReportIsShownWhenAsked)
{
    // Position 107 of set M has the report shown as well as returned. With it set, a comparison
    // without changes gives a text of its own instead of an empty string.
    setmark('M', 107, "!");
    chksysMark("INIT");
    EXPECT_EQ(chksysMark("COMP"), QStringLiteral("參數無異動"));
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->last().kind, MessageKind::Info);
    EXPECT_EQ(messages->last().text, QStringLiteral("參數無異動"));

    setmark('M', 40, "1");
    EXPECT_EQ(chksysMark("COMP"), QStringLiteral("<參 >  40: /1,"));
    EXPECT_EQ(messages->last().text, QStringLiteral("<參 >  40: /1,"));

    setmark('0', 97, "!");
    // The new snapshot takes in the changes made so far, the language switch among them, so only
    // the text for no change is left.
    chksysMark("INIT");
    EXPECT_EQ(chksysMark("COMP"), QStringLiteral("Parameter no change"));
}
