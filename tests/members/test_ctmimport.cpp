// The member import driven through its screen on both engines, over real files in the
// test's folder: each column's conversion and width in Big5 bytes, the dates of each
// date type, the cards it opens, the report of what did not go in as written, the
// encodings, a failed save that leaves the tables as they were, and the template.
#include "framework/desktophelpers.h"
#include "framework/screenshots.h"
#include "framework/simplecontrols.h"
#include "input/touchwidgets.h"
#include "members/ctmimport.h"
#include "members/messages.h"
#include "members/settings_positions.h"
#include "platform/text/big5.h"
#include "support/card_fixture.h"
#include "support/failing_connection.h"
#include "support/xlsx_reader.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>

#include <map>

using namespace memberpos;
using namespace memberpos::test;
using members::Ctmimport;

namespace {

const QString kTitleLine = QStringLiteral(
    "會員代號,會員類別,建檔日期,會員名稱,出生日期,身分證號,地　　址,電子信箱,聯絡電話,傳真電話,"
    "行動電話,聯絡人,備　　註,發票抬頭,發票統編,最近儲值日,儲點基數,有效起日,有效止日,識別卡號,"
    "通行密碼,業務代號,郵遞區號,最高學歷,性　　別,血　　型,婚　　姻,照片路徑");

// One line of the file: the values by column number (1-based), quoted as a spreadsheet
// program quotes them when they hold a comma, a quote or a line break.
QString csvLine(const std::map<int, QString>& values)
{
    QStringList cells;
    for (int i = 1; i <= 28; ++i) {
        const auto it = values.find(i);
        QString v = it == values.end() ? QString() : it->second;
        if (v.contains(u',') || v.contains(u'"') || v.contains(u'\n'))
            v = u'"' + v.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
        cells << v;
    }
    return cells.join(u',');
}

class CtmImport : public CardFixture {
public:
    void TearDown() override
    {
        framework::unregisterForm(QStringLiteral("ctmimport"));
        CardFixture::TearDown();
    }
    // The file in code page 950 (or UTF-8 with its mark), the title line first, CR LF.
    QString writeFile(const QStringList& lines, bool utf8 = false, const QString& name = "m.csv")
    {
        const QString text =
            (QStringList{kTitleLine} + lines).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        QByteArray bytes = utf8 ? QByteArray("\xEF\xBB\xBF") + text.toUtf8()
                                : QByteArray::fromStdString(text::toBig5(text.toStdString()));
        return writeBytes(bytes, name);
    }
    QString writeBytes(const QByteArray& bytes, const QString& name = "m.csv")
    {
        QString path = store->work.file(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    std::unique_ptr<Ctmimport> openImport()
    {
        auto f = std::make_unique<Ctmimport>(nullptr, QVariantList{});
        EXPECT_TRUE(showAndActivate(*f));
        return f;
    }
    // Types the path, picks the mode and presses 匯入資料.
    void run(Ctmimport& f, const QString& path, bool ignore = false)
    {
        typeInto(f.path, path);
        // On the round mark: the rest of the button's width is no hit.
        QAbstractButton* option = f.mode->button(ignore ? 2 : 1);
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, option->height() / 2));
        click(f.importButton);
    }
    std::unique_ptr<Ctmimport> import(const QStringList& lines, bool ignore = false)
    {
        const QString path = writeFile(lines);
        auto f = openImport();
        run(*f, path, ignore);
        return f;
    }
    std::string member(const std::string& ctmno, const std::string& fields)
    {
        return rows("SELECT " + fields + " FROM ctm WHERE ctmno = '" + ctmno + "'");
    }
    // The report's rows: line|member|column|note|text.
    QStringList reportRows(Ctmimport& f)
    {
        QStringList out;
        for (int r = 0; r < f.report->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < f.report->columnCount(); ++c)
                cells << (f.report->item(r, c) ? f.report->item(r, c)->text() : QString());
            out << cells.join(u'|');
        }
        return out;
    }
    // The closing message: lines read, added, replaced, not imported, cards, unconverted.
    QString done(int read, int added, int replaced, int skipped, int cards, int unconverted)
    {
        return boxText(members::msg::importDone)
            .arg(read)
            .arg(added)
            .arg(replaced)
            .arg(skipped)
            .arg(cards)
            .arg(unconverted);
    }
};

