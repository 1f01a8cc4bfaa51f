// Table files through the reader and writer: what the file holds byte for byte (header,
// field descriptors, Big5 text, the language byte), what comes back, and the files that
// are refused with a message naming them.
#include "masters/dbf.h"
#include "platform/text/big5.h"
#include "support/testsupport.h"

#include <QFile>

#include <gtest/gtest.h>
#include <shapefil.h>

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace memberpos;
using masters::DbfField;
using masters::DbfProblem;

namespace {

// The open check is non-fatal because a function returning a value can't use ASSERT; a file that
// won't open yields an empty array, so callers check the size before indexing.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

int le16(const QByteArray& b, int at)
{
    // The casts to quint8 must come before widening: plain char may be signed, and a byte of 0x80
    // or more would then spread its sign over the high bits. The header length 161 is stored as A1
    // 00 and must read as 161, not as a negative number.
    return int(quint8(b[at])) | int(quint8(b[at + 1])) << 8;
}

int le32(const QByteArray& b, int at)
{
    return le16(b, at) | le16(b, at + 2) << 16;
}

// Another program's lock on a whole file (a descriptor of its own).
class HeldFile {
public:
    explicit HeldFile(const QString& path)
    {
        // Opened for writing too, since a write lock needs a writable descriptor.
        fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR);
        struct flock fl;
        // Zeroing matters beyond tidiness: l_len 0 stretches the lock to the end of the file
        // whatever its size, and F_OFD_SETLK demands l_pid 0.
        std::memset(&fl, 0, sizeof fl);
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        // An open-file-description lock belongs to this open, not to the process, so it conflicts
        // with locks taken through other opens in the same test process. An ordinary F_SETLK lock
        // would not.
        ok_ = fd_ >= 0 && ::fcntl(fd_, F_OFD_SETLK, &fl) == 0;
    }
    ~HeldFile()
    {
        // Closing the descriptor releases the lock, so the length of the hold is the scope of the
        // object.
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool ok() const { return ok_; }

private:
    int fd_ = -1;
    bool ok_ = false;
};

// The order here is the column order of every row written below, and the widths 6 + 16 + 5 + 5
// give 32 data bytes per record.
const std::vector<DbfField> kFields = {
    {"serno", 'C', 6, 0}, {"name", 'C', 16, 0}, {"areano", 'C', 5, 0}, {"qty", 'N', 5, 0}};

} // namespace

TEST(DbfTest, WrittenFileAndWhatComesBack)
{
    test::TempWorkdir work;
    const QString path = work.file("t.dbf");
    const std::vector<std::vector<QString>> rows = {
        {"100001", "臺北市", "100", "12"},
        // 17 Big5 bytes: cut to what fits whole, never half of the last character.
        {"100002", "A一二三四五六七八", " 20", "0"},
        {"", "", "", "7"},
    };
    const auto written = masters::writeDbf(path, kFields, rows);
    // The writer hands back a problem or nothing, so a false value means success.
    ASSERT_FALSE(written) << written->message.toStdString();

    const QByteArray b = fileBytes(path);
    ASSERT_GE(b.size(), 32);
    EXPECT_EQ(quint8(b[0]), 0x03) << "dBase III table without memo";
    EXPECT_EQ(le32(b, 4), 3) << "record count";
    // 32 bytes of fixed header, four descriptors of 32 and the terminator byte: 161.
    const int headerLength = 32 + 32 * 4 + 1;
    EXPECT_EQ(le16(b, 8), headerLength);
    EXPECT_EQ(le16(b, 10), 1 + 6 + 16 + 5 + 5) << "record length: deletion flag and widths";
    EXPECT_EQ(quint8(b[29]), masters::kDbfLanguageBig5) << "language driver of code page 950";
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const int at = 32 + 32 * i;
        // The constructor from a char pointer stops at the first NUL, which drops the padding of
        // the 11-byte name; lower-casing makes the comparison ignore the case in the file.
        EXPECT_EQ(QByteArray(b.constData() + at).left(11).toLower().toStdString(),
                  kFields[std::size_t(i)].name);
        EXPECT_EQ(b[at + 11], kFields[std::size_t(i)].type);
        EXPECT_EQ(quint8(b[at + 16]), kFields[std::size_t(i)].width);
    }
    EXPECT_EQ(quint8(b[headerLength - 1]), 0x0D) << "descriptor terminator";
    EXPECT_FALSE(QFile::exists(work.file("t.cpg"))) << "the code page is in the header only";
    // The second record's name: the Big5 bytes of eight characters, blank-padded to 16.
    const int second = headerLength + 33 + 1 + 6;
    // The offset is 161 + 33 + 1 + 6 = 201: past the header, the first record, the deletion flag
    // and serno. The kept name takes 1 + 7 * 2 = 15 bytes, leaving one blank.
    EXPECT_EQ(b.mid(second, 16).toStdString(), text::toBig5("A一二三四五六七") + " ");

    // Names are asked for in another case than they were written. The numeric qty is left out
    // because asking for a numeric field is refused, yet the table still returns all four columns.
    const masters::DbfRead read = masters::readDbf(path, {"SERNO", "name", "areano"});
    ASSERT_FALSE(read.problem) << read.problem->message.toStdString();
    ASSERT_TRUE(read.table);
    const masters::DbfTable& t = *read.table;
    EXPECT_EQ(t.languageDriver, masters::kDbfLanguageBig5);
    ASSERT_EQ(t.fields.size(), 4u);
    EXPECT_EQ(t.fields[3].type, 'N');
    EXPECT_EQ(t.fieldIndex("AREANO"), 2);
    ASSERT_EQ(t.rows.size(), 3u);
    EXPECT_EQ(t.rows[0], (std::vector<QString>{"100001", "臺北市", "100", "12"}));
    EXPECT_EQ(t.rows[1], (std::vector<QString>{"100002", "A一二三四五六七", " 20", "0"}))
        << "leading blanks kept, trailing ones dropped";
    EXPECT_EQ(t.rows[2][0], QString());

    // A row marked deleted in the file is left out.
    DBFHandle h = DBFOpen(QFile::encodeName(path).constData(), "r+b");
    ASSERT_TRUE(h);
    // This only sets the flag byte, so the record stays in the file; the close has to come before
    // the next read so that the change is written out.
    DBFMarkRecordDeleted(h, 0, 1);
    DBFClose(h);
    const masters::DbfRead again = masters::readDbf(path);
    ASSERT_TRUE(again.table);
    ASSERT_EQ(again.table->rows.size(), 2u);
    EXPECT_EQ(again.table->rows[0][0], "100002");

    // Written again: replaced whole, no leftovers beside it.
    ASSERT_FALSE(masters::writeDbf(path, kFields, {{"9", "x", "", "1"}}));
    EXPECT_EQ(masters::readDbf(path).table->rows.size(), 1u);
    EXPECT_FALSE(QFile::exists(work.file(".t-new.dbf")));
}

