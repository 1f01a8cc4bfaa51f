// The card picker, the members-of-a-card picker and the member search window driven
// through their widgets on both engines: what is listed, which taps, clicks and keys
// choose, what each control answers, and the four search modes with their match rules and
// orders.
#include "core/msgbox.h"
#include "database/definitions.h"
#include "framework/formregistry.h"
#include "framework/screenshots.h"
#include "framework/showgrid.h"
#include "masters/member_pickers.h"
#include "masters/register.h"
#include "platform/text/big5.h"
#include "support/forms.h"
#include "support/picker_driver.h"
#include "support/store.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

using namespace memberpos;
using namespace memberpos::framework;
using memberpos::test::PickAct;

namespace {

// Builds an expected answer at full column width. The pickers answer the padded key, so "A002"
// must be compared as A002 followed by six blanks when the width is 10. The width is counted in
// Big5 positions, not in QString characters.
QString padded(const char* text, int width)
{
    return QString::fromStdString(text::big5Pad(text, std::size_t(width)));
}

// One row of ctm as the tests seed it. The values are chosen against each other: phones share the
// heads 09 and 0912, two addresses contain 中山, and one address holds a literal '%'. Changing a
// value shifts the expected lists of several tests.
struct Member {
    const char* ctmno;
    const char* ctmname;
    const char* tel1;
    const char* addressc;
};

// Stored in this order: the number search lists in it.
const Member kMembers[] = {
    {"A001", "王大同", "0912345678", "台北市中山路一段1號"},
    {"A002", "王小美", "0922000111", "台中市中山區民權路"},
    {"A003", "李四", "0912999", "高雄市三民區"},
    {"B001", "Wang", "07-123", "新北市板橋區50巷"},
    {"A000000001", "陳一", "0955", "花蓮縣50%巷"},
};

// SetUp seeds the rows again for each test on each engine. UnissuedCardsWithTheirOpeners updates
// cards and MemberSearchFindsANumberTypedAsShown adds a member, so every test has to start from
// the rows inserted here.
class MemberPickerTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        // The Postgres requirement is checked before the store is built, so nothing is created for
        // an engine that cannot be used.
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        store = std::make_unique<test::TestStore>(GetParam(), "mpk");
        store->start({database::stDatabase(), database::mpDatabase()});
        db::Connection& c = *store->conn;
        // S99 is left out on purpose: card C004 names it as its opener, which gives the picker a
        // card whose opener's name cannot be found.
        for (const auto& [no, name] : {std::pair{"S01", "王小明"}, {"S02", "李四"}})
            c.exec("INSERT INTO sales (salesno, salesname) VALUES (?, ?)",
                   {std::string(no), std::string(name)});
        struct Card {
            const char* vipno;
            const char* datadate;
            const char* salesno;
            const char* issueday;
            int losemark;
        };
        // Three of the five cards qualify for the picker: C001, C004 and C005. The two excluded
        // ones lie between them in number order, so a start key of C002 has to move on to C004.
        const Card cards[] = {
            {"C001", "2024-01-02", "S01", "", 0},
            {"C002", "2024-01-03", "S01", "2024-02-01", 0}, // issued
            {"C003", "2024-01-04", "S02", "", 1},           // lost
            {"C004", "2024-01-05", "S99", "", 0},           // opener not on file
            {"C005", "2024-01-06", "S02", "", 0},
        };
        for (const Card& k : cards)
            c.exec("INSERT INTO vipcnast (vipno, datadate, salesno, issueday, losemark) VALUES "
                   "(?, ?, ?, ?, ?)",
                   {std::string(k.vipno), std::string(k.datadate), std::string(k.salesno),
                    std::string(k.issueday), std::int64_t{k.losemark}});
        // These inserts give no birthdate; the only birth date in the tests is the one put into
        // the sharers list below.
        for (const Member& m : kMembers)
            c.exec("INSERT INTO ctm (ctmno, ctmname, tel1, addressc, vipno) VALUES (?, ?, ?, ?, "
                   "'V1')",
                   {std::string(m.ctmno), std::string(m.ctmname), std::string(m.tel1),
                    std::string(m.addressc)});
        // A session separate from the store holds the temporary lists. It has to stay alive as
        // long as a picker reads one of them, so it is a fixture member and not a local.
        scratch = std::make_unique<db::Session>();
        // These columns are what chooctm lists, in the same order. ctmno is 10 wide, which is why
        // the chosen numbers are expected padded to 10.
        const std::vector<db::FieldDef> fields{{"ctmno", db::FieldType::Char, 10, 0},
                                               {"ctmname", db::FieldType::Char, 50, 0},
                                               {"tel1", db::FieldType::Char, 20, 0},
                                               {"birthdate", db::FieldType::Date, 0, 0},
                                               {"addressc", db::FieldType::Char, 60, 0}};
        // createTempCursor returns the table's name. The name is joined into the SQL text because
        // a table name cannot be a bound parameter; the values still go in as parameters.
        sharers = scratch->createTempCursor("cardmembers", fields);
        // The caller fills its list once, in number order.
        for (const Member& m : {kMembers[0], kMembers[1], kMembers[2]})
            c.exec("INSERT INTO " + sharers +
                       " (ctmno, ctmname, tel1, birthdate, addressc) VALUES (?, ?, ?, ?, ?)",
                   {std::string(m.ctmno), std::string(m.ctmname), std::string(m.tel1),
                    std::string(m.ctmno == std::string("A002") ? "1990-07-08" : ""),
                    std::string(m.addressc)});
        // A single row with only number and name filled. It shows that chooctm does not choose by
        // itself when there is nothing else to pick.
        one = scratch->createTempCursor("onemember", fields);
        c.exec("INSERT INTO " + one + " (ctmno, ctmname) VALUES ('A002', '王小美')");
        // Stays without rows, for the case where OK is pressed with no current row.
        none = scratch->createTempCursor("nomember", fields);
    }
    // The observer is emptied first so that one set by a test cannot act on pickers opened later.
    // The session then goes before the store, the reverse of the order in SetUp. Resetting is
    // harmless when SetUp stopped before creating them.
    void TearDown() override
    {
        setOpenObserver({});
        scratch.reset();
        store.reset();
    }

    // Reads column 0 from top to bottom, so comparing with a QStringList checks the order as well
    // as the members. The texts come without trailing padding, but a leading blank stays, as in "
    // 00001".
    static QStringList numbers(Pickerform& p)
    {
        QStringList out;
        for (int r = 0; r < p.showgrid1()->model()->rowCount(); ++r)
            out << p.showgrid1()->model()->cellText(r, 0);
        return out;
    }

    // Declared before scratch: members are destroyed in reverse order, so the session ends before
    // the store even without TearDown.
    std::unique_ptr<test::TestStore> store;
    std::unique_ptr<db::Session> scratch;
    // Names of the temporary tables with three rows, one row and no rows, handed to chooctm as its
    // argument.
    std::string sharers, one, none;
    core::ScopedScriptedMessages messages;
};

