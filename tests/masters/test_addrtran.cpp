// The address conversion and import driven through their forms on both engines: every row
// and the header of the file the conversion writes, the rows it refuses to link, and an
// import that either replaces the whole tree or leaves it as it was.
#include "addr_fixture.h"
#include "framework/screenshots.h"
#include "input/touchwidgets.h"
#include "masters/addrtran.h"
#include "masters/dbf.h"
#include "platform/text/big5.h"
#include "support/failing_connection.h"

#include <QFile>
#include <QLineEdit>

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace memberpos;
using masters::Addrtran;
using masters::Addrtran2;
using masters::DbfField;

namespace {

// Each entry is name, type, width and decimals. The order matters: the rows below give their
// values by position, and a later test cuts the list after the fifth field to lose scoop.
const std::vector<DbfField> kRoadFields = {
    {"city", 'C', 10, 0}, {"area", 'C', 30, 0},  {"zip3a", 'C', 3, 0}, {"zipcode", 'C', 5, 0},
    {"road", 'C', 40, 0}, {"scoop", 'C', 60, 0}, {"memo", 'N', 4, 0}};

// Two counties, three districts... five road sections. The first row of 新北市 carries
// another postal code, which places the county first; scoops hold ideographic spaces; the
// third district's name is longer than the field it goes to.
const std::vector<std::vector<QString>> kRoads = {
    {"新北市", "板橋區", "050", "05001", "文化路一段", "全", "1"},
    {"臺北市", "中正區", "100", "10041", "重慶南路一段", "1號至\u3000\u300099號", "2"},
    {"新北市", "板橋區", "220", "22041", "文化路二段", "單\u3000全", "3"},
    {"臺北市", "大安區", "106", "10663", "和平東路二段", " 雙號\u3000", "4"},
    {"新北市", "三重區重新路附近的地區", "241", "24101", "重新路一段一二三四五", "", "5"},
};

// Takes the store, the tree and the scripted messages from AddrTest and adds helpers that write
// and read table files in the store's working folder.
class AddrtranTest : public test::AddrTest {
protected:
    QString file(const QString& name) const { return store->work.file(name); }

    QString write(const QString& name, const std::vector<DbfField>& fields,
                  const std::vector<std::vector<QString>>& rows) const
    {
        const QString path = file(name);
        // writeDbf returns something that tests true on failure, so false means the file was
        // written.
        EXPECT_FALSE(masters::writeDbf(path, fields, rows));
        return path;
    }

    // Runs a form's OK on the path typed into its box.
    template <class Form> void runOk(Form& f, const QString& path)
    {
        test::typeInto(f.fileBox(), path);
        test::click(f.okImage());
    }

    // Joins a record's fields with bars, so that a whole file can be compared as a list of short
    // strings and a mismatch is easy to read.
    static std::vector<std::string> joined(const masters::DbfTable& t)
    {
        std::vector<std::string> out;
        for (const auto& r : t.rows) {
            QStringList parts;
            for (const QString& v : r)
                parts << v;
            out.push_back(parts.join('|').toStdString());
        }
        return out;
    }
};

// A file that cannot be opened gives an empty array, so callers check the size before they index
// into it.
QByteArray bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Low byte first. The casts to quint8 keep bytes above 127 from turning negative: the bytes 1 and
// 1 give 1 + 256 = 257, the header length checked below.
int le16(const QByteArray& b, int at)
{
    return int(quint8(b[at])) | int(quint8(b[at + 1])) << 8;
}

} // namespace

