// The menu's staff panel, shift choice, quick member search and purchase history driven
// through the search box and the panels on both engines.
#include "framework/screenshots.h"
#include "input/keyboard.h"
#include "masters/possch_pickers.h"
#include "menu_fixture.h"
#include "platform/text/big5.h"
#include "reports/register.h"
#include "support/picker_driver.h"

#include <QLineEdit>
#include <QRadioButton>

using namespace memberpos;
using namespace memberpos::test;
namespace marks = core::marks;

namespace {

struct Member {
    const char* ctmno;
    const char* ctmname;
    const char* tel1;
    const char* mobtel;
    const char* addressc;
    const char* birthdate;
};
// Deliberately out of number order, so a "lowest number" result cannot come from the order of
// insertion. B100 holds a real '%' and '_' for the pattern cases, and two members have a blank
// birth date.
const Member kMembers[] = {
    {"M003", "陳大文", "02-2345678", "0911000003", "台北市信義路五段", "1980-03-04"},
    {"M001", "林小美", "07-1111111", "0922000001", "高雄市中山路", "1991-12-01"},
    {"M002", "Wang Li", "04-8888888", "0933000002", "台中市大里區", ""},
    {"A009", "張三", "0988777666", "0912345678", "新北市板橋區文化路", "1975-01-31"},
    {"B100", "李%四", "03-5550000", "", "桃園市中壢區_路", ""},
};

class QuickSearch : public MenuTest {
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        // A skip inside the base SetUp returns from that function alone. Without this check the
        // inserts below would run with no store prepared.
        if (IsSkipped())
            return;
        db::Connection& c = *store->conn;
        c.exec("INSERT INTO sales (salesno, salesname) VALUES ('S01', '王小明')");
        // Every member gets sex 2, which the radio button check in a later test relies on. Values
        // are bound as parameters, so the '%' and '_' in the data arrive unchanged.
        for (const Member& m : kMembers)
            c.exec("INSERT INTO ctm (ctmno, ctmname, tel1, mobtel, addressc, birthdate, sex) "
                   "VALUES (?, ?, ?, ?, ?, ?, 2)",
                   {std::string(m.ctmno), std::string(m.ctmname), std::string(m.tel1),
                    std::string(m.mobtel), std::string(m.addressc), std::string(m.birthdate)});
    }
    // Goes through the box and the button as a user does. With empty text it asks for the current
    // member to be read again.
    void search(const QString& text)
    {
        typeInto(menu->searchBox(), text);
        pressImage("cmdSearch");
    }
    // Reads a line edit by object name. The result of findChild is used unchecked, so a misspelt
    // name crashes the test instead of failing an expectation.
    QString field(const char* name)
    {
        return menu->findChild<QLineEdit*>(QString::fromLatin1(name))->text();
    }
};