// One act on a newly opened picker and its outcome. row and column are the cell the act is aimed
// at; for the OK cases they give the cell that is current when OK is pressed, so row 2 with
// OkImage answers C005.
struct Case {
    const char* name;
    const char* picker;
    const char* list; // the start key of the card picker; for chooctm "all", "one" or "none"
    PickAct act;
    int row;
    int column;
    bool closes;
    QString answer; // when it closes
    int currentRow; // when it stays open: the row it stands on
};

} // namespace

TEST_P(MemberPickerTest, ChoosingAndCancelling)
{
    // The two pickers answer at different widths: card numbers at 40, member numbers at 10. An
    // answer without its padding would fail the comparison.
    const QString c1 = padded("C001", 40), c4 = padded("C004", 40), c5 = padded("C005", 40);
    const QString m2 = padded("A002", 10), m3 = padded("A003", 10);
    // Rows count what is listed, not what is stored: from blanks, row 1 is C004 because C002 and
    // C003 are filtered out. From the start key C002, row 0 is C004 for the same reason, and C9
    // sorts after C005, so the list is empty. Cancelling and OK on an empty list both expect an
    // empty string here, unlike the member search, which answers 10 blanks.
    const Case cases[] = {
        // seekvipcnast2 from blanks: C001 C004 C005 (C002 issued, C003 lost)
        {"seekvipcnast2: a tap on the card chooses", "seekvipcnast2", "", PickAct::TapCell, 1, 0,
         true, c4, 0},
        {"seekvipcnast2: a tap on the date forwards", "seekvipcnast2", "", PickAct::TapCell, 2, 1,
         true, c5, 0},
        {"seekvipcnast2: a tap on the opener forwards", "seekvipcnast2", "", PickAct::TapCell, 0, 2,
         true, c1, 0},
        {"seekvipcnast2: a tap on the name forwards", "seekvipcnast2", "", PickAct::TapCell, 1, 3,
         true, c4, 0},
        {"seekvipcnast2: Enter does nothing",
         "seekvipcnast2",
         "",
         PickAct::EnterOnCell,
         1,
         0,
         false,
         {},
         1},
        {"seekvipcnast2: OK chooses the current row", "seekvipcnast2", "", PickAct::OkImage, 2, 0,
         true, c5, 0},
        {"seekvipcnast2: from a start key", "seekvipcnast2", "C002", PickAct::TapCell, 0, 0, true,
         c4, 0},
        {"seekvipcnast2: OK past the last card answers blank", "seekvipcnast2", "C9",
         PickAct::OkImage, 0, 0, true, "", 0},
        {"seekvipcnast2: cancel image answers empty", "seekvipcnast2", "", PickAct::CancelImage, 0,
         0, true, "", 0},
        {"seekvipcnast2: the grid's cancel answers empty", "seekvipcnast2", "",
         PickAct::CancelButton, 0, 0, true, "", 0},
        // chooctm over A001 A002 A003
        {"chooctm: one member listed still waits",
         "chooctm",
         "one",
         PickAct::None,
         0,
         0,
         false,
         {},
         0},
        {"chooctm: a tap only moves", "chooctm", "all", PickAct::TapCell, 1, 0, false, {}, 1},
        {"chooctm: a double-click on the number chooses", "chooctm", "all",
         PickAct::DoubleClickCell, 1, 0, true, m2, 0},
        {"chooctm: a double-click on the address chooses", "chooctm", "all",
         PickAct::DoubleClickCell, 2, 4, true, m3, 0},
        {"chooctm: Enter on the number chooses", "chooctm", "all", PickAct::EnterOnCell, 2, 0, true,
         m3, 0},
        {"chooctm: Enter on the phone does nothing",
         "chooctm",
         "all",
         PickAct::EnterOnCell,
         1,
         2,
         false,
         {},
         1},
        {"chooctm: OK chooses the current row", "chooctm", "all", PickAct::OkButton, 1, 3, true, m2,
         0},
        {"chooctm: OK on an empty list answers blank", "chooctm", "none", PickAct::OkImage, 0, 0,
         true, "", 0},
        {"chooctm: cancel image answers empty", "chooctm", "one", PickAct::CancelImage, 0, 0, true,
         "", 0},
        {"chooctm: the grid's cancel answers empty", "chooctm", "all", PickAct::CancelButton, 0, 0,
         true, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool seek = QString::fromLatin1(c.picker) == "seekvipcnast2";
        const QString list = QString::fromLatin1(c.list);
        // Both branches are fixture strings, so the reference binds to one of them without a copy.
        // It is used only for chooctm; for seekvipcnast2 the list field is a start key.
        const std::string& table = list == "one" ? one : list == "none" ? none : sharers;
        // An empty start key in the table stands for 40 blanks, the full key width, which sorts
        // before every card and so lists from the beginning.
        const QVariantList args =
            seek ? QVariantList{list.isEmpty() ? QString(40, ' ') : list, 5, 20}
                 : QVariantList{QString::fromStdString(table)};
        // Each case needs its own picker, because a case that chooses or cancels closes it.
        Pickerform p(seek ? masters::seekvipcnast2Spec() : masters::chooctmSpec(), args);
        ASSERT_TRUE(test::showAndActivate(p));
        test::pickerAct(p, c.act, c.row, c.column);
        test::expectPickOutcome(p, c.closes, c.answer, c.currentRow);
    }
}

TEST_P(MemberPickerTest, UnissuedCardsWithTheirOpeners)
{
    {
        // The inner block ends this picker before the cards are changed; the second picker then
        // has to read the table anew.
        Pickerform p(masters::seekvipcnast2Spec(), {QString(40, ' '), 5, 20});
        ViewRowsModel* m = p.showgrid1()->model();
        EXPECT_EQ(numbers(p), QStringList({"C001", "C004", "C005"}));
        // An assertion and not an expectation, since the cell checks below read rows 0 to 2.
        ASSERT_EQ(m->rowCount(), 3);
        EXPECT_EQ(m->cellText(0, 2), QStringLiteral("S01"));
        EXPECT_EQ(m->cellText(0, 3), QStringLiteral("王小明"));
        EXPECT_EQ(m->cellText(1, 3), QString()) << "an opener not on file has no name";
        EXPECT_EQ(m->cellText(2, 3), QStringLiteral("李四"));
        // Only checked for being filled: the form of a date depends on the date_type mark, which
        // this test does not set.
        EXPECT_FALSE(m->cellText(0, 1).isEmpty());
        EXPECT_EQ(m->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
                  QStringLiteral("卡\u3000\u3000號"));
    }
    // A card issued, or reported lost, after it was opened is listed no more.
    store->conn->exec("UPDATE vipcnast SET issueday = '2024-03-01' WHERE vipno = 'C001'");
    // With C001 issued and C005 lost, C004 is the only card left of the three listed before.
    store->conn->exec("UPDATE vipcnast SET losemark = 1 WHERE vipno = 'C005'");
    Pickerform again(masters::seekvipcnast2Spec(), {QString(40, ' '), 5, 20});
    EXPECT_EQ(numbers(again), QStringList({"C004"}));
}

namespace {

// One search in the member window. mode is typed into the combo box's edit line, so it may be a
// text the box does not offer, and found is compared in order.
struct SearchCase {
    const char* name;
    const char* mode;
    const char* typed;
    bool byButton; // else by leaving the field
    QStringList found;
};

} // namespace

TEST_P(MemberPickerTest, MembersOfACardColumns)
{
    // Fixes the date form the check below relies on: with '2', 1990-07-08 is shown as 1990/07/08.
    // pos counts from 1 and the string index from 0, hence the subtraction.
    core::globals()._xsysmark[core::marks::date_type.pos - 1] = QLatin1Char('2');
    Pickerform p(masters::chooctmSpec(), {QString::fromStdString(sharers)});
    ViewRowsModel* m = p.showgrid1()->model();
    EXPECT_EQ(numbers(p), QStringList({"A001", "A002", "A003"}));
    // The position in this list is the column number, so column 3 is the birth date and column 4
    // the address in the checks that follow.
    const QStringList headers{"會員代號", "會員名稱", "電話", "出生日期", "地址"};
    for (int col = 0; col < headers.size(); ++col)
        EXPECT_EQ(m->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString(), headers[col]);
    EXPECT_EQ(m->cellText(1, 3), QStringLiteral("1990/07/08"));
    EXPECT_EQ(m->cellText(0, 3), QString()) << "no birth date";
    EXPECT_EQ(m->cellText(1, 4), QStringLiteral("台中市中山區民權路"));
}

TEST_P(MemberPickerTest, MemberSearchModes)
{
    // Orders worth tracing: the phone search for 0912 puts 0912345678 before 0912999, as text and
    // not by number. For "50%巷", 花蓮縣 comes before 新北市, and in the full list 王 comes before 李. Both
    // are the reverse of Unicode order and fit Big5 order, so sorting by the engine's default
    // could break them. SQLite's LIKE ignores the case of ASCII letters by default and
    // PostgreSQL's does not, so the "wang" case holds both engines to one rule.
    const SearchCase cases[] = {
        {"number as typed", "編號", "A002", false, {"A002"}},
        {"number after a leading blank finds nothing", "編號", " A002", true, {}},
        {"number compared by its first 10 positions",
         "編號",
         "A000000001999",
         false,
         {"A000000001"}},
        {"number: trailing blanks pad", "編號", "A003   ", true, {"A003"}},
        {"phone begins with the trimmed text, by phone", "電話", "  0912 ", true, {"A001", "A003"}},
        {"phone in the middle is not found", "電話", "345", true, {}},
        {"name begins with, by name", "姓名", "王", false, {"A001", "A002"}},
        {"name keeps the case of letters", "姓名", "wang", true, {}},
        {"name with its case", "姓名", "Wa", true, {"B001"}},
        {"'_' stands for one character", "姓名", "王_同", true, {"A001"}},
        {"address contains, by address", "地址", "中山", false, {"A002", "A001"}},
        {"'%' stands for any run", "地址", "台北%1號", true, {"A001"}},
        {"'%' matches a run, an empty one too", "地址", "50%巷", true, {"A000000001", "B001"}},
        {"any other mode text searches the address", "住址", "50", true, {"A000000001", "B001"}},
        {"a quote is a character like any other", "姓名", "' OR ''='", true, {}},
        {"the button with a blank text lists everyone by name",
         "電話",
         "",
         true,
         {"B001", "A001", "A002", "A003", "A000000001"}},
    };
    // A new window per case, so that no list, mode or text of an earlier search can make a case
    // pass.
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.name);
        masters::Delivery d;
        ASSERT_TRUE(test::showAndActivate(d));
        EXPECT_EQ(d.modeBox()->currentText(), QStringLiteral("編號")) << "it opens on the number";
        EXPECT_TRUE(d.searchBox()->hasFocus());
        EXPECT_EQ(d.showgrid1()->model()->rowCount(), 0) << "it opens empty";
        // The mode has to be set before the text: leaving the search field runs the search with
        // whatever mode stands there at that moment.
        test::typeInto(d.modeBox()->lineEdit(), QString::fromUtf8(c.mode));
        test::typeInto(d.searchBox(), QString::fromUtf8(c.typed));
        // The two ways to start a search. They differ for a blank text: the button lists everyone,
        // while leaving an emptied field keeps the list, as MemberSearchWindow checks.
        if (c.byButton)
            test::click(d.searchButton());
        else
            QTest::keyClick(d.searchBox(), Qt::Key_Tab);
        EXPECT_EQ(numbers(d), c.found);
        // After a search that finds something, the first row is current, so OK can answer it
        // without a tap. An empty list has no row to check.
        if (!c.found.isEmpty()) {
            EXPECT_EQ(d.showgrid1()->grid1()->currentIndex().row(), 0);
        }
    }
    // Nothing the search did reached the members.
    EXPECT_EQ(store->column("SELECT ctmno FROM ctm ORDER BY ctmno").size(), std::size(kMembers));
}