// Every column of a new member: trimmed, cut at its width in Big5 bytes (a Chinese
// character two, never split), dates, the points base, the codes and the salesperson's
// ten bytes. One member per case, all in one file.
TEST_P(CtmImport, EachColumnConvertsAsStored)
{
    struct Case {
        int column;
        QString text;
        const char* field;
        QString stored;
    };
    // n Chinese characters: 2n bytes in code page 950.
    const auto zh = [](int n) { return QString(n, QChar(0x5B57)); };
    const Case cases[] = {
        {2, "  金卡  ", "ctmkname", "金卡"},
        {2, zh(11), "ctmkname", zh(10)},
        {3, "2017/4/1", "datadate", "2017-04-01"},
        {3, "106/4/1", "datadate", "2017-04-01"},
        {3, "2017/2/30", "datadate", ""},
        {4, zh(26), "ctmname", zh(25)},
        {4, "A" + zh(25), "ctmname", "A" + zh(24)}, // 51 bytes: the last character does not fit
        {5, "1990.12.31", "birthdate", "1990-12-31"},
        {6, "A1234567890", "idno", "A123456789"},
        {7, "台北市,中山路", "addressc", "台北市,中山路"},
        {7, zh(31), "addressc", zh(30)},
        {8, "a@b.tw", "email", "a@b.tw"},
        {9, "02-1234", "tel1", "02-1234"},
        {10, "02-5678", "fax1", "02-5678"},
        {11, "0912", "mobtel", "0912"},
        {12, zh(16), "attention", zh(15)},
        {13, "第一行\n第二行 \"引號\"", "rem", "第一行\n第二行 \"引號\""},
        {13, zh(126), "rem", zh(125)},
        {14, zh(26), "ctmnamer", zh(25)}, // 50 bytes read into an 80-byte field
        {15, "12345678", "ctmidno", "12345678"},
        {16, "2024/1/31", "lastadd", "2024-01-31"},
        {17, "12.5", "baspoint", "12.5"},
        {17, "  7.1234abc", "baspoint", "7.123"},
        {17, "abc", "baspoint", "0"},
        {18, "2024/2/29", "stdate", "2024-02-29"},
        {19, "2023/2/29", "enddate", ""},
        {20, QString(41, u'V'), "vipno", QString(40, u'V')},
        {22, "S12345678901", "salesno", "S123456789"},
        {23, "104", "areano", "104"},
        {24, "大學", "eundem", "大學"},
        {25, "男", "sex", "1"},
        {25, "公司", "sex", "3"},
        {25, "男士", "sex", "0"},
        {26, "AB", "blood", "3"},
        {26, "ab", "blood", "0"},
        {26, "其他", "blood", "5"},
        {27, "已婚", "marrymk", "1"},
        {27, "未婚", "marrymk", "0"},
        {28, "photo/a.jpg", "photo01", "photo/a.jpg"},
        {28, zh(26), "photo01", zh(25)},
    };
    QStringList lines;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        lines << csvLine(
            {{1, QString("M%1").arg(i, 2, 10, QChar('0'))}, {cases[i].column, cases[i].text}});
    auto f = import(lines);
    EXPECT_EQ(msgs->last().text.section(u'\n', 0, 0), QStringLiteral("匯入完成"));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string no = QString("M%1").arg(i, 2, 10, QChar('0')).toStdString();
        EXPECT_EQ(member(no, cases[i].field), cases[i].stored.toStdString()) << "case " << i;
    }
    // The pass code is kept as the member form keeps it: not readable in the store.
    import({csvLine({{1, "PW"}, { 21, "secret" }})});
    const std::string code = member("PW", "password");
    EXPECT_FALSE(code.empty());
    EXPECT_EQ(code.find("secret"), std::string::npos);
}

// Dates under each date type: year, month and day in the order the type sets; with '0'
// a year of up to three digits is a year of the Republic of China.
TEST_P(CtmImport, DatesFollowTheDateType)
{
    struct Case {
        const char* dateType;
        const char* text;
        const char* stored;
    };
    const Case cases[] = {
        {"0", "2017/4/1", "2017-04-01"},
        {"0", "106.04.01", "2017-04-01"},
        {"0", "1/4/2017", ""},
        {"2", "2017-4-1", "2017-04-01"},
        {"2", "106/4/1", ""},
        {"1", "4/1/2017", "2017-04-01"},
        {"1", "2017/4/1", ""},
        {"3", "1/4/2017", "2017-04-01"},
        {"3", "31/4/2017", ""},
    };
    for (const Case& c : cases) {
        core::setMark(core::marks::date_type, QString::fromLatin1(c.dateType));
        store->conn->exec("DELETE FROM ctm");
        import({csvLine({{1, "D1"}, { 5, QString::fromLatin1(c.text) }})});
        EXPECT_EQ(member("D1", "birthdate"), c.stored) << c.dateType << " " << c.text;
    }
}

