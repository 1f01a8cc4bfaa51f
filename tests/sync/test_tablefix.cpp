// The repair of table and memo file headers on byte fixtures in a temporary folder: the
// record count worked out from the size, the refusals that leave a file as it was, the
// type byte, the memo's next free block, and the copy made before any write.
#include "core/msgbox.h"
#include "support/testsupport.h"
#include "sync/tablefix.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace memberpos;

namespace {

// A table file: a 32-byte header (type, count, header length, record length), the rest of
// the header zeros up to its length, `records` records of `recordLength` bytes and,
// when asked, the end-of-file byte.
QByteArray tableBytes(unsigned char type, std::uint32_t storedCount, int headerLength,
                      int recordLength, int records, bool eofByte)
{
    QByteArray b(headerLength, '\0');
    b[0] = char(type);
    for (int i = 0; i < 4; ++i)
        b[4 + i] = char((storedCount >> (8 * i)) & 0xFF);
    b.replace(8, 2, sync::Dec2Word(headerLength));
    b.replace(10, 2, sync::Dec2Word(recordLength));
    b += QByteArray(qsizetype(records) * recordLength, ' ');
    if (eofByte)
        b += char(0x1A);
    return b;
}

class TableFix : public ::testing::Test {
protected:
    QString put(const QString& name, const QByteArray& bytes)
    {
        QString path = work.file(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    test::TempWorkdir work;
    core::ScopedScriptedMessages messages;
};

TEST_F(TableFix, ByteOrderHelpers)
{
    EXPECT_EQ(sync::Dec2Word(0), QByteArray("\x00\x00", 2));
    EXPECT_EQ(sync::Dec2Word(65535), QByteArray("\xFF\xFF", 2));
    EXPECT_EQ(sync::Dec2Word(289), QByteArray("\x21\x01", 2));
    EXPECT_EQ(sync::Word2Dec(QByteArray("\x21\x01", 2)), 289);
    EXPECT_EQ(sync::Word2Dec(QByteArray("\x21", 1)), 33) << "a missing byte counts as zero";
    EXPECT_EQ(sync::Word2Dec(QByteArray()), 0);
    EXPECT_EQ(sync::UnMSBLSB(QByteArray("\x00\x01\x11\x70", 4)), 70000u);
    EXPECT_EQ(sync::ToMSBLSB(70000, 4), QByteArray("\x00\x01\x11\x70", 4));
    EXPECT_EQ(sync::ToMSBLSB(0x1234, 1), QByteArray("\x34", 1)) << "parts beyond the count drop";
    EXPECT_EQ(sync::ToMSBLSB(7, 0), QByteArray("\x07", 1)) << "no count counts as one";
}

TEST_F(TableFix, RecordCountIsRewrittenFromTheSize)
{
    // 70,000 records of 10 bytes whose header says 69,990: both repairs write 70 11 01 00.
    const QByteArray wrong = tableBytes(0x03, 69990, 97, 10, 70000, true);
    const QString a = put("a.dbf", wrong);
    const QString b = put("b.dbf", wrong);
    EXPECT_EQ(sync::UFIXDBF(a), 0x03);
    EXPECT_EQ(sync::FixTable(b), 1);
    for (const QString& path : {a, b}) {
        const QByteArray after = read(path);
        EXPECT_EQ(after.mid(4, 4), QByteArray("\x70\x11\x01\x00", 4));
        EXPECT_EQ(after.size(), wrong.size());
        EXPECT_EQ(after.left(4), wrong.left(4));
        EXPECT_EQ(after.mid(8), wrong.mid(8)) << "only the count changes";
    }
    EXPECT_TRUE(messages->empty()) << "nothing is shown without display";
}

TEST_F(TableFix, AHeaderThatAgreesIsLeftUnwritten)
{
    // The end-of-file byte after the last record falls away; types 0x31 and 0x32 count.
    for (const unsigned char type : {0x03, 0x31, 0x32}) {
        const QByteArray good = tableBytes(type, 12, 97, 20, 12, true);
        const QString path = put(QStringLiteral("t%1.dbf").arg(type), good);
        EXPECT_EQ(sync::UFIXDBF(path), 0) << type;
        EXPECT_EQ(sync::FixTable(path, 0, 1), 0) << type;
        EXPECT_EQ(read(path), good) << type;
    }
    ASSERT_FALSE(messages->empty());
    EXPECT_EQ(messages->last().text, QStringLiteral("檢查無誤,或無法修覆"));
    EXPECT_EQ(messages->shown()[1].text, QStringLiteral("2、檢查表記錄數目     正常"));
}

TEST_F(TableFix, RefusalsLeaveTheFileAsItWas)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        int expected;
    };
    const Case cases[] = {
        {"64 bytes or fewer", tableBytes(0x03, 9, 32, 16, 2, false), sync::kFixTooSmall},
        {"unlisted type byte", tableBytes(0x99, 9, 97, 10, 5, false), sync::kFixBadType},
        {"header length 64", tableBytes(0x03, 9, 64, 10, 5, false), sync::kFixBadHeader},
        {"header past the end",
         [] {
             QByteArray b = tableBytes(0x03, 9, 97, 10, 5, false);
             b.replace(8, 2, sync::Dec2Word(5000));
             return b;
         }(),
         sync::kFixBadHeader},
        {"record length 0", tableBytes(0x03, 9, 97, 0, 0, false) + QByteArray(40, ' '),
         sync::kFixBadHeader},
    };
    for (const Case& c : cases) {
        const QString path = put(QStringLiteral("r.dbf"), c.bytes);
        EXPECT_EQ(sync::UFIXDBF(path), c.expected) << c.what;
        EXPECT_EQ(read(path), c.bytes) << c.what;
    }
    EXPECT_EQ(sync::UFIXDBF(work.file("missing.dbf")), -2);
    EXPECT_EQ(sync::UFIXFPT(work.file("missing.fpt")), -2);
}

TEST_F(TableFix, FixTableMendsTheTypeByteAndCopiesFirst)
{
    const QByteArray damaged = tableBytes(0x99, 1, 97, 10, 4, true);
    const QString path = put("ctm.dbf", damaged);
    put("ctm.FIX", "an earlier copy");
    EXPECT_EQ(sync::FixTable(path, 1, 1), 2);
    const QByteArray after = read(path);
    EXPECT_EQ(std::uint8_t(after[0]), 0x30);
    EXPECT_EQ(sync::UnMSBLSB(after.mid(4, 4)), std::uint64_t(0x04000000)) << "4, little-endian";
    EXPECT_EQ(read(work.file("ctm.FIX")), damaged) << "the copy holds the file before the repair";
    ASSERT_EQ(messages->shown().size(), 3u);
    EXPECT_EQ(messages->shown()[0].kind, core::MessageKind::WaitStay);
    EXPECT_EQ(messages->shown()[1].text, QStringLiteral("2、檢查表記錄數目     錯誤！！已修復！"));
    EXPECT_EQ(messages->last().text, QStringLiteral("共修覆    2個錯誤,修覆完成"));

    // A record length of 0 gives no count to repair; the header at the end of the file
    // gives 0 records.
    const QString zero = put("zero.dbf", tableBytes(0x03, 7, 97, 0, 0, false) + QByteArray(9, ' '));
    EXPECT_EQ(sync::FixTable(zero), 0);
    const QString empty = put("empty.dbf", tableBytes(0x03, 7, 97, 10, 0, false));
    EXPECT_EQ(sync::FixTable(empty), 1);
    EXPECT_EQ(read(empty).mid(4, 4), QByteArray(4, '\0'));
}

TEST_F(TableFix, FixTableWithoutAFile)
{
    EXPECT_EQ(sync::FixTable(), -1) << "no chooser, no choice";
    sync::setTableChooser([] { return QString(); });
    EXPECT_EQ(sync::FixTable(), -1);
    const QString path = put("chosen.dbf", tableBytes(0x03, 0, 97, 10, 3, false));
    sync::setTableChooser([path] { return QString(path); });
    EXPECT_EQ(sync::FixTable(), 1);
    sync::setTableChooser({});
    EXPECT_EQ(sync::FixTable(work.file("gone.dbf"), 0, 1), -2);
    EXPECT_EQ(messages->last().text, QStringLiteral("表格開啟確誤!"));
}

TEST_F(TableFix, MemoNextFreeBlock)
{
    struct Case {
        const char* what;
        int size;
        int blockSize;
        std::uint32_t next;
    };
    const Case cases[] = {
        {"6,400 bytes of 64", 6400, 64, 100},
        {"block size 0 counts as 1", 6400, 0, 6400},
        {"block size 33 counts in bytes", 6600, 33, 200},
        {"a part block is not counted", 6463, 64, 100},
    };
    for (const Case& c : cases) {
        QByteArray memo(c.size, 'x');
        memo.replace(0, 4, sync::ToMSBLSB(7, 4));
        memo.replace(4, 2, QByteArray("\x12\x34", 2));
        memo.replace(6, 2, sync::ToMSBLSB(std::uint64_t(c.blockSize), 2));
        const QString path = put("m.fpt", memo);
        EXPECT_EQ(sync::UFIXFPT(path), 0) << c.what;
        const QByteArray after = read(path);
        EXPECT_EQ(sync::UnMSBLSB(after.left(4)), c.next) << c.what;
        EXPECT_EQ(after.mid(4, 2), QByteArray(2, '\0')) << c.what;
        EXPECT_EQ(after.mid(6), memo.mid(6)) << c.what;
    }
}

} // namespace
