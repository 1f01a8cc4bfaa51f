// The repair of table and memo file headers on byte fixtures in a temporary folder: the
// record count worked out from the size, the refusals that leave a file as it was, the
// type byte, the memo's next free block, and the copy made before any write.
#include "core/msgbox.h"
#include "support/testsupport.h"
#include "sync/tablefix.h"

#include <QFile>

#include <algorithm>

#include <gtest/gtest.h>

using namespace memberpos;

namespace {

// A table file: a 32-byte header (type, count, header length, record length), character
// field descriptors filling the header up to its 0x0D terminator with widths that add up
// to the record length after the deletion mark (zeros after the terminator up to the
// header length), `records` records of `recordLength` bytes and, when asked, the
// end-of-file byte.
QByteArray tableBytes(unsigned char type, std::uint32_t storedCount, int headerLength,
                      int recordLength, int records, bool eofByte)
{
    QByteArray b(headerLength, '\0');
    b[0] = char(type);
    for (int i = 0; i < 4; ++i)
        b[4 + i] = char((storedCount >> (8 * i)) & 0xFF);
    b.replace(8, 2, sync::Dec2Word(headerLength));
    b.replace(10, 2, sync::Dec2Word(recordLength));
    const int fields = std::max(0, (headerLength - 33) / 32);
    int left = std::max(0, recordLength - 1);
    for (int f = 0; f < fields; ++f) {
        const int at = 32 + 32 * f;
        b.replace(at, 2, QByteArray("F") + char('0' + f));
        b[at + 11] = 'C';
        const int width = f == fields - 1 ? left : left / (fields - f);
        b[at + 16] = char(width);
        left -= width;
    }
    if (32 + 32 * fields < headerLength)
        b[32 + 32 * fields] = char(0x0D);
    b += QByteArray(qsizetype(records) * recordLength, ' ');
    if (eofByte)
        b += char(0x1A);
    return b;
}

// A memo file of `size` bytes: the next free block 7, reserved bytes 0x12 0x34, the block
// size, zeros up to the end of the 512-byte header and then a text block of ten bytes at
// the first block after the header, filled with 'x' up to the end.
QByteArray memoBytes(int size, int blockSize)
{
    QByteArray memo(size, 'x');
    memo.replace(0, 4, sync::ToMSBLSB(7, 4));
    memo.replace(4, 2, QByteArray("\x12\x34", 2));
    memo.replace(6, 2, sync::ToMSBLSB(std::uint64_t(blockSize), 2));
    memo.replace(8, 504, QByteArray(504, '\0'));
    const int block = std::max(blockSize, 1);
    const int first = (512 + block - 1) / block * block;
    memo.replace(first, 8, sync::ToMSBLSB(1, 4) + sync::ToMSBLSB(10, 4));
    return memo;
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

// Lines of text, as a note or a log file holds them, up to `size` bytes.
QByteArray textBytes(int size)
{
    QByteArray b;
    while (b.size() < size)
        b += "2026-12-30 notes of the day, nothing more\n";
    return b.left(size);
}

// A file that is not a table file of the kind asked for keeps every byte, gets no copy
// (an earlier copy stays), and FixTable says why.
TEST_F(TableFix, AFileOfAnotherKindIsLeftAsItWas)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        int fix;  // FixTable
        int dbf;  // UFIXDBF, which looks at the type byte before the header
        int memo; // UFIXFPT
    };
    QByteArray longRecords = tableBytes(0x03, 9, 97, 10, 5, false);
    longRecords.replace(10, 2, sync::Dec2Word(12));
    QByteArray unclosed = tableBytes(0x03, 9, 97, 10, 5, false);
    unclosed[96] = ' ';
    QByteArray noMemoBlock = memoBytes(6400, 64);
    noMemoBlock.replace(512, 4, "memo");
    const Case cases[] = {
        {"three bytes", "abc", sync::kFixTooSmall, sync::kFixTooSmall, sync::kFixTooSmall},
        {"a text file", textBytes(2000), sync::kFixBadHeader, sync::kFixBadHeader,
         sync::kFixBadHeader},
        {"a long text file", textBytes(20000), sync::kFixBadHeader, sync::kFixBadHeader,
         sync::kFixBadHeader},
        {"a record length the fields do not make", longRecords, sync::kFixBadHeader,
         sync::kFixBadHeader, sync::kFixTooSmall},
        {"fields not closed inside the header", unclosed, sync::kFixBadHeader, sync::kFixBadHeader,
         sync::kFixTooSmall},
        {"a memo header over no memo block", noMemoBlock, sync::kFixBadHeader, sync::kFixBadType,
         sync::kFixBadHeader},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = put(QStringLiteral("r.dbf"), c.bytes);
        put("r.FIX", "an earlier copy");
        const std::size_t before = messages->shown().size();
        EXPECT_EQ(sync::FixTable(path, 1, 1), c.fix);
        ASSERT_EQ(messages->shown().size(), before + 1);
        EXPECT_EQ(messages->last().kind, core::MessageKind::Stop);
        EXPECT_EQ(messages->last().text, QStringLiteral("%1 不是表格檔,未做任何修改").arg(path));
        EXPECT_EQ(sync::FixTable(path), c.fix);
        EXPECT_EQ(sync::UFIXDBF(path), c.dbf);
        EXPECT_EQ(read(path), c.bytes);
        EXPECT_EQ(read(work.file("r.FIX")), QByteArray("an earlier copy"));

        const QString memo = put(QStringLiteral("r.fpt"), c.bytes);
        EXPECT_EQ(sync::UFIXFPT(memo), c.memo);
        EXPECT_EQ(read(memo), c.bytes);
        EXPECT_FALSE(QFile::exists(memo + ".FIX"));
    }
}