// A generated member number keeps its blank head (" 00001"); typed as the screens show
// it, or as stored, the number search finds it and answers the stored number.
TEST_P(MemberPickerTest, MemberSearchFindsANumberTypedAsShown)
{
    // The stored number is a blank and five digits. Unlike " A002", which finds nothing because
    // A002 is stored without a leading blank, here both typed forms must reach the same row.
    store->conn->exec("INSERT INTO ctm (ctmno, ctmname) VALUES (' 00001', '張三')");
    for (const QString& typed : {QStringLiteral("00001"), QStringLiteral(" 00001")}) {
        SCOPED_TRACE(typed.toStdString());
        masters::Delivery d;
        ASSERT_TRUE(test::showAndActivate(d));
        test::typeInto(d.searchBox(), typed);
        QTest::keyClick(d.searchBox(), Qt::Key_Tab);
        // Compares with the leading blank in place, so a list that showed a trimmed number would
        // fail before OK is tried.
        ASSERT_EQ(numbers(d), QStringList({" 00001"}));
        test::pickerAct(d, PickAct::OkImage, 0, 0);
        // The answer is the stored number filled up to 10: one blank, 00001 and four blanks. It is
        // the same whichever form was typed.
        EXPECT_EQ(d.result(), padded(" 00001", 10));
    }
}