// Converts five roads to a tree of eleven rows and checks them, then checks the raw header, since
// a reader that shared a mistake with the writer would not show it.
TEST_P(AddrtranTest, ConversionWritesTheThreeLevels)
{
    const QString input = write("roads.dbf", kRoadFields, kRoads);
    Addrtran2 f;
    ASSERT_TRUE(test::showAndActivate(f));
    EXPECT_EQ(f.fileBox()->text(), file("oaddr.dbf")) << "the box starts at the working folder";
    runOk(f, input);
    EXPECT_EQ(messages->last().text, "地址轉檔處理完成。");
    EXPECT_FALSE(f.isVisible());

    const QString output = file("oaddr.dbf");
    const masters::DbfRead read = masters::readDbf(output);
    ASSERT_TRUE(read.table);
    // Counties are placed by their lowest postal code: 新北市 has 050 and precedes 臺北市 with 100. Its
    // two 板橋區 rows give one district, which keeps 050. Districts are not numbered by postal code,
    // as 三重區 with 241 comes before it. Roads keep the input order. Names are cut to eight
    // characters, and ideographic spaces vanish from the scoops.
    EXPECT_EQ(joined(*read.table), (std::vector<std::string>{
                                       "100001||新北市|050|0||新北市",
                                       "100002||臺北市|100|0||臺北市",
                                       "200001|100001|三重區重新路附近|241|0||新北市",
                                       "200002|100001|板橋區|050|0||新北市",
                                       "200003|100002|大安區|106|0||臺北市",
                                       "200004|100002|中正區|100|0||臺北市",
                                       "300001|200002|文化路一段|05001|1|全|新北市",
                                       "300002|200004|重慶南路一段|10041|1|1號至99號|臺北市",
                                       "300003|200002|文化路二段|22041|1|單全|新北市",
                                       "300004|200003|和平東路二段|10663|1|雙號|臺北市",
                                       "300005|200001|重新路一段一二三|24101|1||新北市",
                                   }));
    // The header: seven descriptors in order, the record count, the widths, code page 950.
    const QByteArray b = bytes(output);
    ASSERT_GE(b.size(), 32 + 7 * 32 + 1);
    // Two counties, four districts and five roads make 11 records. The count field has four bytes,
    // but the low two are enough here.
    EXPECT_EQ(le16(b, 4), 11);
    // A 32-byte header, seven descriptors of 32 bytes and one terminator byte: 257.
    EXPECT_EQ(le16(b, 8), 32 + 7 * 32 + 1);
    // The leading 1 is the deletion flag that each record starts with, which makes 144 bytes.
    EXPECT_EQ(le16(b, 10), 1 + 6 + 6 + 16 + 5 + 4 + 100 + 6);
    EXPECT_EQ(quint8(b[29]), masters::kDbfLanguageBig5);
    const std::vector<DbfField> expected = masters::oaddrFields();
    const char* names[] = {"serno", "fatherno", "name", "areano", "type", "scoop", "city"};
    const int widths[] = {6, 6, 16, 5, 4, 100, 6};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(names[i]);
        const int at = 32 + 32 * i;
        // Reading from constData stops at the zero byte that ends a short name. The cut to 11, the
        // size of the name field, covers a name that fills it.
        EXPECT_EQ(QByteArray(b.constData() + at).left(11).toLower().toStdString(), names[i]);
        EXPECT_EQ(b[at + 11], 'C');
        EXPECT_EQ(quint8(b[at + 16]), widths[i]);
        EXPECT_EQ(expected[std::size_t(i)].width, widths[i]);
    }

    // A second run replaces the file without asking.
    const QString smaller = write("roads2.dbf", kRoadFields, {kRoads[1]});
    Addrtran2 again;
    ASSERT_TRUE(test::showAndActivate(again));
    runOk(again, smaller);
    ASSERT_TRUE(masters::readDbf(output).table);
    // One road yields its county, its district and itself. A file that had been appended to would
    // hold more.
    EXPECT_EQ(masters::readDbf(output).table->rows.size(), 3u);
}