// "取代" writes the line's values over an existing member, empty ones too, and leaves what
// the file does not carry; "忽略" leaves the member and its cards alone.
TEST_P(CtmImport, ReplaceAndIgnore)
{
    addMember("M1", "舊名", "02-1111");
    store->conn->exec("UPDATE ctm SET addressc = '舊地址', shortname = '簡稱' WHERE ctmno = 'M1'");
    import({csvLine({{1, "M1"}, {4, "新名"}, { 20, "C9" }})}, true);
    EXPECT_EQ(member("M1", "ctmname, addressc, vipno"), "舊名|舊地址|");
    EXPECT_EQ(column("SELECT count(*) FROM vipcnast"), std::vector<std::string>{"0"});
    EXPECT_EQ(msgs->last().text, done(1, 0, 0, 1, 0, 0));

    import({csvLine({{1, "M1"}, { 4, "新名" }})});
    EXPECT_EQ(member("M1", "ctmname, addressc, tel1, shortname"), "新名|||簡稱");
    EXPECT_EQ(msgs->last().text, done(1, 0, 1, 0, 0, 0));
}

// Cards: a replaced member's new card number is opened whatever the settings, dated today;
// a new member's only with new_ctm_opens_card or import_with_cards, dated with its
// registration date; never a card that exists, never for a blank number.
TEST_P(CtmImport, CardsOpenedBySettingsAndMode)
{
    struct Case {
        const char* opensCard; // M/331
        const char* withCards; // 9/193
        bool existing;         // the member is on file before
        const char* vipno;
        const char* card; // the card row afterwards: datadate|ctmno|salesno|issueday|batvdate
    };
    const Case cases[] = {
        {"0", "0", false, "C1", ""},
        {"1", "0", false, "C1", "2020-01-02|N1|U01|2020-01-02|2020-02-01"},
        {"0", "1", false, "C1", "2020-01-02|N1|U01|2020-01-02|2020-02-01"},
        {"0", "0", true, "C1", "2024-05-20|N1|U01|2020-01-02|2020-02-01"},
        {"1", "1", true, "", ""},
    };
    for (const Case& c : cases) {
        store->conn->exec("DELETE FROM ctm");
        store->conn->exec("DELETE FROM vipcnast");
        core::setMark(core::marks::new_ctm_opens_card, QString::fromLatin1(c.opensCard));
        core::setMark(core::marks::import_with_cards, QString::fromLatin1(c.withCards));
        if (c.existing)
            addMember("N1", "有");
        import({csvLine({{1, "N1"}, {3, "2020/1/2"}, {17, "5"}, {18, "2020/2/1"}, {
                             20,
                             QString::fromLatin1(c.vipno)
                         }})});
        EXPECT_EQ(rows("SELECT datadate, ctmno, salesno, issueday, batvdate FROM vipcnast"), c.card)
            << c.opensCard << c.withCards << c.existing << c.vipno;
        EXPECT_EQ(member("N1", "vipno"), c.vipno);
    }
    // An existing card is not touched, whichever member it belongs to.
    store->conn->exec("DELETE FROM ctm");
    store->conn->exec("DELETE FROM vipcnast");
    addCard("C2", "", "2019-01-01");
    import({csvLine({{1, "N2"}, { 20, "C2" }})});
    EXPECT_EQ(rows("SELECT vipno, ctmno, datadate FROM vipcnast"), "C2||2019-01-01");
    EXPECT_EQ(member("N2", "vipno"), "C2");
}