// Every repair that changes a file first keeps a copy of it as it was, with or without
// FixTable's backup; the memo file's copy does not replace its table's. A file whose
// header agrees is neither written nor copied.
TEST_F(TableFix, EveryRepairKeepsACopyOfTheOriginal)
{
    const QByteArray table = tableBytes(0x03, 2, 97, 10, 5, true);
    const QString ctm = put("ctm.dbf", table);
    EXPECT_EQ(sync::UFIXDBF(ctm), 0x03);
    EXPECT_EQ(read(work.file("ctm.FIX")), table);
    const QString goods = put("goods.dbf", table);
    EXPECT_EQ(sync::FixTable(goods), 1);
    EXPECT_EQ(read(work.file("goods.FIX")), table);

    const QByteArray memo = memoBytes(6400, 64);
    const QString ctmMemo = put("ctm.fpt", memo);
    EXPECT_EQ(sync::UFIXFPT(ctmMemo), 0);
    EXPECT_EQ(read(work.file("ctm.fpt.FIX")), memo);
    EXPECT_EQ(read(work.file("ctm.FIX")), table) << "the table's copy stays";

    // Mended once, the files agree: nothing more is written or copied.
    for (const char* copy : {"ctm.FIX", "goods.FIX", "ctm.fpt.FIX"})
        ASSERT_TRUE(QFile::remove(work.file(copy)));
    EXPECT_EQ(sync::UFIXDBF(ctm), 0);
    EXPECT_EQ(sync::FixTable(goods), 0);
    EXPECT_EQ(sync::UFIXFPT(ctmMemo), 0);
    for (const char* copy : {"ctm.FIX", "goods.FIX", "ctm.fpt.FIX"})
        EXPECT_FALSE(QFile::exists(work.file(copy))) << copy;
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

    // A record length of 0 is no table's; the header at the end of the file gives 0
    // records.
    const QByteArray noRecordLength = tableBytes(0x03, 7, 97, 0, 0, false) + QByteArray(9, ' ');
    const QString zero = put("zero.dbf", noRecordLength);
    EXPECT_EQ(sync::FixTable(zero), sync::kFixBadHeader);
    EXPECT_EQ(read(zero), noRecordLength);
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
        const QByteArray memo = memoBytes(c.size, c.blockSize);
        const QString path = put("m.fpt", memo);
        EXPECT_EQ(sync::UFIXFPT(path), 0) << c.what;
        const QByteArray after = read(path);
        EXPECT_EQ(sync::UnMSBLSB(after.left(4)), c.next) << c.what;
        EXPECT_EQ(after.mid(4, 2), QByteArray(2, '\0')) << c.what;
        EXPECT_EQ(after.mid(6), memo.mid(6)) << c.what;
    }
}

} // namespace