// An output file is already there before the runs, so its bytes show whether a refused conversion
// touched it.
TEST_P(AddrtranTest, ConversionStopsNamingTheRow)
{
    const QString before = write("oaddr.dbf", masters::oaddrFields(), {{"1"}});
    const QByteArray old = bytes(before);
    struct Case {
        const char* name;
        std::vector<std::vector<QString>> rows;
        // Texts the message must contain: the number of the offending row, counted from 1, and the
        // part of the address that is filled in.
        std::vector<QString> mentions;
    };
    const Case cases[] = {
        {"a road with no district",
         {kRoads[0], kRoads[1], {"臺北市", "", "100", "10099", "某路", "", "0"}},
         {"3", "臺北市"}},
        {"a district with no county",
         {kRoads[0], {"", "大安區", "106", "10663", "某路", "", "0"}},
         {"2", "大安區"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString input = write("bad.dbf", kRoadFields, c.rows);
        Addrtran2 f;
        ASSERT_TRUE(test::showAndActivate(f));
        runOk(f, input);
        EXPECT_TRUE(f.isVisible()) << "the form stays open";
        EXPECT_EQ(messages->last().kind, core::MessageKind::Stop);
        for (const QString& m : c.mentions)
            EXPECT_TRUE(messages->last().text.contains(m)) << messages->last().text.toStdString();
        EXPECT_EQ(bytes(before), old) << "nothing written";
    }
    // A road list lacking a field, or held by another program: the message names it.
    std::vector<DbfField> noScoop(kRoadFields.begin(), kRoadFields.begin() + 5);
    // The rows are cut to five values to match the five fields kept, from city to road. This drops
    // scoop and also memo.
    std::vector<std::vector<QString>> rows;
    for (const auto& r : kRoads)
        rows.push_back({r.begin(), r.begin() + 5});
    const QString lacking = write("lacking.dbf", noScoop, rows);
    Addrtran2 f;
    ASSERT_TRUE(test::showAndActivate(f));
    runOk(f, lacking);
    EXPECT_TRUE(messages->last().text.contains("scoop"));
    EXPECT_TRUE(messages->last().text.contains(lacking));
    EXPECT_EQ(bytes(before), old);
}

// Imports a small tree over the fixture's one and expects only the imported rows to remain.
TEST_P(AddrtranTest, ImportReplacesTheTree)
{
    fillTree();
    // The conversion's layout, its extra city field included.
    const QString path =
        write("oaddr.dbf", masters::oaddrFields(),
              {{"100001", "", "桃園市", "330", "0", "", "桃園市"},
               {"200001", "100001", "中壢區", "320", "0", "", "桃園市"},
               {"300001", "200001", "中正路一段至二段之間的路", "32001", "1", "全", "桃園市"}});
    Addrtran f;
    ASSERT_TRUE(test::showAndActivate(f));
    // Nothing is typed: the form finds the file because it was written as oaddr.dbf in the working
    // folder.
    test::click(f.okImage());
    EXPECT_EQ(messages->last().text, "匯入資料成功。");
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), "1");
    // The road name loses what goes beyond eight characters, and city is read past, as addr has no
    // such column.
    EXPECT_EQ(table(),
              (std::vector<std::string>{"100001||桃園市|330|0|", "200001|100001|中壢區|320|0|",
                                        "300001|200001|中正路一段至二段|32001|1|全"}));
    (void)path;
}