TEST_P(QuickSearch, StaffPanelAndShiftChoice)
{
    open();
    // The user number is held padded to 10 characters, "S01" and seven blanks, while the panel
    // shows it trimmed.
    EXPECT_EQ(core::globals()._xnowuser, QStringLiteral("S01       "));
    EXPECT_EQ(field("staffNo"), QStringLiteral("S01"));
    EXPECT_EQ(field("staffName"), QStringLiteral("王小明"));
    EXPECT_FALSE(field("loginTime").isEmpty());
    EXPECT_TRUE(menu->staffPanel()->isVisible());
    EXPECT_FALSE(menu->memberPanel()->isVisible());

    // The program's own shift picker over the shop's shifts: the shift named `pick`
    // tapped, or its cancel key. It answers the name in 20 positions.
    masters::registerShiftPickers();
    for (const char* shift : {"早班", "晚班"})
        store->conn->exec("INSERT INTO possch (schno, schname) VALUES (?, ?)",
                          {std::string(shift), std::string(shift)});
    QString pick;
    // The handler reads pick by reference, so one registration serves all the openings below: the
    // test changes pick before a click to steer the next answer.
    recorder.real(QStringLiteral("seekpossch"), [&pick](framework::Stdforms& f) {
        auto& p = dynamic_cast<framework::Pickerform&>(f);
        framework::ViewRowsModel* model = p.showgrid1()->model();
        // Both sides are trimmed because the wanted name arrives padded. The return after the tap
        // keeps the cancel below from being pressed as well.
        for (int r = 0; r < model->rowCount(); ++r)
            if (!pick.trimmed().isEmpty() && model->cellText(r, 0).trimmed() == pick.trimmed()) {
                pickerAct(p, PickAct::TapCell, r, 0);
                return;
            }
        // Reached when pick is blank or names no listed shift, so the picker is closed in either
        // case and the click that opened it can return.
        pickerAct(p, PickAct::CancelButton, 0, 0);
    });
    core::globals()._xschno = QStringLiteral("早班");
    // The two Chinese characters take two Big5 bytes each, 4 of the 20 positions, which leaves 16
    // blanks behind the name.
    const QString evening = QString::fromStdString(text::big5Pad("晚班", 20));
    // The empty answer comes first and cancels while no shift has been picked yet; the second
    // answer picks the evening shift. Clearing the recorder makes the count of one hold for each
    // click.
    for (const QString& answer : {QString(), evening}) {
        pick = answer;
        recorder.clear();
        QTest::mouseClick(menu->findChild<QAbstractButton*>(QStringLiteral("shiftArea")),
                          Qt::LeftButton);
        ASSERT_EQ(recorder.opened.size(), 1u);
        EXPECT_EQ(recorder.opened[0].args, (QVariantList{QString(20, QLatin1Char(' '))}));
    }
    // The box shows the name trimmed while the global keeps its blanks, so code comparing the two
    // has to trim.
    EXPECT_EQ(field("shiftBox"), QStringLiteral("晚班"));
    EXPECT_EQ(core::globals()._xschno, evening) << "kept as the picker answered";

    // A cancelled picker changes nothing.
    pick.clear();
    QTest::mouseClick(menu->findChild<QAbstractButton*>(QStringLiteral("shiftArea")),
                      Qt::LeftButton);
    EXPECT_EQ(field("shiftBox"), QStringLiteral("晚班"));
    EXPECT_EQ(core::globals()._xschno, evening);

    // An account without a staff row leaves the panel blank.
    core::globals()._xnowuser = QStringLiteral("NOBODY");
    // The menu is opened anew so that its staff panel is filled for the changed user.
    open();
    EXPECT_TRUE(field("staffNo").isEmpty());
    EXPECT_TRUE(field("staffName").isEmpty());
}

// One menu serves all the cases in turn, so a case without a match also proves that the member
// found before it is dropped.
TEST_P(QuickSearch, TypedTextFindsTheLowestMatchingNumber)
{
    struct Case {
        const char* typed;
        const char* found; // "" for none
    };
    // Numbers and phones match from their beginning, names and addresses anywhere. "09" fits the
    // mobiles of M003, M001, M002 and A009, and A009 sorts first. "2345" sits inside 02-2345678
    // and 0912345678 but begins neither. "台_市" fits 台北市 of M003 and 台中市 of M002, so M002 wins.
    const Case cases[] = {
        {"09", "A009"},                        // several mobiles begin with 09: the lowest number
        {"M00", "M001"},                       // number prefix
        {"0933", "M002"},                      // mobile prefix
        {"07-", "M001"},                       // phone prefix
        {"2345", ""},                          // only inside a phone: no match
        {"001", ""},                           // only inside a number: no match
        {"小美", "M001"},                      // inside a name
        {"大里", "M002"},                      // inside an address
        {"  信義  ", "M003"},                  // blanks trimmed
        {"wang", ""},                          // letters keep their case
        {"Wang", "M002"},     {"%四", "B100"}, // '%' keeps its pattern meaning
        {"M00_", "M001"},                      // so does '_'
        {"台_市", "M002"}, // names and addresses anywhere, the lowest number first
        {"nobody", ""},
    };
    open();
    for (const Case& c : cases) {
        search(QString::fromUtf8(c.typed));
        const QString found = QString::fromUtf8(c.found);
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(menu->memberNumber().trimmed(), found);
        // In this layout the two panels take turns: the member panel for a hit, the staff panel
        // otherwise.
        EXPECT_EQ(menu->memberPanel()->isVisible(), !found.isEmpty());
        EXPECT_EQ(menu->staffPanel()->isVisible(), found.isEmpty());
        // The box is emptied and keeps the focus after a hit and a miss alike, so the next search
        // can be typed straight away.
        EXPECT_TRUE(menu->searchBox()->text().isEmpty());
        EXPECT_EQ(menu->focusWidget(), menu->searchBox());
    }
    EXPECT_TRUE(boxes->empty()) << "no match shows no message";
}