TEST_P(MemberPickerTest, MemberSearchWindow)
{
    // Opened with a text it searches the phones with it.
    {
        // The window is never shown here, so the list must already be filled when the constructor
        // returns. Only A002's phone, 0922000111, begins with the text.
        masters::Delivery d(nullptr, {QStringLiteral("0922")});
        EXPECT_EQ(d.modeBox()->currentText(), QStringLiteral("電話"));
        EXPECT_EQ(d.searchBox()->text(), QStringLiteral("0922"));
        EXPECT_EQ(numbers(d), QStringList({"A002"}));
    }
    // An empty argument counts as none: the window opens on the number mode and not on the phones.
    masters::Delivery d(nullptr, {QString()});
    ASSERT_TRUE(test::showAndActivate(d));
    EXPECT_EQ(d.modeBox()->currentText(), QStringLiteral("編號"));
    EXPECT_FALSE(d.showgrid1()->command2()->isVisible()) << "the cancel image is the only cancel";
    test::typeInto(d.modeBox()->lineEdit(), QStringLiteral("姓名"));
    test::typeInto(d.searchBox(), QStringLiteral("王"));
    QTest::keyClick(d.searchBox(), Qt::Key_Tab);
    ASSERT_EQ(numbers(d), QStringList({"A001", "A002"}));
    // Leaving the field emptied keeps the list of the last search.
    test::typeInto(d.searchBox(), QString());
    // This is the second Tab out of the field in this test; the list must survive it because an
    // emptied field starts no search.
    QTest::keyClick(d.searchBox(), Qt::Key_Tab);
    EXPECT_EQ(numbers(d), QStringList({"A001", "A002"}));
    // Enter leaves the field too.
    test::typeInto(d.searchBox(), QStringLiteral("李"));
    // Return is pressed with the name mode still set from above, so 李 finds A003 by name.
    QTest::keyClick(d.searchBox(), Qt::Key_Return);
    EXPECT_EQ(numbers(d), QStringList({"A003"}));
    // 清除 empties the text and the list.
    test::typeInto(d.searchBox(), QStringLiteral("王"));
    QTest::keyClick(d.searchBox(), Qt::Key_Tab);
    // The list is filled again just before, so the empty list checked below is the work of the
    // button.
    test::click(d.clearButton());
    EXPECT_TRUE(d.searchBox()->text().isEmpty());
    EXPECT_EQ(d.showgrid1()->model()->rowCount(), 0);
    // The search text holds 100 positions, a Chinese character taking two.
    test::typeInto(d.searchBox(), QString(60, QChar(u'王')));
    // 60 characters would take 120 positions; the cut at 100 leaves 50 of them.
    EXPECT_EQ(d.searchBox()->text(), QString(50, QChar(u'王')));
}