// A card that another member holds is not taken: the member keeps its own card number
// (blank for a new one) and the report names the line; a card the same file opened for
// an earlier member counts as held too.
TEST_P(CtmImport, CardHeldByAnotherMemberIsNotTaken)
{
    core::setMark(core::marks::new_ctm_opens_card, QStringLiteral("1"));
    addMember("A1", "甲");
    store->conn->exec("UPDATE ctm SET vipno = 'OLD' WHERE ctmno = 'A1'");
    addMember("B1", "乙");
    store->conn->exec("UPDATE ctm SET vipno = 'C1' WHERE ctmno = 'B1'");
    addCard("C1", "B1");
    auto f = import({csvLine({{1, "A1"}, {20, "C1"}}), csvLine({{1, "N1"}, {20, "C1"}}),
                     csvLine({{1, "N2"}, {20, "NEW"}}), csvLine({{1, "N3"}, {20, "NEW"}}),
                     csvLine({{1, "B1"}, {20, "C1"}})});
    EXPECT_EQ(rows("SELECT ctmno, vipno FROM ctm ORDER BY ctmno"), "A1|OLD;B1|C1;N1|;N2|NEW;N3|");
    EXPECT_EQ(rows("SELECT vipno, ctmno FROM vipcnast ORDER BY vipno"), "C1|B1;NEW|N2");
    const QString held = core::text(members::msg::noteCardHeld);
    EXPECT_EQ(reportRows(*f),
              (QStringList{"2|A1|識別卡號|" + held + "|C1", "3|N1|識別卡號|" + held + "|C1",
                           "5|N3|識別卡號|" + held + "|NEW"}));
}

// The report lists by line what did not go in as written: no member number, a repeated
// number (the first line wins, in either mode), a member left alone and a value that did
// not convert, with the text read.
TEST_P(CtmImport, ReportNamesTheLines)
{
    addMember("E1", "在檔");
    auto f = import({csvLine({{1, "Z9"}, {4, "第一"}, {25, "男士"}}), csvLine({{4, "無代號"}}),
                     csvLine({{1, "Z9"}, {4, "第二"}}), csvLine({{1, "E1"}, {3, "2017/13/1"}})},
                    true);
    EXPECT_EQ(member("Z9", "ctmname, sex"), "第一|0");
    EXPECT_EQ(member("E1", "ctmname"), "在檔");
    using namespace members;
    EXPECT_EQ(reportRows(*f),
              (QStringList{"2|Z9|性　　別|" + core::text(msg::noteNotConverted) + "|男士",
                           "3|||" + core::text(msg::noteDropped) + "|",
                           "4|Z9||" + core::text(msg::noteRepeated) + "|",
                           "5|E1||" + core::text(msg::noteLeftAlone) + "|"}));
    EXPECT_EQ(msgs->last().text, done(4, 1, 0, 3, 0, 1));
    framework::takeShots(f.get(), QStringLiteral("ctmimport"));

    // The report goes out through the spreadsheet list export, into the temp folder.
    QDir().mkpath(store->work.file("temp"));
    core::globals()._xtemppath = store->work.file("temp") + "/";
    QStringList opened;
    const auto previous = framework::setDesktopOpener([&opened](const QUrl& url) {
        opened << url.toLocalFile();
        return true;
    });
    click(f->exportButton);
    framework::setDesktopOpener(previous);
    core::globals()._xtemppath.clear();
    ASSERT_EQ(opened.size(), 1) << msgs->last().text.toStdString();
    EXPECT_TRUE(opened.first().startsWith(store->work.path())) << opened.first().toStdString();
    const std::optional<XlsxBook> book = readXlsx(opened.first());
    ASSERT_TRUE(book);
    QStringList sheet;
    for (const XlsxCell& c : book->cells)
        sheet << c.text;
    for (const QString& expected :
         {QStringLiteral("會員資料匯入報告"), QStringLiteral("男士"), QStringLiteral("E1"),
          core::text(msg::noteRepeated), core::text(msg::noteLeftAlone)})
        EXPECT_TRUE(sheet.contains(expected)) << expected.toStdString();
}

// A file saved as "CSV UTF-8" (with the byte-order mark) reads as UTF-8; a title line
// alone imports nothing and still ends with the message.
TEST_P(CtmImport, Utf8FileAndTitleOnly)
{
    auto f = openImport();
    run(*f, writeFile({csvLine({{1, "U1"}, {4, "陳大文"}, {7, "高雄市"}})}, true));
    EXPECT_EQ(member("U1", "ctmname, addressc"), "陳大文|高雄市");
    run(*f, writeFile({}, false, "t.csv"));
    EXPECT_EQ(msgs->last().text, done(0, 0, 0, 0, 0, 0));
}