// An empty search keeps the member but reads the row again, so the test changes the row, then
// deletes it, behind the menu's back.
TEST_P(QuickSearch, EmptyBoxReadsTheMemberAgainAndTheTileOpensIt)
{
    open();
    search(QStringLiteral("M003"));
    EXPECT_EQ(field("memberName"), QStringLiteral("陳大文"));
    EXPECT_EQ(field("birthday"), text::formatDate(QDate(1980, 3, 4), u'0'));
    // Picked by position: the second radio button found must be the one for sex 2, so adding a
    // radio button ahead of it would break this line.
    EXPECT_TRUE(menu->findChildren<QRadioButton*>()[1]->isChecked()) << "女";
    store->conn->exec("UPDATE ctm SET ctmname = '陳大明' WHERE ctmno = 'M003'");
    search(QString());
    EXPECT_EQ(field("memberName"), QStringLiteral("陳大明"));
    EXPECT_TRUE(menu->memberPanel()->isVisible());

    tapMain(12);
    ASSERT_EQ(recorder.opened.size(), 1u);
    // The member number travels padded to 10 characters, "M003" and six blanks.
    EXPECT_EQ(recorder.opened[0].args, (QVariantList{1, 2, QStringLiteral("M003      ")}));

    store->conn->exec("DELETE FROM ctm WHERE ctmno = 'M003'");
    // The row is gone, so the reread finds nothing and the menu falls back to the state without a
    // member.
    search(QString());
    EXPECT_TRUE(menu->memberNumber().trimmed().isEmpty());
    EXPECT_FALSE(menu->memberPanel()->isVisible());
    EXPECT_TRUE(menu->staffPanel()->isVisible()) << menu->isVisible();

    search(QStringLiteral("M001"));
    pressImage("Image2"); // member clear
    EXPECT_TRUE(menu->staffPanel()->isVisible());
    EXPECT_EQ(menu->focusWidget(), menu->searchBox());
    recorder.clear();
    tapMain(12);
    ASSERT_EQ(recorder.opened.size(), 1u);
    // With no member the number is passed as 10 blanks rather than left out, so the argument keeps
    // its place and width.
    EXPECT_EQ(recorder.opened[0].args.value(2), QString(10, QLatin1Char(' ')));
}

// At 1024 wide neither panel is used: the member appears on main tile 12, and a clear or a miss
// must not bring the staff panel up.
TEST_P(QuickSearch, NarrowLayoutShowsTheMemberOnItsTile)
{
    open(3, 1024, 768);
    search(QStringLiteral("A009"));
    EXPECT_EQ(menu->memberNumber().trimmed(), QStringLiteral("A009"));
    // Number, name, phone, birthday. The third line is tel1, 0988777666, and not the mobile
    // 0912345678.
    EXPECT_EQ(
        menu->mainTile(12)->lines(),
        (QStringList{QStringLiteral("A009"), QStringLiteral("張三"), QStringLiteral("0988777666"),
                     text::formatDate(QDate(1975, 1, 31), u'0')}));
    EXPECT_FALSE(menu->memberPanel()->isVisible());
    EXPECT_FALSE(menu->staffPanel()->isVisible());
    framework::takeShot(menu.get(), QStringLiteral("funmp-member-1024"));
    pressImage("Image2");
    // Clearing blanks the four lines but keeps their count.
    EXPECT_EQ(menu->mainTile(12)->lines(), QStringList(4, QString()));
    EXPECT_FALSE(menu->staffPanel()->isVisible());
    search(QStringLiteral("nobody"));
    EXPECT_FALSE(menu->staffPanel()->isVisible());
    EXPECT_FALSE(menu->memberPanel()->isVisible());
}