// In this window a tap chooses only on the number column, whereas seekvipcnast2 also chooses from
// its other columns.
TEST_P(MemberPickerTest, MemberSearchChoosing)
{
    struct Choice {
        const char* name;
        PickAct act;
        int row;
        int column;
        bool closes;
        QString answer;
    };
    // Cancelling, and OK with nothing listed, answer a number of full width made of blanks, not an
    // empty string.
    const QString blank(10, ' ');
    const Choice cases[] = {
        {"a tap on the number chooses", PickAct::TapCell, 1, 0, true, padded("A003", 10)},
        {"a tap on the name only moves", PickAct::TapCell, 1, 1, false, {}},
        {"a tap on the address only moves", PickAct::TapCell, 0, 3, false, {}},
        {"Enter does nothing", PickAct::EnterOnCell, 1, 0, false, {}},
        {"OK chooses the current row", PickAct::OkImage, 2, 2, true, padded("A002", 10)},
        {"the cancel image answers 10 blanks", PickAct::CancelImage, 0, 0, true, blank},
    };
    for (const Choice& c : cases) {
        SCOPED_TRACE(c.name);
        // Opening with 09 searches the phones and lists by phone: 0912345678, 0912999, 0922000111,
        // 0955. Row 1 is therefore A003 and row 2 A002, which the expected answers depend on. B001
        // is left out, its phone beginning with 07.
        masters::Delivery d(nullptr, {QStringLiteral("09")});
        ASSERT_TRUE(test::showAndActivate(d));
        ASSERT_EQ(numbers(d), QStringList({"A001", "A003", "A002", "A000000001"}));
        test::pickerAct(d, c.act, c.row, c.column);
        // A window that is no longer visible counts as closed; result is read only then, and
        // otherwise the current row must be the one acted on.
        EXPECT_EQ(!d.isVisible(), c.closes);
        if (c.closes) {
            EXPECT_EQ(d.result(), c.answer);
        } else {
            EXPECT_EQ(d.showgrid1()->grid1()->currentIndex().row(), c.row);
        }
    }
    // OK on an empty list answers a blank number.
    masters::Delivery d;
    // Opened without a text, so the list is empty and OK has no row to answer from.
    ASSERT_TRUE(test::showAndActivate(d));
    test::click(d.image("okimage"));
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), blank);
}