// Goes through the ways an import can fail, from a wrong layout to an error in the middle of
// writing. After each one the table is compared with the tree read at the start.
TEST_P(AddrtranTest, RefusedImportsLeaveTheTree)
{
    fillTree();
    const std::vector<std::string> before = table();
    std::vector<DbfField> noScoop = masters::oaddrFields();
    // Index 5 is scoop, after serno, fatherno, name, areano and type. The row written with this
    // layout has six values, the last of them for city.
    noScoop.erase(noScoop.begin() + 5);
    const QString lacking = write("lacking.dbf", noScoop, {{"1", "", "x", "", "", "c"}});
    std::vector<DbfField> numeric = masters::oaddrFields();
    // The name is right and only the type differs, so the form has to check field types as well as
    // names.
    numeric[0] = {"serno", 'N', 6, 0};
    const QString numericSerno = write("numeric.dbf", numeric, {{"1", "", "x", "", "", "", ""}});
    const QString good =
        write("good.dbf", masters::oaddrFields(), {{"1", "", "x", "", "", "", ""}});
    const QString notes = file("notes.dbf");
    {
        // The inner block closes the file, and so flushes it, before the import reads it.
        QFile n(notes);
        ASSERT_TRUE(n.open(QIODevice::WriteOnly));
        n.write("not a table");
    }
    struct Case {
        const char* name;
        QString path;
        QString message; // the start of what is shown
        QString mentions;
    };
    const Case cases[] = {
        {"lacking scoop", lacking, "所選擇的匯入檔格式不正確，請確認", "scoop"},
        {"a numeric serno", numericSerno, "所選擇的匯入檔格式不正確，請確認", "serno"},
        {"not a table file", notes, "所選擇的匯入檔格式不正確，請確認", notes},
        {"no such file", file("none.dbf"), "找不到檔案", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Addrtran f;
        ASSERT_TRUE(test::showAndActivate(f));
        messages->answer(core::kAnswerOk);
        runOk(f, c.path);
        EXPECT_TRUE(messages->last().text.startsWith(c.message))
            << messages->last().text.toStdString();
        // An empty text is contained in whatever is shown, so the missing-file case checks only
        // how the message starts.
        EXPECT_TRUE(messages->last().text.contains(c.mentions));
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(table(), before);
    }

    // An empty box does nothing.
    {
        // Compared by count because a message from an earlier case would still be the last one
        // shown.
        const size_t shown = messages->shown().size();
        Addrtran f;
        ASSERT_TRUE(test::showAndActivate(f));
        runOk(f, "   ");
        EXPECT_EQ(messages->shown().size(), shown);
        EXPECT_TRUE(f.isVisible());
    }

    // The file held by another program.
    {
        const int fd = ::open(QFile::encodeName(good).constData(), O_RDWR);
        struct flock fl;
        std::memset(&fl, 0, sizeof fl);
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        // An open-file-description lock belongs to this descriptor and not to the process, so it
        // conflicts with the form's own opening of the file, which an ordinary record lock taken
        // in the same process would not. The zeroed structure makes the lock cover the whole file
        // and leaves l_pid at 0, as this command requires.
        ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &fl), 0);
        Addrtran f;
        ASSERT_TRUE(test::showAndActivate(f));
        runOk(f, good);
        EXPECT_TRUE(messages->last().text.contains(good));
        EXPECT_EQ(table(), before);
        ::close(fd);
    }

    // addr held by another workstation (its save under way).
    {
        // A second connection with its own session stands in for the other workstation, since a
        // lock taken on the form's own connection might not block it.
        auto other = store->open();
        db::Session session(*other);
        db::TableSet set(session);
        db::openfile(set, "addr");
        ASSERT_TRUE(db::lockfdb(set));
        Addrtran f;
        ASSERT_TRUE(test::showAndActivate(f));
        runOk(f, good);
        EXPECT_TRUE(messages->last().text.contains("addr")) << messages->last().text.toStdString();
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(table(), before);
        // Released here so that the next block meets only its own failure and not this lock.
        db::unlockdb(set);
    }

    // A failure halfway through the rows: the old tree stays whole.
    {
        std::vector<std::vector<QString>> rows;
        for (int i = 1; i <= 5; ++i)
            rows.push_back(
                {QString::number(100000 + i), "", QString("縣%1").arg(i), "", "0", "", ""});
        const QString five = write("five.dbf", masters::oaddrFields(), rows);
        test::FailingConnection failing(*store->conn);
        Addrtran f;
        f.useConnection(failing);
        ASSERT_TRUE(test::showAndActivate(f));
        // By the time the write fails, the old tree has been deleted and 100001 and 100002 are in.
        // The comparison below therefore holds only if the deletion is undone along with the
        // inserts.
        failing.failAt = failing.writes + 4; // the delete, two rows, then the third fails
        runOk(f, five);
        EXPECT_TRUE(messages->last().text.contains("匯入失敗"))
            << messages->last().text.toStdString();
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(table(), before);
    }
}

// Shows each form without running it, so no input file is needed and nothing is converted or
// imported.
TEST_P(AddrtranTest, Screenshots)
{
    if (framework::shotsFolder().isEmpty() || GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "MEMBERPOS_SHOTS not set";
    Addrtran f;
    ASSERT_TRUE(test::showAndActivate(f));
    EXPECT_EQ(framework::takeShots(&f, "addrtran"), 3);
    Addrtran2 g;
    ASSERT_TRUE(test::showAndActivate(g));
    EXPECT_EQ(framework::takeShots(&g, "addrtran2"), 3);
}

MEMBERPOS_BOTH_ENGINES(AddrtranTest);