// Covers grouping, order and rounding, and which lines are left out: B003 has outmark 1 and B009
// has no bill row, and neither appears in the expected table.
TEST_P(QuickSearch, HistoryOfTwoInterleavedBills)
{
    db::Connection& c = *store->conn;
    // No decimals, so the bill total 125.6 shows as 126 and 300.40 as 300.
    setMark(marks::amount_decimals, "0");
    c.exec("INSERT INTO goods (goodno, goodname) VALUES ('G1', '洗髮精'), ('G2', '潤絲精')");
    struct Bill {
        const char* tradeno;
        const char* date;
        const char* time;
        int outmark;
        const char* total;
    };
    for (const Bill& b : {Bill{"B002", "2024-05-01", "10:00", 0, "300.40"},
                          Bill{"B001", "2024-05-01", "09:00", 0, "125.6"},
                          Bill{"B003", "2024-04-01", "08:00", 1, "99"}})
        c.exec("INSERT INTO outp (tradeno, tradedate, tradetime, schno, outmark, tamount, "
               "recpno) VALUES (?, ?, ?, '早班', ?, ?, ?)",
               {std::string(b.tradeno), std::string(b.date), std::string(b.time),
                std::int64_t(b.outmark), *text::Decimal::parse(b.total),
                std::string("AB") + b.tradeno});
    struct Line {
        const char* tradeno;
        int line;
        const char* goodno;
        const char* qty;
        const char* price;
    };
    // Stored interleaved: the history groups each bill's lines.
    for (const Line& l : {Line{"B002", 2, "G2", "1", "100.4"}, Line{"B001", 1, "G1", "2", "50.3"},
                          Line{"B002", 1, "G1", "1", "200"}, Line{"B001", 2, "GX", "1", "25"},
                          Line{"B003", 1, "G1", "1", "99"}, Line{"B009", 1, "G1", "1", "9"}})
        c.exec("INSERT INTO opitem (tradeno, line_no, pkno, goodno, goodname2, tradeqty, "
               "saleprice, ctmno, tradedate) VALUES (?, ?, ?, ?, 'x', ?, ?, 'M001', '2024-05-01')",
               {std::string(l.tradeno), std::int64_t(l.line), std::int64_t(l.line),
                std::string(l.goodno), *text::Decimal::parse(l.qty),
                *text::Decimal::parse(l.price)});

    std::vector<std::vector<std::string>> rows;
    QString alias;
    // The program's own history window, read while it shows the table, then closed.
    reports::registerReportsForms();
    recorder.real(QStringLiteral("ctmhis"), [&](framework::Stdforms& f) {
        // The opening is already recorded when the handler runs, so the last entry is this
        // window's own. Its first argument names the table to read.
        alias = recorder.opened.back().args.value(0).toString();
        rows.clear();
        auto cur = c.query("SELECT tradeno, tradedate2, schno, tradetime, recpno, tamount2, "
                           "tamount, goodname2, amount FROM " +
                           c.dialect().quoteIdent(alias.toStdString()));
        while (cur->next()) {
            std::vector<std::string> r;
            for (int i = 0; i < 9; ++i) {
                const db::Value v = cur->value(i);
                // Decimals are written without places and other values as plain text, which keeps
                // a zero amount, "0", distinct from a blank, "".
                r.push_back(std::holds_alternative<text::Decimal>(v)
                                ? std::get<text::Decimal>(v).toString(0)
                                : db::asText(v));
            }
            rows.push_back(r);
        }
        // Closing the window hands control back to the menu. The rows have to be copied out before
        // this, as the table does not outlive the window.
        f.reject();
    });
    open();
    search(QStringLiteral("M001"));
    QTest::mouseClick(menu->findChild<QAbstractButton*>(QStringLiteral("historyArea")),
                      Qt::LeftButton);
    // Still empty if the window did not open, in which case there is no table name for the checks
    // below.
    ASSERT_FALSE(alias.isEmpty());
    const std::string date = text::formatDate(QDate(2024, 5, 1), u'0').toStdString();
    // The bill's data stands on its first line alone; later lines have blanks and a tamount of 0,
    // so adding up that column counts a bill once: 126 + 0 + 300 + 0 = 426. Line amounts are
    // quantity times price, 2 x 50.3 = 100.6, shown as 101. B001 comes first by its time, 09:00
    // against 10:00.
    const std::vector<std::vector<std::string>> expected{
        {"B001", date, "早班", "09:00", "ABB001", "126", "126", "洗髮精", "101"},
        {"", "", "", "", "", "", "0", "", "25"},
        {"B002", date, "早班", "10:00", "ABB002", "300", "300", "洗髮精", "200"},
        {"", "", "", "", "", "", "0", "潤絲精", "100"},
    };
    EXPECT_EQ(rows, expected);
    // The table lives only while the window is open.
    EXPECT_THROW(c.query("SELECT count(*) FROM " + c.dialect().quoteIdent(alias.toStdString())),
                 std::exception);
}