// Checks that all three names are registered, then opens two of them by name; chooctm is only
// looked up.
TEST_P(MemberPickerTest, RegisteredByName)
{
    masters::registerMastersForms();
    for (const char* name : {"seekvipcnast2", "chooctm", "delivery"})
        EXPECT_TRUE(formExists(QString::fromLatin1(name))) << name;
    // Has to be in place before openForm, which returns only the answer and so gives the test no
    // chance to act on the picker. The tap on the first number chooses in both pickers opened
    // below, so one callback serves both.
    test::onPickerOpened([](Pickerform& p) {
        QTest::mouseClick(p.showgrid1()->grid1()->viewport(), Qt::LeftButton, {},
                          test::pickerCell(p, 0, 0).center());
    });
    // The list begins at the start key itself, so the first row is C004.
    EXPECT_EQ(openForm("seekvipcnast2", {QStringLiteral("C004"), 5, 20}), padded("C004", 40));
    // 0955 matches a single phone, and its member number already fills all 10 positions, so
    // padding adds nothing.
    EXPECT_EQ(openForm("delivery", {QStringLiteral("0955")}), padded("A000000001", 10));
    // The registry is not part of the fixture, so the names are taken out again and a later test
    // does not find them already there.
    for (const char* name : {"seekvipcnast2", "chooctm", "delivery"})
        unregisterForm(QString::fromLatin1(name));
}

TEST_P(MemberPickerTest, Screenshots)
{
    // The skip comes after SetUp, so the store is still built and released for the other engine.
    if (GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "one set of pictures";
    Pickerform cards(masters::seekvipcnast2Spec(), {QString(40, ' '), 5, 20});
    ASSERT_TRUE(test::showAndActivate(cards));
    takeShots(&cards, QStringLiteral("seekvipcnast2"));
    Pickerform sharing(masters::chooctmSpec(), {QString::fromStdString(sharers)});
    ASSERT_TRUE(test::showAndActivate(sharing));
    takeShots(&sharing, QStringLiteral("chooctm"));
    // The search is run by the opening text, so the picture shows a filled list and not the empty
    // window.
    masters::Delivery search(nullptr, {QStringLiteral("09")});
    ASSERT_TRUE(test::showAndActivate(search));
    takeShots(&search, QStringLiteral("delivery"));
}

// GoogleTest runs a TEST_P only for the parameters of an instantiation; this line supplies the
// engines for all the tests above.
MEMBERPOS_BOTH_ENGINES(MemberPickerTest);