TEST(DbfTest, RefusedFilesNameFileAndField)
{
    test::TempWorkdir work;
    const QString good = work.file("good.dbf");
    ASSERT_FALSE(masters::writeDbf(good, kFields, {{"1", "a", "b", "2"}}));
    const QString text = work.file("notes.dbf");
    {
        // The inner block closes the file, which flushes the text to disk before the reader opens
        // it.
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("these are notes, not a table\n");
    }
    struct Case {
        const char* name;
        QString path;
        std::vector<std::string> wanted;
        DbfProblem::Kind kind;
        QString mentions; // besides the file
    };
    const Case cases[] = {
        {"no such file", work.file("none.dbf"), {}, DbfProblem::Kind::Missing, {}},
        {"not a table file", text, {}, DbfProblem::Kind::NotTable, {}},
        {"a field missing", good, {"serno", "scoop"}, DbfProblem::Kind::MissingField, "scoop"},
        {"a numeric field", good, {"qty"}, DbfProblem::Kind::WrongType, "qty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const masters::DbfRead r = masters::readDbf(c.path, c.wanted);
        EXPECT_FALSE(r.table);
        ASSERT_TRUE(r.problem);
        EXPECT_EQ(r.problem->kind, c.kind);
        if (c.kind != DbfProblem::Kind::Missing) {
            EXPECT_TRUE(r.problem->message.contains(c.path)) << r.problem->message.toStdString();
        }
        // Cases without a field leave mentions empty, and every string contains the empty one, so
        // the check passes for them.
        EXPECT_TRUE(r.problem->message.contains(c.mentions));
    }

    // A file another program holds: neither read nor replaced, and left as it was.
    const QByteArray before = fileBytes(good);
    {
        // The block ends the hold before the last two checks, which need the file readable again.
        HeldFile held(good);
        ASSERT_TRUE(held.ok());
        const masters::DbfRead r = masters::readDbf(good);
        ASSERT_TRUE(r.problem);
        EXPECT_EQ(r.problem->kind, DbfProblem::Kind::Held);
        EXPECT_TRUE(r.problem->message.contains(good));
        // An empty row list would shrink the one-row file if the write went through, so the byte
        // comparison below would show it.
        const auto w = masters::writeDbf(good, kFields, {});
        ASSERT_TRUE(w);
        EXPECT_EQ(w->kind, DbfProblem::Kind::Held);
    }
    EXPECT_EQ(fileBytes(good), before);
    EXPECT_TRUE(masters::readDbf(good).table);
}
