/*
 * Exercises the settings file from text to disk: parseOvl on bytes in memory, then writeOvlFile
 * and readOvlFile on real files in a temporary folder. The rule behind the tests is all or
 * nothing: a damaged file yields no variables, and a save that fails leaves the former file byte
 * for byte. The last tests cover what lies beside the file, namely bad files moved away by
 * keepAside and leftovers of dead saves cleared by removeStaleSaves. The callback of writeOvlFile
 * lets a test act in the middle of a save.
 */
#include "platform/settings/ovl_file.h"
#include "support/testsupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace memberpos::settings;
using memberpos::test::TempWorkdir;

namespace {

// A file that cannot be opened reads as empty, so this does not tell a missing file from an empty
// one.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed ASSERT leaves only this helper, and the calling test continues. The bytes are flushed
// when f closes at the return.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Text, numbers, dates and logicals, with values that are easy to lose: trailing blanks, quotes, a
// backslash, line breaks, an empty text and a null date. The numbers, such as -0.125, are exact in
// binary, so they can be compared with ==. The order matters to the tests: entry 1 is _xtitle.
OvlVariables sample()
{
    return {
        {"_xsysmark", OvlValue(QString(480, u' ') + QStringLiteral("1!0  "))}, // trailing blanks
        {"_xtitle", OvlValue(QStringLiteral("岱禾 \"測試\" 商行\\分店"))},
        {"_xaddress", OvlValue(QStringLiteral("line1\nline2\r\tend"))},
        {"_xempty", OvlValue(QString())},
        {"_xcpymk", OvlValue(1.0)},
        {"_xrate", OvlValue(-0.125)},
        {"_xbig", OvlValue(1234567890123.0)},
        {"_xday", OvlValue(QDate(2024, 1, 5))},
        {"_xblankday", OvlValue(QDate())},
        {"_xon", OvlValue(true)},
        {"_xoff", OvlValue(false)},
    };
}

} // namespace

TEST(OvlFile, WritesAndReadsBackEveryTypeExactly)
{
    TempWorkdir wd;
    const QString path = wd.file("sysinit.ovl");
    QString error;
    ASSERT_TRUE(writeOvlFile(path, sample(), &error)) << error.toStdString();

    const OvlRead r = readOvlFile(path);
    ASSERT_EQ(r.status, OvlStatus::Ok) << r.error.toStdString();
    const OvlVariables expected = sample();
    // Must hold before the loop below indexes both lists.
    ASSERT_EQ(r.variables.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(r.variables[i].name, expected[i].name);
        EXPECT_TRUE(r.variables[i].value == expected[i].value) << expected[i].name.toStdString();
    }
    // One line per variable: no raw line break leaks out of a text value.
    EXPECT_EQ(readAll(path).count('\n'), qsizetype(expected.size()) + 3);
}

TEST(OvlFile, AcceptsCrLfCommentsAndLooksNamesUpWithoutCase)
{
    const OvlParse p = parseOvl("memberpos-ovl 1\r\n# note\r\n\r\n_xA C \"one\"\r\n"
                                "_XA C \"two\"\r\nend\r\n");
    ASSERT_TRUE(p.ok) << p.error.toStdString();
    const OvlValue* v = findOvl(p.variables, QStringLiteral("_xa"));
    ASSERT_NE(v, nullptr);
    // _xA and _XA are one name to findOvl, and the later line wins over the earlier.
    EXPECT_EQ(std::get<QString>(*v), QStringLiteral("two"));
    EXPECT_EQ(findOvl(p.variables, QStringLiteral("_xb")), nullptr);
}

TEST(OvlFile, RefusesDamagedFilesAsAWhole)
{
    // The bad date has the right form but names a day that does not exist; the byte 0xB4 cannot
    // start a UTF-8 character.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty", ""},
        {"no header", "_xa C \"x\"\nend\n"},
        {"other program's file", "some-file 1\nend\n"},
        {"unknown version", "memberpos-ovl 2\nend\n"},
        {"cut off before the end line", "memberpos-ovl 1\n_xa C \"x\"\n"},
        {"cut off inside a value", "memberpos-ovl 1\n_xa C \"x"},
        {"text after the end", "memberpos-ovl 1\nend\n_xa C \"x\"\n"},
        {"unknown type", "memberpos-ovl 1\n_xa Q 1\nend\n"},
        {"no value", "memberpos-ovl 1\n_xa C\nend\n"},
        {"bad name", "memberpos-ovl 1\n9a C \"x\"\nend\n"},
        {"unquoted text", "memberpos-ovl 1\n_xa C x\nend\n"},
        {"stray quote", "memberpos-ovl 1\n_xa C \"a\"b\"\nend\n"},
        {"unknown escape", "memberpos-ovl 1\n_xa C \"a\\qb\"\nend\n"},
        {"bad number", "memberpos-ovl 1\n_xa N 1x\nend\n"},
        {"infinite number", "memberpos-ovl 1\n_xa N inf\nend\n"},
        {"bad date", "memberpos-ovl 1\n_xa D 2024-02-30\nend\n"},
        {"bad logical", "memberpos-ovl 1\n_xa L Y\nend\n"},
        {"not UTF-8", "memberpos-ovl 1\n_xa C \"\xb4\xfa\"\nend\n"},
    };
    for (const auto& c : cases) {
        const OvlParse p = parseOvl(c.bytes);
        EXPECT_FALSE(p.ok) << c.what;
        EXPECT_FALSE(p.error.isEmpty()) << c.what;
        // Good lines before the damage are dropped too: the file cut off before its end line holds
        // a complete _xa, yet nothing is returned.
        EXPECT_TRUE(p.variables.empty()) << c.what;
    }
}

