// The first table map driven through its table buttons on each path: painting, the paid
// guard and set-up mode, opening a table (operator, in-use mark, lock), the lists and the
// frames, the change of table, and splitting and restoring.
#include "framework/screenshots.h"
#include "framework/stextbox.h"
#include "ordering/sptable.h"
#include "ordering/tsorder.h"
#include "platform/device/secondscreen.h"
#include "support/staff_confirm.h"
#include "test_tablemap_fixture.h"
#include "users/class2.h"
#include "users/register.h"

#include <QFile>
#include <QSettings>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <tuple>

using namespace memberpos;
using namespace memberpos::ordering;
using namespace memberpos::test;

namespace {

// --- painting a row ------------------------------------------------------------------------

struct PaintCase {
    // Shown by SCOPED_TRACE when a row fails, so each name says which rule the row tests.
    const char* name;
    // Goes into nowcond as it stands. A text that is none of the known states, such as 清潔中, is
    // expected to paint like an empty table.
    const char* state;
    // The row's own colour. It counts for an empty table when above zero: 0 and -5 both fall back
    // to the look's empty colour, and a reserved or awaiting table ignores its 7.
    long long tbcolor;
    const char* amount;
    // Service charge in percent, added to the amount shown while the table is unpaid: 100 at rate
    // 10 shows $110. Once the table is paid the amount shows as stored, $100.
    const char* rate;
    const char* showAmount;
    // Time of seating as HH:MM without a date; empty means nobody is timed, so the share stays 0.
    const char* intime;
    // Allowed minutes, the divisor of the share. With 0 the table is not timed at all, even when
    // it has a seating time.
    long long usetime;
    QTime now;
    // Percentage of the allowed minutes past which the second light comes on. With 0 that light
    // stays off, even at one and a half times the allowed minutes.
    int warn2;
    // expected
    long long face; // 1 use, 2 pay, 3 save, 4 empty; others are the row's own colour
    // Guests, followed by the amount when the setting shows it and it is not zero: "2人$110", or
    // just "2人".
    const char* guests;
    bool timed;
    // Minutes dined over minutes allowed, to four places: 73 of 90 gives 0.8111. It goes above 1
    // once the guests overstay, so it must not be capped at a full bar.
    const char* share;
    // The first light needs more than 80% of the time: 72 of 90 minutes is exactly 0.8 and stays
    // dark, 73 lights it. The second follows warn2: 109 of 90 minutes is past 120%.
    bool light1, light2;
};

// Each case becomes one row and one set of settings, and paintRow turns them into a TablePaint
// without a map, a window or a database. A new painting rule can therefore be tested by adding a
// case here.
TEST(TablePainting, RowsPaintAsTheirStatesTimesAndSettingsSay)
{
    // The look with its default colours. The expected codes 1 to 4 are looked up in it, so a
    // change of the default colours does not break the cases.
    OrderingLook look;
    // The first rows test the colour chosen for each state, the middle ones the amount text, and
    // the later ones the time limits, where neighbouring minutes sit on either side of a light
    // coming on.
    const PaintCase cases[] = {
        {"empty, no colour",
         "",
         0,
         "0",
         "0",
         "0",
         "",
         90,
         {13, 30},
         0,
         4,
         "2人",
         false,
         "0",
         false,
         false},
        {"empty, negative colour",
         "",
         -5,
         "0",
         "0",
         "0",
         "",
         90,
         {13, 30},
         0,
         4,
         "2人",
         false,
         "0",
         false,
         false},
        {"empty, own colour",
         "",
         0x123456,
         "0",
         "0",
         "0",
         "",
         90,
         {13, 30},
         0,
         0x123456,
         "2人",
         false,
         "0",
         false,
         false},
        {"unknown state",
         "清潔中",
         0,
         "0",
         "0",
         "0",
         "",
         90,
         {13, 30},
         0,
         4,
         "2人",
         false,
         "0",
         false,
         false},
        {"awaiting paints as dining",
         "待結帳",
         7,
         "0",
         "0",
         "0",
         "",
         90,
         {13, 30},
         0,
         1,
         "2人",
         false,
         "0",
         false,
         false},
        {"reserved",
         "保留中",
         7,
         "0",
         "0",
         "0",
         "",
         90,
         {13, 30},
         0,
         3,
         "2人",
         false,
         "0",
         false,
         false},
        {"rate 10 unpaid",
         "用餐中",
         0,
         "100",
         "10",
         "1",
         "12:00",
         90,
         {13, 30},
         0,
         1,
         "2人$110",
         true,
         "1",
         true,
         false},
        {"rate 10 paid",
         "已結帳",
         0,
         "100",
         "10",
         "1",
         "",
         90,
         {13, 30},
         0,
         2,
         "2人$100",
         false,
         "0",
         false,
         false},
        {"amount hidden",
         "用餐中",
         0,
         "100",
         "0",
         "0",
         "12:00",
         90,
         {13, 30},
         0,
         1,
         "2人",
         true,
         "1",
         true,
         false},
        {"amount 0 with the setting",
         "用餐中",
         0,
         "0",
         "0",
         "1",
         "12:00",
         90,
         {13, 30},
         0,
         1,
         "2人",
         true,
         "1",
         true,
         false},
        {"half again at 14:15",
         "用餐中",
         0,
         "0",
         "0",
         "0",
         "12:00",
         90,
         {14, 15},
         0,
         1,
         "2人",
         true,
         "1.5",
         true,
         false},
        {"minute 72: no light",
         "用餐中",
         0,
         "0",
         "0",
         "0",
         "12:00",
         90,
         {13, 12},
         0,
         1,
         "2人",
         true,
         "0.8",
         false,
         false},
        {"minute 73: first light",
         "用餐中",
         0,
         "0",
         "0",
         "0",
         "12:00",
         90,
         {13, 13},
         0,
         1,
         "2人",
         true,
         "0.8111",
         true,
         false},
        {"second light past 120%",
         "用餐中",
         0,
         "0",
         "0",
         "0",
         "12:00",
         90,
         {13, 49},
         120,
         1,
         "2人",
         true,
         "1.2111",
         true,
         true},
        {"second light not yet",
         "用餐中",
         0,
         "0",
         "0",
         "0",
         "12:00",
         90,
         {13, 30},
         120,
         1,
         "2人",
         true,
         "1",
         true,
         false},
        {"no allowed minutes",
         "用餐中",
         0,
         "0",
         "0",
         "0",
         "12:00",
         0,
         {13, 30},
         0,
         1,
         "2人",
         false,
         "0",
         false,
         false},
        // Seated before midnight: twenty minutes, not a day less twenty.
        {"23:50 painted at 00:10",
         "用餐中",
         0,
         "0",
         "0",
         "0",
         "23:50",
         100,
         {0, 10},
         0,
         1,
         "2人",
         true,
         "0.2",
         false,
         false},
    };
    for (const PaintCase& c : cases) {
        SCOPED_TRACE(c.name);
        TableSettings s;
        // Parsed from text so that rates and amounts are exact decimals and not rounded binary
        // fractions.
        s.tableServiceRate = *db::Decimal::parse(c.rate);
        s.tableShowAmount = QLatin1String(c.showAmount) == QLatin1String("1");
        s.tableWarn2Percent = c.warn2;
        OrderingRow r;
        r.set("nowcond", txt(QString::fromUtf8(c.state)));
        r.set("tbcolor", num(c.tbcolor));
        r.set("tamount", dec(c.amount));
        r.set("intime", txt(QString::fromLatin1(c.intime)));
        r.set("usetime", num(c.usetime));
        r.set("inpeople", num(2));
        // The date is fixed and just the time varies. As intime has no date, 23:50 painted at
        // 00:10 has to be taken as the evening before: 20 of 100 minutes, a share of 0.2.
        const TablePaint p = paintRow(r, s, look, QDateTime(QDate(2026, 12, 31), c.now));
        // Turns the small codes into the look's colours and passes any other number through as the
        // row's own colour. A case can therefore not use 1 to 4 as an own colour.
        const long long face = c.face == 1   ? look._xUseColor
                               : c.face == 2 ? look._xPayColor
                               : c.face == 3 ? look._xSavecolor
                               : c.face == 4 ? look._xEmptyColor
                                             : c.face;
        EXPECT_EQ(p.face, face);
        EXPECT_EQ(p.guests, QString::fromUtf8(c.guests));
        EXPECT_EQ(p.timed, c.timed);
        EXPECT_EQ(p.share, *db::Decimal::parse(c.share));
        EXPECT_EQ(p.light1, c.light1);
        EXPECT_EQ(p.light2, c.light2);
    }
    // Ten minutes up to midnight and ten after it. A plain subtraction would give a negative
    // number.
    EXPECT_EQ(diningMinutes(QStringLiteral("23:50"), QDateTime(QDate(2026, 1, 1), QTime(0, 10))),
              20);
    // Hours and minutes need two digits each. A time that cannot be read gives no value instead of
    // zero minutes, and because it fails in the reading, the current time passed here does not
    // matter.
    EXPECT_EQ(diningMinutes(QStringLiteral("9:5"), QDateTime::currentDateTime()), std::nullopt);
}

// The map collects touched tables in a text with a comma before each key. Looking a key up must
// compare whole keys, and reading the list back drops repeats.
TEST(TablePainting, ListsKeepEachKeyOnce)
{
    EXPECT_TRUE(listHolds(QStringLiteral(",3,12"), 12));
    // A plain text search would find the 1 inside 12.
    EXPECT_FALSE(listHolds(QStringLiteral(",3,12"), 1));
    // The same trap from the other end: 3 is the tail of 13.
    EXPECT_FALSE(listHolds(QStringLiteral(",13"), 3));
    // The second 3 is dropped and the order of first appearance is kept, so a command working from
    // this list meets each table once.
    EXPECT_EQ(listKeys(QStringLiteral(",3,12,3")), (std::vector<long long>{3, 12}));
}

// --- the map on each path ------------------------------------------------------------------

class TsmapTest : public TableMapTest {};

TEST_P(TsmapTest, TheMapPaintsEachTableFromItsRow)
{
    // Set before the map is opened. Without it the guests label below would read 4人 with no
    // amount.
    settings[QStringLiteral("table_show_amount")] = QStringLiteral("1");
    table(1, QStringLiteral("A1"),
          {{"nowcond", txt(QString::fromUtf8(kDining))},
           {"intime", txt("12:00")},
           {"inpeople", num(4)},
           {"tamount", dec("350")},
           {"prncond", num(1)}});
    table(2, QStringLiteral("A2"), {{"nowcond", txt(QString::fromUtf8(kReserved))}});
    table(3, QStringLiteral("A3"), {{"tbcolor", num(0x00AA00)}, {"tablename", txt("窗邊")}});
    auto m = open<Tsmap>("tsmap");
    ASSERT_EQ(m->buttons().size(), 3u);
    Tablebtn* a1 = m->button(1);
    EXPECT_EQ(a1->tbintime->text(), QStringLiteral("12:00"));
    EXPECT_EQ(a1->tbinpno->text(), QStringLiteral("4人$350"));
    EXPECT_EQ(a1->tbnowcond->text(), QString::fromUtf8(kDining));
    // Compared with the map's own look and not with a fixed number, so the test follows whatever
    // colours the map has loaded.
    EXPECT_EQ(a1->tableform->colour(), m->look()._xUseColor);
    EXPECT_EQ(a1->barWidth(), a1->tableform->width()); // 90 of 90 minutes
    // At the full 90 minutes the share is 1, past the 80% limit, so the warning light is on. The
    // print light comes from prncond.
    EXPECT_TRUE(a1->notelight->isVisibleTo(a1));
    EXPECT_TRUE(a1->prnlight->isVisibleTo(a1));
    EXPECT_EQ(m->button(2)->tableform->colour(), m->look()._xSavecolor);
    EXPECT_EQ(m->button(3)->tableform->colour(), 0x00AA00);
    EXPECT_EQ(m->button(3)->tbname->text(), QStringLiteral("A3 窗邊"));
    EXPECT_EQ(m->button(3)->geometry(), QRect(320, 20, 130, 110));

    // A tick reads the rows again: at 14:15 the bar is half as long again as the face.
    setClock(14, 15);
    tick(*m);
    // 12:00 to 14:15 is 135 minutes, and 135 / 90 = 1.5. The bar may grow wider than the face it
    // belongs to.
    EXPECT_EQ(a1->barWidth(), a1->tableform->width() * 3 / 2);
    // The streamed text is evaluated when the check fails, and then there is a message, so last()
    // is not called on an empty list.
    EXPECT_TRUE(msgs->empty()) << msgs->last().text.toStdString();
}

// A paid table is still waiting to be cleared, so the map refuses to order on it, while the clear
// command must still be able to choose it. Set-up mode comes last because it changes what a touch
// means.
TEST_P(TsmapTest, APaidTableRefusesAllButClearingAndSetUpFillsTheFields)
{
    table(1, QStringLiteral("A1"), {{"nowcond", txt(QString::fromUtf8(kPaid))}});
    table(2, QStringLiteral("A2"), {{"tbtype", num(40)}, {"tbfont", txt("Serif,12,B")}});
    auto m = open<Tsmap>("tsmap");
    touch(*m, 1);
    EXPECT_EQ(shownTexts(), QStringList{said(QStringLiteral("S  請先清桌後,再行點餐!"))});
    // The button records that its touch was refused; an optional is used because a button not yet
    // touched has no result.
    EXPECT_EQ(m->button(1)->lastTouch(), std::optional<bool>(false));
    EXPECT_TRUE(m->timer1()->isActive());
    EXPECT_TRUE(opened.isEmpty());

    touch(m->commandKey(1));
    // The same touch that was refused above is accepted now that the clear command is running, and
    // the table goes into the list with a blue frame.
    touch(*m, 1);
    EXPECT_EQ(m->button(1)->frame(), Frame::Blue);
    EXPECT_EQ(m->pPklist, QStringLiteral(",1"));
    // Giving up the command takes the frames away again and does not clear the table, which the
    // paid guard further down depends on.
    touch(m->cancelbtn);
    EXPECT_EQ(m->button(1)->frame(), Frame::None);

    // Set-up mode: the touched table's layout in the fields, the red frame moving on.
    touch(m->setupbtn);
    touch(*m, 2);
    EXPECT_EQ(m->getkey(2)->text(), QStringLiteral("40"));
    EXPECT_EQ(m->getkey(6)->text(), QStringLiteral("Serif,12,B"));
    EXPECT_EQ(m->getkey(7)->text(), QStringLiteral("A2"));
    EXPECT_EQ(m->getkey(11)->text(), QStringLiteral("20"));
    EXPECT_EQ(m->button(2)->frame(), Frame::Red);
    m->pTablemove = true;
    // Answers are queued before the touch that may ask, since a message box is answered as soon as
    // it is shown.
    msgs->answer(core::kAnswerOk);
    touch(*m, 1); // paid: the guard holds in set-up mode too
    // The refused touch must not take over the selection: the red frame, and with it the fields,
    // stay on table 2.
    EXPECT_EQ(m->button(2)->frame(), Frame::Red);
    m->pTablemove = false;
    // The stored font text "Serif,12,B" reaches the face of the button as well as the field.
    EXPECT_EQ(m->button(2)->tbname->font().family(), QStringLiteral("Serif"));
    EXPECT_TRUE(opened.isEmpty());
}

// Follows one opening from the touch to the return: the map marks the row as in use, hands the
// table over, and after the ordering screen closes clears the mark and paints the row as the
// screen left it. The reserved table then shows a refusal before anything is opened.
TEST_P(TsmapTest, OpeningHandsTheTableOverAndClearsItsMark)
{
    table(1, QStringLiteral("A1"));
    table(2, QStringLiteral("A2"), {{"nowcond", txt(QString::fromUtf8(kReserved))}});
    setClock(9, 5);
    QString markDuringOrder;
    std::optional<TableOpening> handed;
    // Runs while the ordering screen is open, the one moment when the in-use mark can be seen in
    // the row. Reading it after touch() returns would find it cleared.
    drive[QStringLiteral("tsorder")] = [&](framework::Stdforms& f) {
        handed = static_cast<Tsorder&>(f).table();
        // Joins the mark and its holder into one text, "1" and "RUN1", so that a single comparison
        // checks both.
        markDuringOrder = QString::number(row(1).integer("opmark")) + row(1).text("opuser");
        static_cast<Tsorder&>(f).closeButton->click();
    };
    // Seating an empty table asks for its guests; without an answer here the opening could not go
    // on to the 3人 checked below.
    drive[QStringLiteral("keypad")] = [](framework::Stdforms& k) {
        click(k.findChild<QAbstractButton*>(QStringLiteral("key3")));
        click(k.findChild<QAbstractButton*>(QStringLiteral("keyOk")));
    };
    auto m = open<Tsmap>("tsmap");
    // A flag for a single opening: it travels to the ordering screen as addmode, and the map is
    // expected to have reset it afterwards.
    m->paddmode = true;
    touch(*m, 1);
    ASSERT_EQ(opened, QStringList{QStringLiteral("tsorder")});
    // Stops here if the ordering screen did not run, because the lines below read the optional.
    ASSERT_TRUE(handed);
    EXPECT_EQ(handed->tableno, QStringLiteral("A1"));
    // Taken from the clock set to 9:05 and padded to two digits, the form diningMinutes can read
    // back.
    EXPECT_EQ(handed->intime, QStringLiteral("09:05"));
    EXPECT_EQ(handed->areano, QStringLiteral("A"));
    // The operator, which is not what the mark holds: the row's opuser carries the run's id, RUN1.
    // The two must not be mixed up.
    EXPECT_EQ(handed->opuser, QStringLiteral("S01"));
    EXPECT_TRUE(handed->addmode);
    EXPECT_FALSE(m->paddmode);
    EXPECT_EQ(markDuringOrder, QStringLiteral("1RUN1"));
    EXPECT_EQ(row(1).integer("opmark"), 0);
    EXPECT_EQ(row(1).text("opuser"), QString());
    EXPECT_EQ(m->button(1)->tbnowcond->text(), QString::fromUtf8(kDining));
    EXPECT_EQ(m->button(1)->tbinpno->text(), QStringLiteral("3人"));
    EXPECT_TRUE(m->timer1()->isActive());

    touch(*m, 2);
    EXPECT_EQ(shownTexts().last(), said(QStringLiteral("W本桌保留中,無法執行點餐作業!")));
    EXPECT_EQ(opened.size(), 1);
    // After this refusal timer1 stands still, whereas refusing a paid table leaves it running.
    EXPECT_FALSE(m->timer1()->isActive());
}

// The ordering screen seats an empty table with the guests it asks for, and 結束 writes the
// table's row with the order, where the map keeps its rows: a new order takes the next
// number of the counter, and a failing row write saves neither and uses no number.
TEST_P(TsmapTest, TheOrderingScreenWritesTheTableRowWithTheOrder)
{
    // Four tables for four outcomes: A1 gets a new order, A2 continues an open one, A3 fails to
    // save, and A4 then shows that the failure used up no number. The steps depend on each other
    // and must keep this order.
    table(1, QStringLiteral("A1"));
    table(2, QStringLiteral("A2"),
          {{"nowcond", txt(QString::fromUtf8(kDining))},
           {"intime", txt("11:30")},
           {"inpeople", num(2)}});
    table(3, QStringLiteral("A3"));
    table(4, QStringLiteral("A4"));
    order(QStringLiteral("T0002"), QStringLiteral("A2"));
    // The order's lines live with the order: locally, or on the server with the map's rows.
    for (const auto& [line, name, qty, price] :
         {std::tuple{1, "Rice", 2, 60}, std::tuple{2, "Tea", 1, 30}})
        write(insert("topitem", {{"tradeno", txt("T0002")},
                                 {"line_no", num(line)},
                                 {"goodname2", txt(QString::fromLatin1(name))},
                                 {"tradeqty", num(qty)},
                                 {"saleprice", num(price)},
                                 {"pkno", num(line)},
                                 {"prtmark", num(1)}}));
    setClock(9, 5);
    drive[QStringLiteral("keypad")] = [](framework::Stdforms& k) {
        click(k.findChild<QAbstractButton*>(QStringLiteral("key4")));
        click(k.findChild<QAbstractButton*>(QStringLiteral("keyOk")));
    };
    drive[QStringLiteral("tsorder")] = [](framework::Stdforms& f) {
        static_cast<Tsorder&>(f).closeButton->click();
    };
    // Reads through rows(), so the lookup goes where the map keeps its rows on the path being
    // tested. The numbers are trimmed so that blanks filling up the column do not count in the
    // comparison.
    auto ordersOf = [this](const char* deskno) {
        const auto r = rows().read({"toutp", {{"deskno", txt(fixedCode(deskno, 20))}}, {}});
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        QStringList numbers;
        for (const auto& o : r.rows)
            numbers << o.text("tradeno").trimmed();
        return numbers;
    };
    auto m = open<Tsmap>("tsmap");
    touch(*m, 1);
    EXPECT_EQ(keypads, QStringList{QStringLiteral("keypad")});
    OrderingRow a1 = row(1);
    EXPECT_EQ(a1.text("nowcond"), QString::fromUtf8(kDining));
    EXPECT_EQ(a1.text("intime"), QStringLiteral("09:05"));
    EXPECT_EQ(a1.integer("inpeople"), 4);
    EXPECT_EQ(a1.integer("prncond"), 0);
    EXPECT_EQ(m->button(1)->tbinpno->text(), QStringLiteral("4人"));
    EXPECT_EQ(ordersOf("A1"), QStringList{QStringLiteral("0000000001")});

    // A table with an open order continues it: no question; its amount and print mark.
    touch(*m, 2);
    // Still the one question asked for A1.
    EXPECT_EQ(keypads.size(), 1);
    const OrderingRow a2 = row(2);
    EXPECT_EQ(a2.text("intime"), QStringLiteral("11:30"));
    EXPECT_EQ(a2.integer("inpeople"), 2);
    // The amount is worked out from the order's lines at the save: 2 * 60 + 1 * 30 = 150.
    EXPECT_EQ(a2.number("tamount"), db::Decimal(150));
    // The lines carry prtmark 1, and the save passes that on to the table's row.
    EXPECT_EQ(a2.integer("prncond"), 1);
    EXPECT_EQ(ordersOf("A2"), QStringList{QStringLiteral("T0002")});

    // The row cannot be seated (its in-use mark still can): the order is not saved either,
    // and its number is not used.
    const char* whenSeated = " FOR EACH ROW WHEN (NEW.nowcond IS DISTINCT FROM OLD.nowcond)";
    // The same failure has to be planted where the row lives on each path: in the server's
    // st_tstable, in the store's prefixed ts schema, or in the ts database of the embedded engine.
    // The trigger fires just when nowcond changes, because taking the in-use mark updates this row
    // too, and an unconditional failure would stop the map before the ordering screen opens.
    if (onServer()) {
        server->exec(QStringLiteral("CREATE FUNCTION tmfail() RETURNS trigger AS $$ BEGIN "
                                    "RAISE EXCEPTION 'injected'; END $$ LANGUAGE plpgsql"));
        server->exec(QStringLiteral("CREATE TRIGGER tmfail BEFORE UPDATE ON st_tstable") +
                     QString::fromLatin1(whenSeated) +
                     QStringLiteral(" EXECUTE FUNCTION tmfail()"));
    } else if (GetParam() == MapPath::Postgres) {
        const std::string s = "\"" + store->config.schemaPrefix + "ts\"";
        store->conn->exec("CREATE FUNCTION " + s +
                          ".tmfail() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'injected'; END "
                          "$$ LANGUAGE plpgsql");
        store->conn->exec("CREATE TRIGGER tmfail BEFORE UPDATE ON " + s + ".tstable" + whenSeated +
                          " EXECUTE FUNCTION " + s + ".tmfail()");
    } else {
        // SQLite triggers cannot call a stored procedure, so the error is raised in the trigger
        // body; ABORT undoes the statement that fired it.
        store->conn->exec("CREATE TRIGGER ts.tmfail BEFORE UPDATE ON tstable WHEN NEW.nowcond "
                          "<> OLD.nowcond BEGIN SELECT RAISE(ABORT, 'injected'); END");
    }
    drive[QStringLiteral("tsorder")] = [](framework::Stdforms& f) {
        static_cast<Tsorder&>(f).closeButton->click();
        f.reject(); // the save failed: the screen is left without it
    };
    // Emptied so that the next check sees this touch alone; the earlier openings would otherwise
    // still be listed.
    opened.clear();
    touch(*m, 3);
    EXPECT_EQ(opened, QStringList{QStringLiteral("tsorder")});
    // The engine's own text must reach the operator, whichever engine raised it.
    EXPECT_TRUE(shownTexts().join(u'|').contains(QStringLiteral("injected")))
        << shownTexts().join(u'|').toStdString();
    EXPECT_EQ(ordersOf("A3"), QStringList{});
    // 0000000002 is the number the failed order would have had. Looking for its lines shows that
    // they were undone together with the header.
    EXPECT_TRUE(
        rows().read({"topitem", {{"tradeno", txt(fixedCode("0000000002", 16))}}, {}}).rows.empty());
    EXPECT_EQ(row(3).text("nowcond"), QString());
    // The mark is let go although the save failed; left in place, it would keep other workstations
    // off the table.
    EXPECT_EQ(row(3).integer("opmark"), 0);

    // Once the row can be written, the next new order takes the number the failed one left.
    if (onServer())
        server->exec(QStringLiteral("DROP TRIGGER tmfail ON st_tstable"));
    else if (GetParam() == MapPath::Postgres)
        store->conn->exec("DROP TRIGGER tmfail ON \"" + store->config.schemaPrefix +
                          "ts\".tstable");
    else
        store->conn->exec("DROP TRIGGER ts.tmfail");
    drive[QStringLiteral("tsorder")] = [](framework::Stdforms& f) {
        static_cast<Tsorder&>(f).closeButton->click();
    };
    touch(*m, 4);
    // The counter was undone with the order. Had it been raised outside the save's transaction, A4
    // would get 0000000003 and leave a gap.
    EXPECT_EQ(ordersOf("A4"), QStringList{QStringLiteral("0000000002")});
    EXPECT_EQ(row(4).text("nowcond"), QString::fromUtf8(kDining));
}

// Three marks that differ in who left them: this run, an ended run on this machine, and a run on
// another machine. The map decides by run id and machine together, so the rows must fill both.
TEST_P(TsmapTest, MarksOfOtherWorkstationsAndOfEndedRuns)
{
    // Taken from the workstation itself so that the marks on A1 and A2 really belong to this
    // machine wherever the test runs.
    const QString machine = thisWorkstation().machine;
    table(1, QStringLiteral("A1"),
          {{"opmark", num(1)},
           {"opuser", txt("RUN1")},
           {"opmachine", txt(machine)},
           {"oprunid", txt("RUN1")}});
    table(2, QStringLiteral("A2"),
          {{"opmark", num(1)},
           {"opuser", txt("OLDRUN")},
           {"opmachine", txt(machine)},
           {"oprunid", txt("OLDRUN")}});
    table(3, QStringLiteral("A3"),
          {{"opmark", num(1)},
           {"opuser", txt("POS2")},
           {"opmachine", txt("pos2")},
           {"oprunid", txt("R9")}});
    auto m = open<Tsmap>("tsmap");
    touch(*m, 1); // its own id: opens, the mark stays
    EXPECT_EQ(opened.size(), 1);
    // The map did not take this mark, so it does not clear it either.
    EXPECT_EQ(row(1).integer("opmark"), 1);
    touch(*m, 2); // left by an ended run of this machine: taken over, then cleared
    EXPECT_EQ(opened.size(), 2);
    EXPECT_EQ(row(2).integer("opmark"), 0);
    touch(*m, 3); // another workstation's
    EXPECT_EQ(opened.size(), 2);
    EXPECT_EQ(shownTexts().last(), said(QStringLiteral("S 目前此桌POS2已在點餐中")));
    // A refused touch leaves the holder's mark exactly as it was.
    EXPECT_EQ(row(3).text("opuser"), QStringLiteral("POS2"));
}

// A store that lets another workstation take the table between this one's read of the
// mark and its update, as two workstations touching at once do.
class RacingStore final : public TableStore {
public:
    // Keeps a reference to the real store, which must outlive this object; the function is moved
    // in and owned here.
    RacingStore(TableStore& real, std::function<void()> race) : real_(real), race_(std::move(race))
    {
    }
    ReadResult read(const ListQuery& q) override { return real_.read(q); }
    WriteResult write(const TableWrite& w) override
    {
        // The gap to test lies just before the first write, after the caller has read. Later
        // writes, including a caller's second attempt, go straight through.
        if (race_) {
            // Moved out and cleared before it is called, so it can run once at most. The explicit
            // clearing is needed because a moved-from std::function is left in an unspecified
            // state.
            auto r = std::move(race_);
            race_ = {};
            r();
        }
        return real_.write(w);
    }
    // Transactions are passed on unchanged, so a caller can hold one open on the real store while
    // the race runs on another connection.
    bool begin(QString* e) override { return real_.begin(e); }
    bool commit(QString* e) override { return real_.commit(e); }
    void rollback() override { real_.rollback(); }
    bool onServer() const override { return real_.onServer(); }

private:
    TableStore& real_;
    std::function<void()> race_;
};

// Both sides go through takeMark. This workstation reads the row as free, the other then takes it,
// and this one's update has to notice that the row is no longer what it read.
TEST_P(TsmapTest, TwoWorkstationsTakingOneTableOneWins)
{
    table(1, QStringLiteral("A1"));
    // The other workstation on a connection of its own.
    std::unique_ptr<db::Connection> otherConn;
    // Stays at kNoLink on the local paths, which tells the end of the test that there is no link
    // to close.
    int otherLink = odbc::kNoLink;
    if (onServer()) {
        otherLink = odbc::openLink(server->params());
        other = serverTableStore(otherLink);
    } else {
        otherConn = db::openStore(store->config);
        // A new connection knows none of the databases yet; both have to be set up on it before a
        // store on top of it can reach tstable.
        otherConn->registerDatabase(database::stDatabase());
        ensureTsDatabase(*otherConn);
        other = localTableStore(*otherConn);
    }
    Workstation pos2{QStringLiteral("pos2"), QStringLiteral("clerk"), QStringLiteral("R2"), false};
    Workstation me = thisWorkstation();
    MarkResult theirs;
    // Runs inside the other takeMark call, between its read and its write, and leaves its result
    // in theirs for the checks below.
    RacingStore racing(rows(), [&] {
        theirs = takeMark(*other, "tstable", tableKey("A", "A1"), firstDesignMark(), "R2", pos2);
    });
    const MarkResult mine =
        takeMark(racing, "tstable", tableKey("A", "A1"), firstDesignMark(), me.runId, me);
    EXPECT_EQ(theirs.outcome, MarkOutcome::Taken);
    // Held, not an error: the loser learns who holds the table and can name them to the operator.
    EXPECT_EQ(mine.outcome, MarkOutcome::Held);
    EXPECT_EQ(mine.holder, QStringLiteral("R2"));
    EXPECT_EQ(row(1).text("opuser"), QStringLiteral("R2"));

    // The map refuses the table the other holds, and opens it once it is let go.
    auto m = open<Tsmap>("tsmap");
    touch(*m, 1);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(shownTexts().last(), said(QStringLiteral("S 目前此桌R2已在點餐中")));
    // Released with the id that took it. The map reads the row again on the next touch, so it
    // needs no reopening to see the table free.
    EXPECT_TRUE(releaseMark(*other, "tstable", tableKey("A", "A1"), firstDesignMark(), "R2").ok);
    touch(*m, 1);
    EXPECT_EQ(opened.size(), 1);
    // The store works on the connection or link opened in this test but is a member of the
    // fixture, so it is dropped before they go away.
    other.reset();
    if (otherLink != odbc::kNoLink)
        odbc::closeLink(otherLink);
}

// Two workstations numbering new orders at once: the other takes a number between this
// one's read of the counter and its update. Each gets a number of its own, none is
// skipped, and on a client/server engine this one's save transaction stays open meanwhile.
TEST_P(TsmapTest, TwoWorkstationsNumberingOrdersAtOnceGetNumbersOfTheirOwn)
{
    std::unique_ptr<db::Connection> otherConn;
    int otherLink = odbc::kNoLink;
    if (onServer()) {
        otherLink = odbc::openLink(server->params());
        other = serverTableStore(otherLink);
    } else {
        otherConn = db::openStore(store->config);
        otherConn->registerDatabase(database::stDatabase());
        ensureTsDatabase(*otherConn);
        other = localTableStore(*otherConn);
    }
    // The embedded store lets one writer in at a time: there the other comes between two
    // statements of this one, not inside its transaction.
    const bool inTransaction = GetParam() != MapPath::Sqlite;
    // Two rounds show that the counter carries on. In the first the other takes 1 and this one
    // gets 2; in the second the other takes 3 and this one gets 4.
    for (const char* expected : {"0000000002", "0000000004"}) {
        std::optional<QString> theirs;
        RacingStore racing(rows(), [&] { theirs = takeOrderNumber(*other, nullptr); });
        // Where the engine allows it, this side opens its transaction before the race, as a save
        // does, so the other's number is committed while the transaction is open.
        if (inTransaction) {
            ASSERT_TRUE(racing.begin(nullptr));
        }
        QString error;
        const std::optional<QString> mine = takeOrderNumber(racing, &error);
        if (inTransaction) {
            ASSERT_TRUE(racing.commit(&error)) << error.toStdString();
        }
        ASSERT_TRUE(mine) << error.toStdString();
        ASSERT_TRUE(theirs);
        EXPECT_EQ(*mine, QString::fromLatin1(expected));
        // The other came in first, so its number is exactly one lower: no number is given twice
        // and none is left out.
        EXPECT_EQ(theirs->toLongLong(), mine->toLongLong() - 1);
    }
    const auto counter = rows().read({"tsseqno", {}, {}});
    ASSERT_EQ(counter.rows.size(), 1u);
    // One row holding the last number given out: two rounds with two numbers each make 4.
    EXPECT_EQ(counter.rows.front().integer("lastno"), 4);
    other.reset();
    if (otherLink != odbc::kNoLink)
        odbc::closeLink(otherLink);
}

TEST_P(TsmapTest, TheConfirmationFormsFindTheOperator)
{
    users::registerUsersForms();
    addStaffAccounts(*store->conn, 1000);
    core::setPasswordIterations(1000);
    // The value "0" is the one that brings the question up: the touch below opens the confirmation
    // form before any ordering screen.
    settings[QStringLiteral("table_open_confirm")] = QStringLiteral("0");
    table(1, QStringLiteral("A1"));
    auto m = open<Tsmap>("tsmap");
    drive[QStringLiteral("chklogin2")] = [](framework::Stdforms& f) {
        auto& d = static_cast<users::Class2&>(f);
        QTest::mouseClick(d.keys->key(QStringLiteral("cancelbtn")), Qt::LeftButton);
    };
    touch(*m, 1);
    // Cancelling ends the opening there, with no ordering screen after it.
    EXPECT_EQ(opened, QStringList{QStringLiteral("chklogin2")});
    EXPECT_EQ(shownTexts().last(), said(QStringLiteral("S 請輸入正確的資訊")));
    EXPECT_TRUE(m->timer1()->isActive());

    // class3 asks the same; a confirmed operator with a shift opens the table.
    m.reset();
    // The map is closed and opened again around this change so that it starts with the new
    // setting. Both confirmation forms open under the name chklogin2, so the list of opened forms
    // cannot tell them apart.
    settings[QStringLiteral("table_confirm_form")] = QStringLiteral("1");
    m = open<Tsmap>("tsmap");
    std::optional<TableOpening> handed;
    drive[QStringLiteral("chklogin2")] = [](framework::Stdforms& f) {
        auto& d = static_cast<users::Class2&>(f);
        QTest::mouseClick(d.account, Qt::LeftButton);
        typeInto(d.account, QStringLiteral("C01"));
        QTest::mouseClick(d.password, Qt::LeftButton);
        typeInto(d.password, QStringLiteral("clerk"));
        QTest::mouseClick(d.schno, Qt::LeftButton);
        typeInto(d.schno, QStringLiteral("晚班"));
        QTest::mouseClick(d.keys->key(QStringLiteral("okbtn")), Qt::LeftButton);
    };
    drive[QStringLiteral("tsorder")] = [&](framework::Stdforms& f) {
        handed = static_cast<Tsorder&>(f).table();
        // Leaves without saving; this test needs just the handed-over table, not an order.
        f.reject();
    };
    opened.clear();
    touch(*m, 1);
    EXPECT_EQ(opened, (QStringList{QStringLiteral("chklogin2"), QStringLiteral("tsorder")}));
    ASSERT_TRUE(handed);
    // The confirmed operator replaces the one who is logged in: C01 is handed over, where the
    // plain opening hands over S01.
    EXPECT_EQ(handed->opuser.trimmed(), QStringLiteral("C01"));
    // The shift typed in the form becomes the session's shift, which outlives the form.
    EXPECT_EQ(core::globals()._xschno.trimmed(), QStringLiteral("晚班"));
}

TEST_P(TsmapTest, TheMergeGroupTakesItsMainTablesValues)
{
    // Both rows name A1 in btableno; A1 is the main table because it names itself.
    table(1, QStringLiteral("A1"), {{"tablebind", num(1)}, {"btableno", txt("A1")}});
    table(2, QStringLiteral("A2"), {{"tablebind", num(1)}, {"btableno", txt("A1")}});
    table(3, QStringLiteral("A3"));
    // Stands in for an order being saved: it writes the main table's row directly and leaves.
    // Whatever then appears on A2 was copied there by the map after the screen closed.
    drive[QStringLiteral("tsorder")] = [&](framework::Stdforms& f) {
        ordering::TableWrite w;
        w.table = "tstable";
        w.set = {{"nowcond", txt(QString::fromUtf8(kDining))},
                 {"intime", txt("12:00")},
                 {"inpeople", num(6)},
                 {"tamount", dec("500")},
                 {"prncond", num(1)}};
        w.where = tableKey(QStringLiteral("A"), QStringLiteral("A1"));
        write(w);
        f.reject();
    };
    auto m = open<Tsmap>("tsmap");
    touch(*m, 1);
    const OrderingRow a2 = row(2);
    EXPECT_EQ(a2.text("nowcond"), QString::fromUtf8(kDining));
    EXPECT_EQ(a2.integer("inpeople"), 6);
    EXPECT_EQ(a2.number("tamount"), db::Decimal(500));
    EXPECT_EQ(a2.integer("prncond"), 1);
    EXPECT_EQ(m->button(2)->barWidth(), m->button(1)->barWidth());
    // Needed beside the comparison above, which two empty bars would also pass.
    EXPECT_GT(m->button(2)->barWidth(), 0);
    EXPECT_TRUE(m->button(2)->prnlight->isVisibleTo(m->button(2)));
    // A3 belongs to no group and must stay empty.
    EXPECT_EQ(row(3).text("nowcond"), QString());
}

// One set of tables goes through three commands in turn, and each stage starts from what the last
// one left: clearing frees A2 and A3 for the merge, and reserving A5 sets up the refusal there.
TEST_P(TsmapTest, ClearReserveAndMergeCollectAndCarryOutTheirLists)
{
    table(1, QStringLiteral("A1"),
          {{"tablebind", num(1)},
           {"btableno", txt("A1")},
           {"nowcond", txt(QString::fromUtf8(kPaid))}});
    table(2, QStringLiteral("A2"), {{"tablebind", num(1)}, {"btableno", txt("A1")}});
    table(3, QStringLiteral("A3"), {{"tablebind", num(1)}, {"btableno", txt("A1")}});
    table(4, QStringLiteral("A4"),
          {{"nowcond", txt(QString::fromUtf8(kDining))}, {"intime", txt("12:00")}});
    table(5, QStringLiteral("A5"));
    auto m = open<Tsmap>("tsmap");

    // Clear: the main table of a group of three chooses all three; a repeat is refused.
    touch(m->commandKey(1));
    // One touch brings in the whole group, because clearing the main table alone would leave the
    // others bound to it.
    touch(*m, 1);
    EXPECT_EQ(m->pPklist, QStringLiteral(",1,2,3"));
    for (long long k : {1, 2, 3})
        EXPECT_EQ(m->button(k)->frame(), Frame::Blue) << k;
    touch(*m, 2);
    EXPECT_EQ(shownTexts().last(), said(QStringLiteral("W本桌已選入,不必重覆選取")));
    EXPECT_EQ(m->pPklist, QStringLiteral(",1,2,3"));
    // A dining table is let into the list; whether it may be cleared is decided when the list is
    // carried out.
    touch(*m, 4);
    EXPECT_FALSE(m->timer1()->isActive());
    touch(m->donebtn);
    // Clearing also breaks up the group: the binding and the main table's number go along with the
    // state.
    EXPECT_EQ(row(1).text("nowcond"), QString());
    EXPECT_EQ(row(1).integer("tablebind"), 0);
    EXPECT_EQ(row(2).text("btableno"), QString());
    // The dining table keeps its order.
    EXPECT_EQ(row(4).text("nowcond"), QString::fromUtf8(kDining));
    // The table that was passed over is named to the operator.
    EXPECT_TRUE(shownTexts().last().contains(QStringLiteral("A4")))
        << shownTexts().last().toStdString();
    EXPECT_EQ(m->pPklist, QString());
    EXPECT_EQ(m->button(1)->frame(), Frame::None);
    EXPECT_TRUE(m->timer1()->isActive());

    // Reserve: a repeat is kept; only the empty tables become reserved.
    touch(m->commandKey(2));
    touch(*m, 5);
    touch(*m, 5);
    touch(*m, 4);
    // Unlike the clear list, this one takes the second touch on A5. The repeat makes no difference
    // to the result, as A5 simply ends up reserved.
    EXPECT_EQ(m->pPklist, QStringLiteral(",5,5,4"));
    touch(m->donebtn);
    EXPECT_EQ(row(5).text("nowcond"), QString::fromUtf8(kReserved));
    EXPECT_EQ(row(4).text("nowcond"), QString::fromUtf8(kDining));

    // Merge: a dining table may be the main one but not another; for checkout it may.
    touch(m->commandKey(5));
    touch(*m, 4);
    // The first table touched becomes the main one, with a blue frame; those joined to it get
    // green.
    EXPECT_EQ(m->paddtableno, QStringLiteral("A4"));
    EXPECT_EQ(m->button(4)->frame(), Frame::Blue);
    // A5 is refused because the stage above has just reserved it.
    touch(*m, 5);
    EXPECT_EQ(shownTexts().last(), said(QStringLiteral("W本桌保留中無法執行併桌作業,請重新選擇")));
    touch(*m, 2);
    touch(*m, 3);
    EXPECT_EQ(m->button(3)->frame(), Frame::Green);
    touch(m->donebtn);
    // The main table is bound as well and names itself, the same shape as the groups set up at the
    // start.
    for (long long k : {2, 3, 4}) {
        EXPECT_EQ(row(k).text("btableno"), QStringLiteral("A4")) << k;
        EXPECT_EQ(row(k).integer("tablebind"), 1) << k;
    }
    touch(m->commandKey(5));
    touch(*m, 2);
    EXPECT_EQ(shownTexts().last(),
              said(QStringLiteral("W本桌已併桌,無法再執行併桌作業,請重新選擇")));
    // Giving up clears both the remembered main table and the running command, so the next touch
    // is an ordinary one.
    touch(m->cancelbtn);
    EXPECT_EQ(m->paddtableno, QString());
    EXPECT_EQ(m->pcmdtype, 0);
}

// A change of table touches the order and both rows, which have to change together. The refusals
// come first, then a failure halfway, then the same steps with nothing in the way, so the last
// stage also shows that the failure left nothing behind.
TEST_P(TsmapTest, ChangingTableMovesTheOrderOrLeavesBothAsTheyWere)
{
    table(1, QStringLiteral("A1"),
          {{"nowcond", txt(QString::fromUtf8(kDining))},
           {"intime", txt("12:00")},
           {"inpeople", num(2)},
           {"tamount", dec("120.5")},
           {"prncond", num(1)}});
    table(2, QStringLiteral("A2"));
    table(3, QStringLiteral("A3"), {{"nowcond", txt(QString::fromUtf8(kAwaiting))}});
    table(4, QStringLiteral("A4"), {{"nowcond", txt(QString::fromUtf8(kDining))}});
    table(5, QStringLiteral("A5"));
    // A table of the same number in another area is not touched.
    table(1, QStringLiteral("A2"), {{"nowcond", txt(QString::fromUtf8(kReserved))}},
          QStringLiteral("B"));
    order(QStringLiteral("T0001"), QStringLiteral("A1"));
    auto m = open<Tsmap>("tsmap");

    struct Refusal {
        // A second of 0 means that the first touch is already refused.
        long long first, second;
        const char* message;
    };
    const Refusal refusals[] = {
        {3, 0, "W本桌待結帳,無法執行換桌作業!"},
        {5, 0, "W本桌無點餐資料,不須執行換桌作業!"},
        {1, 4, "W本桌不是空桌,無法執行換桌作業,請重新點選"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.message);
        // Pressed again for every case, because a refusal ends the command.
        touch(m->commandKey(3));
        touch(*m, r.first);
        if (r.second)
            touch(*m, r.second);
        EXPECT_EQ(shownTexts().last(), said(QString::fromUtf8(r.message)));
        EXPECT_EQ(m->pcmdtype, 0);
        EXPECT_TRUE(m->timer1()->isActive());
    }
    EXPECT_EQ(deskOf(QStringLiteral("T0001")), QStringLiteral("A1"));

    // A failure after the order's new table is written leaves both tables as they were.
    if (onServer()) {
        // This trigger has no condition, so it stops any update of a table's row. The order's own
        // row can still be written, and that puts the failure in the middle of the change.
        server->exec(QStringLiteral("CREATE FUNCTION tmfail() RETURNS trigger AS $$ BEGIN "
                                    "RAISE EXCEPTION 'injected'; END $$ LANGUAGE plpgsql"));
        server->exec(QStringLiteral("CREATE TRIGGER tmfail BEFORE UPDATE ON st_tstable FOR EACH "
                                    "ROW EXECUTE FUNCTION tmfail()"));
    } else if (GetParam() == MapPath::Postgres) {
        const std::string s = "\"" + store->config.schemaPrefix + "ts\"";
        store->conn->exec("CREATE FUNCTION " + s +
                          ".tmfail() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'injected'; END "
                          "$$ LANGUAGE plpgsql");
        store->conn->exec("CREATE TRIGGER tmfail BEFORE UPDATE ON " + s +
                          ".tstable FOR EACH ROW EXECUTE FUNCTION " + s + ".tmfail()");
    } else {
        store->conn->exec("CREATE TRIGGER ts.tmfail BEFORE UPDATE ON tstable BEGIN "
                          "SELECT RAISE(ABORT, 'injected'); END");
    }
    touch(m->commandKey(3));
    touch(*m, 1);
    EXPECT_EQ(m->button(1)->frame(), Frame::Blue);
    // The second touch asks whether to go ahead, so its answer has to be waiting.
    msgs->answer(core::kAnswerYes);
    touch(*m, 2);
    EXPECT_TRUE(shownTexts().last().contains(QStringLiteral("injected")))
        << shownTexts().last().toStdString();
    // The order had already been pointed at A2 when the row failed; finding it at A1 shows that
    // the transaction was undone.
    EXPECT_EQ(deskOf(QStringLiteral("T0001")), QStringLiteral("A1"));
    EXPECT_EQ(row(1).text("nowcond"), QString::fromUtf8(kDining));
    EXPECT_EQ(row(2).text("nowcond"), QString());

    if (onServer())
        server->exec(QStringLiteral("DROP TRIGGER tmfail ON st_tstable"));
    else if (GetParam() == MapPath::Postgres)
        store->conn->exec("DROP TRIGGER tmfail ON \"" + store->config.schemaPrefix +
                          "ts\".tstable");
    else
        store->conn->exec("DROP TRIGGER ts.tmfail");
    touch(m->commandKey(3));
    touch(*m, 1);
    msgs->answer(core::kAnswerYes);
    touch(*m, 2);
    EXPECT_EQ(shownTexts().last(), said(QStringLiteral("S換桌完成!")));
    EXPECT_EQ(deskOf(QStringLiteral("T0001")), QStringLiteral("A2"));
    // The third row is the A2 of area B, which has the same pkno as A1. Keys are told apart by
    // area, so it must keep its reserved state.
    const OrderingRow a1 = row(1), a2 = row(2), b = row(1, QStringLiteral("B"));
    EXPECT_EQ(a1.text("nowcond"), QString());
    EXPECT_EQ(a1.integer("inpeople"), 0);
    EXPECT_EQ(a2.text("nowcond"), QString::fromUtf8(kDining));
    EXPECT_EQ(a2.text("intime"), QStringLiteral("12:00"));
    // An amount with a fraction shows that it is carried over exactly.
    EXPECT_EQ(a2.number("tamount"), *db::Decimal::parse("120.5"));
    EXPECT_EQ(a2.integer("prncond"), 1);
    EXPECT_EQ(b.text("nowcond"), QString::fromUtf8(kReserved));
    EXPECT_EQ(m->button(1)->frame(), Frame::None);
    // With the seating time gone from the row, the old table's bar goes back to nothing.
    EXPECT_EQ(m->button(1)->barWidth(), 0);
}

// The ordering screen and the map keep a table's order in one place on every path: after a
// change of table the screen opened at the new table continues the moved order with its
// lines, and its save writes the new table's row.
TEST_P(TsmapTest, AChangedTablesOrderIsContinuedAtItsNewTable)
{
    table(1, QStringLiteral("A1"),
          {{"nowcond", txt(QString::fromUtf8(kDining))},
           {"intime", txt("12:00")},
           {"inpeople", num(3)}});
    table(2, QStringLiteral("A2"));
    order(QStringLiteral("T0009"), QStringLiteral("A1"));
    for (const auto& [line, price] : {std::pair{1, 60}, std::pair{2, 45}})
        write(insert("topitem", {{"tradeno", txt("T0009")},
                                 {"line_no", num(line)},
                                 {"goodname2", txt("Noodles")},
                                 {"tradeqty", num(1)},
                                 {"saleprice", num(price)},
                                 {"pkno", num(line)}}));
    auto m = open<Tsmap>("tsmap");
    touch(m->commandKey(3));
    touch(*m, 1);
    msgs->answer(core::kAnswerYes);
    touch(*m, 2);
    // The rest has no meaning if the move failed, so the test stops here.
    ASSERT_EQ(shownTexts().last(), said(QStringLiteral("S換桌完成!")));

    QString continued;
    int lines = 0;
    // The number and the lines are read before closing, while the screen still holds what it
    // loaded.
    drive[QStringLiteral("tsorder")] = [&](framework::Stdforms& f) {
        auto& o = static_cast<Tsorder&>(f);
        continued = QString::fromStdString(o.header().text("tradeno"));
        lines = o.lines().rowCount();
        o.closeButton->click();
    };
    touch(*m, 2);
    EXPECT_EQ(opened, QStringList{QStringLiteral("tsorder")});
    EXPECT_TRUE(keypads.isEmpty()); // an order going on: no guests asked
    EXPECT_EQ(continued, QStringLiteral("T0009"));
    EXPECT_EQ(lines, 2);
    const OrderingRow a2 = row(2);
    EXPECT_EQ(a2.text("intime"), QStringLiteral("12:00"));
    EXPECT_EQ(a2.integer("inpeople"), 3);
    // The save works the amount out from the moved lines, 60 + 45 = 105; the row held no amount
    // before it.
    EXPECT_EQ(a2.number("tamount"), db::Decimal(105));
    EXPECT_EQ(deskOf(QStringLiteral("T0009")), QStringLiteral("A2"));
    EXPECT_EQ(row(1).text("nowcond"), QString());
}

// The host key `pordform` hands the table to the simplified ordering screen; any other
// value leaves it with the full one.
TEST_P(TsmapTest, TheHostKeyChoosesTheOrderingScreen)
{
    table(1, QStringLiteral("A1"));
    // Blanks around the key and its case are ignored. An empty or unknown value falls back to the
    // full screen, so a mistyped setting does not leave a table that cannot be opened.
    const struct {
        const char* key;
        const char* screen;
    } cases[] = {{"", "tsorder"},
                 {"tsorder2", "tsorder2"},
                 {" TSORDER2 ", "tsorder2"},
                 {"tsorder", "tsorder"},
                 {"counter", "tsorder"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        settings[QStringLiteral("pordform")] = QString::fromLatin1(c.key);
        opened.clear();
        // A new map for each value, opened after the setting is written.
        auto m = open<Tsmap>("tsmap");
        touch(*m, 1);
        EXPECT_EQ(opened, QStringList{QString::fromLatin1(c.screen)});
        // The mark has to be free again, as the next round opens the same table.
        EXPECT_EQ(row(1).integer("opmark"), 0);
    }
}

// Takes one table through its whole split: into three, a restore refused twice for different
// reasons, the restore itself, and a split given up. The numbers follow from the set-up: width 300
// shared by three, the last key 10 in the area, and the highest line_no 7.
TEST_P(TsmapTest, SplittingIntoThreeAndRestoring)
{
    table(1, QStringLiteral("A1"),
          {{"nowcond", txt(QString::fromUtf8(kDining))},
           {"intime", txt("13:00")},
           {"inpeople", num(5)},
           {"tablename", txt("大桌")},
           {"tbwidth", num(300)},
           {"tbheight", num(120)}});
    table(2, QStringLiteral("A2"), {{"line_no", num(7)}});
    // The area keeps the last key given out. The two new tables take 11 and 12, and the counter
    // must follow.
    write(insert("tsarea", {{"areano", txt("A")}, {"imaxno", num(10)}}));
    drive[QStringLiteral("sptable")] = [](framework::Stdforms& f) {
        auto& s = static_cast<Sptable&>(f);
        // One press of morebtn takes the split to three parts.
        QTest::mouseClick(s.morebtn, Qt::LeftButton);
        EXPECT_EQ(s.parts->rowCount(), 3);
        EXPECT_EQ(s.parts->item(1, 0)->text(), QStringLiteral("A1-1"));
        EXPECT_EQ(s.parts->item(2, 2)->text(), QStringLiteral("220")); // left 20 + 2 * 100
        QTest::mouseClick(s.okbtn, Qt::LeftButton);
    };
    auto m = open<Tsmap>("tsmap");
    touch(m->commandKey(4));
    touch(*m, 1);
    EXPECT_EQ(shownTexts().last(), said(QStringLiteral("WA1拆桌作業完成!")));
    EXPECT_EQ(m->pcmdtype, 0);
    const OrderingRow main = row(1);
    EXPECT_EQ(main.text("nowcond"), QString::fromUtf8(kDining));
    EXPECT_EQ(main.integer("dpmark"), 1);
    // 2 marks a split group, where merged tables carry 1.
    EXPECT_EQ(main.integer("tablebind"), 2);
    EXPECT_EQ(main.integer("mpkno"), 1);
    // The narrowed width is kept apart from tbwidth, which still holds 300; restoring needs that
    // to give the table its full size back.
    EXPECT_EQ(main.number("actwidth"), db::Decimal(100));
    EXPECT_EQ(main.number("tbwidth"), db::Decimal(300));
    for (long long k : {11, 12}) {
        const OrderingRow child = row(k);
        EXPECT_EQ(child.integer("sonmark"), 1);
        EXPECT_EQ(child.integer("mpkno"), 1);
        EXPECT_EQ(child.text("nowcond"), QString());
        // New tables go behind the existing ones: 7 + 11 - 10 = 8 for the first and 9 for the
        // second.
        EXPECT_EQ(child.number("line_no"), db::Decimal(static_cast<int>(7 + k - 10)));
        ASSERT_NE(m->button(k), nullptr);
        // The compact face: the name and the time only.
        EXPECT_FALSE(m->button(k)->tbinpno->isVisibleTo(m->button(k)));
    }
    EXPECT_EQ(m->button(12)->tbname->text(), QStringLiteral("A1-2"));
    EXPECT_EQ(m->button(1)->geometry().width(), 100);
    const auto area = rows().read({"tsarea", {{"areano", txt(fixedCode("A", 10))}}, {}, 1});
    EXPECT_EQ(area.rows.front().integer("imaxno"), 12);

    // Restoring: refused while the main table dines, asks for the main table on a child.
    touch(m->commandKey(4));
    touch(*m, 1);
    EXPECT_EQ(shownTexts().last(), said(QStringLiteral("W本桌用餐中,無法取消拆桌作業,請重新選擇")));
    ordering::TableWrite w;
    w.table = "tstable";
    w.set = {{"nowcond", txt(QString())}, {"intime", txt(QString())}};
    w.where = tableKey(QStringLiteral("A"), QStringLiteral("A1"));
    write(w);
    // The row was changed behind the map's back, so a tick is needed to make the map read it
    // again.
    tick(*m);
    touch(m->commandKey(4));
    touch(*m, 11);
    EXPECT_EQ(shownTexts().last(), said(QStringLiteral("W還原拆桌請點選主桌,請重新選擇")));
    // Touching a child keeps the command running, so the next touch can go straight to the main
    // table without pressing the command key again.
    EXPECT_EQ(m->pcmdtype, 4);
    msgs->answer(core::kAnswerYes);
    touch(*m, 1);
    EXPECT_EQ(shownTexts().last(), said(QStringLiteral("S桌位併桌已取消完成!")));
    EXPECT_EQ(m->button(11), nullptr);
    EXPECT_EQ(m->button(12), nullptr);
    // The children's rows are deleted, not merely hidden: A1 and A2 are what is left in the area.
    EXPECT_EQ(rows().read({"tstable", {{"areano", txt(fixedCode("A", 10))}}, {}}).rows.size(), 2u);
    EXPECT_EQ(row(1).integer("dpmark"), 0);
    EXPECT_EQ(m->button(1)->geometry(), QRect(20, 20, 300, 120));
    EXPECT_EQ(m->button(1)->tbname->text(), QStringLiteral("A1大桌"));
    EXPECT_EQ(m->button(1)->tbinpno->text(), QStringLiteral("0人"));

    // A split given up changes nothing.
    drive[QStringLiteral("sptable")] = [](framework::Stdforms& f) {
        QTest::mouseClick(static_cast<Sptable&>(f).cancelbtn, Qt::LeftButton);
    };
    touch(m->commandKey(4));
    touch(*m, 1);
    EXPECT_EQ(shownTexts().last(), said(QStringLiteral("W放棄拆桌作業")));
    EXPECT_EQ(row(1).integer("dpmark"), 0);
}

// The checkout lock lives in the server's rows only.
class TsmapServerTest : public TableMapTest {};

// The lock button arms a command for the next table touched, and the same two steps lock and
// unlock. The unlocking touch then goes on to open the table.
TEST_P(TsmapServerTest, TheLockCommandTogglesTheCheckoutLock)
{
    table(1, QStringLiteral("A1"));
    auto m = open<Tsmap>("tsmap");
    ASSERT_NE(m->lockbtn, nullptr);
    touch(m->lockbtn);
    touch(*m, 1);
    EXPECT_TRUE(shownTexts().contains(said(QStringLiteral("S A1用餐結帳鎖定,目前無法再加點餐!"))));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(m->stextbox1()->text(), QString());
    // Read on the server itself and not through the map, so a lock that existed just on the screen
    // would fail here.
    EXPECT_EQ(server->column(QStringLiteral("SELECT paylock FROM st_tstable WHERE pkno = 1")),
              QStringList{QStringLiteral("1")});
    touch(*m, 1);
    EXPECT_EQ(shownTexts().last(), said(QStringLiteral("S A1目前此桌用餐結帳鎖定,無法加點餐!")));
    EXPECT_TRUE(opened.isEmpty());
    touch(m->lockbtn);
    touch(*m, 1);
    // Searched for in the whole list instead of taken from its end, since the same touch goes on
    // to open the ordering screen.
    EXPECT_TRUE(
        shownTexts().contains(said(QStringLiteral("S A1用餐結帳鎖定已解鎖,目前可再加點餐!"))));
    EXPECT_EQ(opened, QStringList{QStringLiteral("tsorder")});
}

// The second screen is a file of the workstation, whatever the path.
// With the link to the server gone, the ordering screen cannot read the table's order: it
// says so and closes, and starts no second order for the table.
TEST_P(TsmapServerTest, AnOrderThatCannotBeReadIsNotOpened)
{
    table(1, QStringLiteral("A1"), {{"nowcond", txt(QString::fromUtf8(kDining))}});
    order(QStringLiteral("T0005"), QStringLiteral("A1"));
    // No map is opened in this test, so the settings file has to be written by hand before the
    // ordering screen is made.
    ASSERT_TRUE(writeOrderingSettings(store->work.path(), settings));
    const int link = *core::globals()._xconnectionid;
    // Just the link is closed. The global still holds its number, so the screen starts out
    // believing it is connected.
    odbc::closeLink(link);
    std::unique_ptr<framework::Stdforms> f(framework::registeredFactory(QStringLiteral("tsorder"))(
        nullptr, Tsorder::tableArgs({QStringLiteral("A1"), QStringLiteral("12:00"),
                                     QStringLiteral("A"), QStringLiteral("S01"), false})));
    f->show();
    EXPECT_TRUE(keypads.isEmpty()); // no guests asked: no new order seated
    ASSERT_FALSE(shownTexts().isEmpty());
    EXPECT_EQ(shownTexts().last(), said(QStringLiteral("S 無法建立通道,請重新進入系統")));
    // Waits on the event loop, as the screen need not be hidden yet when show() returns.
    QTRY_VERIFY(!f->isVisible());
    core::globals()._xconnectionid = odbc::openLink(server->params());
    // Drops the store built on the closed link, so that the next rows() makes one on the new link.
    rows_.reset();
    // The one order from the set-up: losing the link must not have led to a second.
    EXPECT_EQ(rows().read({"toutp", {}, {}}).rows.size(), 1u);
}

class TsmapStoreTest : public TableMapTest {};

TEST_P(TsmapStoreTest, TheSecondScreenIsStartedOnceWhenItIsNotRunning)
{
    settings[QStringLiteral("order_display_kind")] = QStringLiteral("2");
    const QString script = store->work.file(QStringLiteral("screen.sh"));
    const QString started = store->work.file(QStringLiteral("started"));
    {
        // The inner block closes the file before anything tries to run it.
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Each start adds one line to the file, so its content counts the starts.
        f.write(QStringLiteral("#!/bin/sh\necho x >> %1\n").arg(started).toUtf8());
    }
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    {
        QSettings ini(store->work.file(QStringLiteral("install.ini")), QSettings::IniFormat);
        // QSettings writes its file when it is destroyed at the end of this block, before the map
        // is opened.
        ini.setValue(QStringLiteral("secondscreen/program"), script);
    }
    table(1, QStringLiteral("A1"));
    auto m = open<Tsmap>("tsmap");
    touch(*m, 1);
    touch(*m, 1);
    EXPECT_EQ(device::SecondScreen(store->work.path()).autoexit(), 1);
    // The program is a separate process, so its file turns up some time after the touches.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(started), 10000);
    // Gives a second start, if there were one, time to add its line, and the first one time to
    // finish writing.
    QTest::qWait(200);
    QFile f(started);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("x\n"));
}

TEST_P(TsmapTest, Screenshots)
{
    // Fills the map with a mix of states: tables 1, 5, 9 and 13 dine, 2, 6, 10 and 14 are
    // reserved, 7 is paid and the rest are empty. The guests vary too: k % 5 + 1 gives 2, 1, 5 and
    // 4 for the dining ones.
    for (long long k = 1; k <= 14; ++k)
        table(k, QStringLiteral("A%1").arg(k),
              k % 4 == 1   ? ordering::Cells{{"nowcond", txt(QString::fromUtf8(kDining))},
                                           {"intime", txt("12:40")},
                                           {"inpeople", num(k % 5 + 1)},
                                           {"tamount", dec("860")}}
              : k % 4 == 2 ? ordering::Cells{{"nowcond", txt(QString::fromUtf8(kReserved))}}
              : k == 7     ? ordering::Cells{{"nowcond", txt(QString::fromUtf8(kPaid))},
                                         {"tamount", dec("420")}}
                           : ordering::Cells{});
    settings[QStringLiteral("table_show_amount")] = QStringLiteral("1");
    auto m = open<Tsmap>("tsmap");
    framework::takeShots(m.get(), QStringLiteral("tsmap"));

    // Built directly and shown without waiting for an answer, so the picture can be taken with
    // three parts filled in.
    Sptable s(nullptr,
              {QStringLiteral("A1"), QStringLiteral("A"), 1, 20.0, 20.0, 300.0, 120.0, 90, 0});
    s.show();
    QTest::mouseClick(s.morebtn, Qt::LeftButton);
    framework::takeShots(&s, QStringLiteral("sptable"));

    framework::formExists(QStringLiteral("class3"));
    // Set under chklogin2 because class3 opens under that name, as the last check confirms. The
    // handler must close the form after the picture.
    drive[QStringLiteral("chklogin2")] = [](framework::Stdforms& f) {
        framework::takeShots(&f, QStringLiteral("class3"));
        f.reject();
    };
    framework::openForm(QStringLiteral("class3"));
    EXPECT_EQ(opened.last(), QStringLiteral("chklogin2"));
}

// The lock needs the server's rows, so this suite has the server path alone.
INSTANTIATE_TEST_SUITE_P(Paths, TsmapServerTest, ::testing::Values(MapPath::Server), mapPathName);
// The second screen belongs to the workstation and does not depend on the server, so the two local
// engines cover it.
INSTANTIATE_TEST_SUITE_P(Paths, TsmapStoreTest,
                         ::testing::Values(MapPath::Sqlite, MapPath::Postgres), mapPathName);
// Every test of this suite runs on three paths. One that plants a failure or opens a second
// connection has to branch on the path, as the tables live in different places.
INSTANTIATE_TEST_SUITE_P(Paths, TsmapTest,
                         ::testing::Values(MapPath::Sqlite, MapPath::Postgres, MapPath::Server),
                         mapPathName);

} // namespace