TEST_P(QuickSearch, BarButtonsOpenTheirForms)
{
    // The program's own keyboard: M002 typed over what it shows, then its OK key.
    input::registerKvkeyboard();
    recorder.real(QStringLiteral("kvkeyboard"), [](framework::Stdforms& f) {
        auto& kb = dynamic_cast<input::Kvkeyboard&>(f);
        // The keyboard opens holding the "B1" it was given, so the text is selected for the typing
        // to replace it.
        kb.editBox()->selectAll();
        QTest::keyClicks(kb.editBox(), QStringLiteral("M002"));
        QTest::mouseClick(kb.key(42), Qt::LeftButton);
    });
    open();
    struct Case {
        const char* button;
        const char* form;
        QVariantList args;
    };
    // Of the four buttons, Image1 alone passes on the text of the search box. The help button
    // sends a fixed title, and the other two send nothing.
    const Case cases[] = {
        {"Image1", "kvkeyboard", {QStringLiteral("B1")}},
        {"cmdHelp", "ebook", {QStringLiteral("客戶關係管理")}},
        {"cmdReindex", "autondx", {}},
        {"Image5", "settitle", {}},
    };
    for (const Case& c : cases) {
        menu->searchBox()->setFocus();
        // Filled again for each button, since a search empties the box and the keyboard case
        // expects "B1" as its argument.
        menu->searchBox()->setText(QStringLiteral("B1"));
        recorder.clear();
        pressImage(c.button);
        ASSERT_EQ(recorder.opened.size(), 1u) << c.button;
        EXPECT_EQ(recorder.opened[0].form, QString::fromLatin1(c.form));
        EXPECT_EQ(recorder.opened[0].args, c.args) << c.button;
        if (QString::fromLatin1(c.form) == u"kvkeyboard") {
            // No search button is pressed here: the keyboard's OK is enough to start the search
            // with M002.
            EXPECT_EQ(menu->memberNumber().trimmed(), QStringLiteral("M002"))
                << "the typed value is searched";
            EXPECT_EQ(menu->pobjname, QStringLiteral("Form1.searchBox"));
        }
    }
    // The anchors of the forms that place themselves by the menu.
    const auto& g = core::globals();
    // Each pair is top, then left. They are checked after menu->open has placed the window, so a
    // change to the menu's layout shows up here.
    EXPECT_EQ(std::tuple(g._xtop4, g._xleft4), std::tuple(15, 348));
    EXPECT_EQ(std::tuple(g._xtop3, g._xleft3), std::tuple(4, 44));
}

TEST_P(QuickSearch, MemberPanelScreenshots)
{
    // The test checks little beyond the member panel being up, so without a folder for the
    // pictures it is skipped.
    if (framework::shotsFolder().isEmpty())
        GTEST_SKIP() << "no screenshot run";
    // Two wide layouts, where the member has a panel. The narrow 1024 picture is taken in the
    // narrow layout test under the same naming pattern.
    for (const auto& [mode, w, h] : {std::tuple{1, 1366, 768}, {4, 1280, 800}}) {
        open(mode, w, h);
        search(QStringLiteral("M003"));
        ASSERT_TRUE(menu->memberPanel()->isVisible());
        framework::takeShot(menu.get(), QStringLiteral("funmp-member-%1").arg(w));
    }
}

// TEST_P bodies do not run until their suite is instantiated, so this line is what gives the tests
// above their engines.
MEMBERPOS_BOTH_ENGINES(QuickSearch);

} // namespace