// A missing file, an empty path and a file with a byte that is no Big5 text stop the run
// with their message; nothing is written, not even the good lines before the bad one.
TEST_P(CtmImport, UnreadableFilesWriteNothing)
{
    const QByteArray good =
        QByteArray::fromStdString(text::toBig5((kTitleLine + "\r\nG1,,,好\r\n").toStdString()));
    const QString bad = writeBytes(good + "G2,,,\x80\xFF\r\n", "bad.csv");
    struct Case {
        QString path;
        QString message;
    };
    const Case cases[] = {
        {store->work.file("none.csv"), boxText(members::msg::importMissing)},
        {QString(), boxText(members::msg::importMissing)},
        {bad, boxText(members::msg::importUndecodable).arg(3)},
    };
    auto f = openImport();
    for (const Case& c : cases) {
        run(*f, c.path);
        EXPECT_EQ(msgs->last().text, c.message) << c.path.toStdString();
    }
    EXPECT_EQ(column("SELECT count(*) FROM ctm"), std::vector<std::string>{"0"});
}

// The shape of the file: line ends of any kind, a title line that must be the member
// layout, and lines of another number of columns or with a quote that does not close,
// which are named and not stored while the lines after them are. The closing message adds
// up to the lines read.
TEST_P(CtmImport, ShapeOfTheFileIsChecked)
{
    using namespace members;
    const QString q2 = csvLine({{1, "Q2"}, {4, "李,四"}});
    const QString q3 = csvLine({{1, "Q3"}, {4, "張三"}, {13, "一\n二"}});
    const QString open = QStringLiteral("Q1,,,\"王小明") + QString(24, u',');
    QStringList titles = kTitleLine.split(u',');
    const QString goodsTitles = QStringLiteral("貨品代號,貨品名稱,規格,條碼") + QString(24, u',');
    const QString shortTitles = titles.mid(0, 27).join(u',');
    const QString bareTitles = QString(kTitleLine).remove(u'　');
    const QString quoteNote = "2|||" + core::text(msg::noteQuoteOpen) + "|" + open;
    const QString countNote = core::text(msg::noteColumnCount);
    struct Case {
        const char* name;
        QString text; // the whole file, written in code page 950
        QString said;
        const char* members;
        QStringList report;
    };
    const Case cases[] = {
        {"CR LF",
         kTitleLine + "\r\n" + q2 + "\r\n" + q3 + "\r\n",
         done(2, 2, 0, 0, 0, 0),
         "Q2|李,四|;Q3|張三|一\n二",
         {}},
        {"LF",
         kTitleLine + "\n" + q2 + "\n" + q3,
         done(2, 2, 0, 0, 0, 0),
         "Q2|李,四|;Q3|張三|一\n二",
         {}},
        {"CR alone, a break inside quotes too",
         kTitleLine + "\r" + q2 + "\r" + QString(q3).replace(u'\n', u'\r') + "\r" +
             csvLine({{1, "Q4"}}).left(10),
         done(3, 2, 0, 1, 0, 0),
         "Q2|李,四|;Q3|張三|一\n二",
         {"5|Q4||" + countNote + "|" + core::text(msg::noteColumnsRead).arg(9)}},
        {"mixed line ends",
         kTitleLine + "\r\n" + q2 + "\n" + q3 + "\r",
         done(2, 2, 0, 0, 0, 0),
         "Q2|李,四|;Q3|張三|一\n二",
         {}},
        {"a quote that never closes",
         kTitleLine + "\r\n" + open + "\r\n" + q3 + "\r\n",
         done(2, 1, 0, 1, 0, 0),
         "Q3|張三|一\n二",
         {quoteNote}},
        {"a quote that closes on a later line and not at a value's end",
         kTitleLine + "\r\n" + open + "\r\n" + q2 + "\r\n" + q3 + "\r\n",
         done(3, 2, 0, 1, 0, 0),
         "Q2|李,四|;Q3|張三|一\n二",
         {quoteNote}},
        {"short and long lines",
         kTitleLine + "\r\n" + csvLine({{1, "S1"}, {4, "短"}}).section(u',', 0, 26) + "\r\n" + q2 +
             "\r\n" + csvLine({{1, "L1"}, {4, "長"}}) + ",多\r\n",
         done(3, 1, 0, 2, 0, 0),
         "Q2|李,四|",
         {"2|S1||" + countNote + "|" + core::text(msg::noteColumnsRead).arg(27),
          "4|L1||" + countNote + "|" + core::text(msg::noteColumnsRead).arg(29)}},
        {"titles written without their blanks",
         bareTitles + "\r\n" + q2 + "\r\n",
         done(1, 1, 0, 0, 0, 0),
         "Q2|李,四|",
         {}},
        {"a goods file",
         goodsTitles + "\r\n" + q2 + "\r\n",
         boxText(msg::importNotMemberFile).arg(1).arg("會員代號", "貨品代號"),
         "",
         {}},
        {"a title line of 27 columns",
         shortTitles + "\r\n" + q2 + "\r\n",
         boxText(msg::importTitleColumns).arg(27).arg(28),
         "",
         {}},
        {"a title line of 29 columns",
         kTitleLine + ",多\r\n" + q2 + "\r\n",
         boxText(msg::importTitleColumns).arg(29).arg(28),
         "",
         {}},
        {"an empty file", "", boxText(msg::importTitleColumns).arg(0).arg(28), "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store->conn->exec("DELETE FROM ctm");
        const QString path =
            writeBytes(QByteArray::fromStdString(text::toBig5(c.text.toStdString())));
        auto f = openImport();
        run(*f, path);
        EXPECT_EQ(msgs->last().text, c.said);
        EXPECT_EQ(rows("SELECT ctmno, ctmname, rem FROM ctm ORDER BY ctmno"), c.members);
        EXPECT_EQ(reportRows(*f), c.report);
        if (std::string_view(c.name) == "short and long lines")
            framework::takeShots(f.get(), QStringLiteral("ctmimport-shape"));
    }
}

// A store that refuses the card row of K2, the fourth write of the run below (after K1,
// its card and K2 went in).
class CardInsertFails : public FailingConnection {
public:
    using FailingConnection::FailingConnection;
    bool failing = false;
    std::int64_t exec(std::string_view sql, const std::vector<db::Value>& params) override
    {
        if (failing && sql.find("INSERT INTO vipcnast") != std::string_view::npos &&
            db::asText(params.at(1)) == "K2C")
            throw db::DbError(db::DbError::Kind::Other, "card refused (test)");
        return FailingConnection::exec(sql, params);
    }
};

// A failure in the middle of the save leaves the members and the cards as they were and
// says so; the report of the run is still shown, and the run can be repeated.
TEST_P(CtmImport, FailedSaveLeavesTablesUnchanged)
{
    core::setMark(core::marks::new_ctm_opens_card, QStringLiteral("1"));
    addMember("K1", "原名");
    const std::string before = rows("SELECT ctmno, ctmname, vipno FROM ctm ORDER BY ctmno");
    auto failing = std::make_unique<CardInsertFails>(store->open());
    CardInsertFails* fc = failing.get();
    store->conn = fc;
    db::setDefaultConnection(std::move(failing));
    const QString path = writeFile({csvLine({{1, "K1"}, {4, "改名"}, {20, "KC"}}),
                                    csvLine({{1, "K2"}, {4, "新"}, {20, "K2C"}}),
                                    csvLine({{1, "K2"}}), csvLine({{1, "K3"}, {4, "三"}})});
    auto f = openImport();
    fc->failing = true;
    run(*f, path);
    EXPECT_EQ(msgs->last().text, boxText(members::msg::importSaveFailed));
    fc->failing = false;
    EXPECT_EQ(rows("SELECT ctmno, ctmname, vipno FROM ctm ORDER BY ctmno"), before);
    EXPECT_EQ(column("SELECT count(*) FROM vipcnast"), std::vector<std::string>{"0"});
    EXPECT_EQ(f->report->rowCount(), 1);
    run(*f, path);
    EXPECT_EQ(msgs->last().text, done(4, 2, 1, 1, 2, 0));
    EXPECT_EQ(rows("SELECT ctmno, ctmname, vipno FROM ctm ORDER BY ctmno"),
              "K1|改名|KC;K2|新|K2C;K3|三|");
}

// The template is the title line in code page 950, and the message names where it is.
TEST_P(CtmImport, TemplateIsTheTitleLineInBig5)
{
    auto f = openImport();
    click(f->templateButton);
    const QString file = Ctmimport::templatePath();
    EXPECT_EQ(msgs->last().text, boxText(members::msg::templateSaved).arg(file));
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(),
              QByteArray::fromStdString(text::toBig5(kTitleLine.toStdString())) + "\r\n");
    EXPECT_TRUE(f->path->text().startsWith(QFileInfo(file).absolutePath()));
}

MEMBERPOS_BOTH_ENGINES(CtmImport);

} // namespace