TEST(OvlFile, TellsMissingUnreadableAndCorruptApart)
{
    TempWorkdir wd;
    EXPECT_EQ(readOvlFile(wd.file("none.ovl")).status, OvlStatus::Missing);

    // A folder exists under the name but cannot be read as a file. Unlike a file without read
    // permission, it also fails for root.
    QDir(wd.path()).mkdir("folder.ovl");
    EXPECT_EQ(readOvlFile(wd.file("folder.ovl")).status, OvlStatus::Unreadable);

    // The variable is complete; only the end line is absent, and that alone makes the file
    // corrupt.
    writeAll(wd.file("bad.ovl"), "memberpos-ovl 1\n_xa C \"x\"\n");
    const OvlRead bad = readOvlFile(wd.file("bad.ovl"));
    EXPECT_EQ(bad.status, OvlStatus::Corrupt);
    EXPECT_TRUE(bad.error.contains("cut off")) << bad.error.toStdString();
}

TEST(OvlFile, AFailedWriteLeavesTheOldFileAsItWas)
{
    TempWorkdir wd;
    const QString path = wd.file("sysinit.ovl");
    ASSERT_TRUE(writeOvlFile(path, sample()));
    const QByteArray before = readAll(path);

    OvlVariables changed = sample();
    changed[1].value = QStringLiteral("new name");
    QString error;
    // The callback runs within the save and writes to its temporary file, so the garbage has to
    // vanish with that file and the call has to report failure.
    const bool ok = writeOvlFile(path, changed, &error, [](OvlSaveFile& f) {
        f.write("garbage that must never reach the real file");
        f.cancelWriting(); // as when the disk fills or the process dies mid-write
    });
    EXPECT_FALSE(ok);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readAll(path), before);
    // No temporary file is left behind next to it.
    EXPECT_EQ(QDir(wd.path()).entryList(QDir::Files), QStringList{"sysinit.ovl"});

    // A refused name writes nothing at all.
    OvlVariables badName = sample();
    // The bad name stands last, after eleven good variables, so the old file may not be touched
    // before every name is checked.
    badName.push_back({"no spaces", OvlValue(true)});
    EXPECT_FALSE(writeOvlFile(path, badName, &error));
    EXPECT_EQ(readAll(path), before);
}

TEST(OvlFile, KeepsABadFileAsideUnderAFreshName)
{
    TempWorkdir wd;
    const QString path = wd.file("sysinit.ovl");
    writeAll(path, "broken");
    const QString first = keepAside(path);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_TRUE(first.startsWith(path + ".bad-"));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(readAll(first), "broken");

    // Follows the first move at once, so a name made only from the time in seconds would be the
    // same again; the earlier file must not be overwritten.
    writeAll(path, "broken again");
    const QString second = keepAside(path);
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(second, first);
    EXPECT_EQ(readAll(first), "broken");
    EXPECT_EQ(readAll(second), "broken again");

    QString error;
    EXPECT_TRUE(keepAside(wd.file("absent.ovl"), &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

// Only a save's own file whose process is gone is removed: a save in progress (its file
// locked) stays, and so does every file of another name, however old.
TEST(OvlFile, OnlyTheUnheldTemporaryFilesOfSavesAreRemoved)
{
    TempWorkdir wd;
    const QString path = wd.file("sysinit.ovl");
    ASSERT_TRUE(writeOvlFile(path, sample()));
    // Near misses of a save's temporary name: a file kept aside, endings of three and seven
    // characters instead of six, another file's save, and a name without ".saving-".
    const QStringList others{"sysinit.ovl.bad-20240101-120000", "sysinit.ovl.saving-abc",
                             "sysinit.ovl.saving-abcdefg", "other.ovl.saving-AbC123",
                             "sysinit.ovl.k3J9aQ"};
    for (const QString& name : others)
        writeAll(wd.file(name), "keep");
    // Has the right form and nobody holds it, so it plays the save whose process died.
    writeAll(wd.file("sysinit.ovl.saving-Dead01"), "_xtitle");

    // The -1 makes the check below fail if the callback never runs.
    int removedDuringSave = -1;
    QString inProgress;
    ASSERT_TRUE(writeOvlFile(path, sample(), nullptr, [&](OvlSaveFile& f) {
        inProgress = QFileInfo(f.temporaryPath()).fileName();
        // Two files now have a save's name, Dead01 and the one being written; the count of 1 means
        // that only the first went.
        removedDuringSave = removeStaleSaves(path);
        EXPECT_TRUE(QFile::exists(f.temporaryPath())) << "a save in progress was removed";
    }));
    EXPECT_EQ(removedDuringSave, 1);
    // Confirms that the file in progress bears a save's name, so it was spared for being in use
    // and not for its name.
    EXPECT_TRUE(QRegularExpression(saveFilePattern("sysinit.ovl")).match(inProgress).hasMatch())
        << inProgress.toStdString();
    // The finished save has left no temporary file, so nothing remains to be removed.
    EXPECT_EQ(removeStaleSaves(path), 0);
    QStringList expected = others;
    expected << "sysinit.ovl";
    expected.sort();
    EXPECT_EQ(QDir(wd.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    EXPECT_EQ(readOvlFile(path).status, OvlStatus::Ok);
}
