// The counter's daily panel driven through its buttons from the counter's key: the
// buttons of the switched-on modules, the member history, the booking check-in into the
// open sale through the real booking list and on to the sale's save, and the two ways the
// panel ends the counter's work. The forms it opens are the program's own but for, in the
// exit test, the points desk and the door monitor, stand-ins that end as those forms end.
#include "booking/inmonitor.h"
#include "booking/lookbooking.h"
#include "booking/register.h"
#include "booking/rsalc_form.h"
#include "booking/settings_positions.h"
#include "counter/dateopt.h"
#include "counter/messages.h"
#include "counter/settings_positions.h"
#include "counter_fixture.h"
#include "courses/register.h"
#include "framework/formregistry.h"
#include "framework/notyetavailable.h"
#include "framework/screenshots.h"
#include "framework/showgrid.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "instalments/register.h"
#include "invoice/settings_positions.h"
#include "ledger/settings_positions.h"
#include "members/settings_positions.h"
#include "points/desk.h"
#include "points/register.h"
#include "reports/register.h"
#include "sale/settings_positions.h"
#include "support/failing_connection.h"
#include "support/payform_driver.h"
#include "support/recorded_form.h"

#include <QPushButton>

#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>

namespace memberpos::test {
namespace {

using counter::Dateopt;

// Fixture that works the panel from within its own event loop. A press of the counter's key opens
// the panel; the observer set in SetUp then runs `panelDrive` on it, notes in `panelOpenAfter`
// whether the panel is still up, and ends it by its end key. A form opened from the panel goes to
// `onOtherForm` instead. When the press returns, the panel is closed and the results can be
// checked.
class DailyPanel : public CounterTest {
protected:
    void SetUp() override
    {
        CounterTest::SetUp();
        if (IsSkipped())
            return;
        counter::registerDateopt();
        framework::setOpenObserver([this](framework::Stdforms& f) {
            if (f.formName() != u"dateopt") {
                // With no handler set, the other form gets no input from here, so a test whose
                // button opens a form has to set one first.
                if (onOtherForm)
                    onOtherForm(f);
                return;
            }
            // A limit of five seconds, so a panel that does not close fails the test instead of
            // holding it up. The form is the timer's context, so Qt drops the timer if the form
            // goes first.
            QTimer::singleShot(5000, &f, [&f] { f.reject(); });
            // The observer is called while the form is being opened; the zero timer puts the
            // clicks off until the panel's event loop runs.
            QTimer::singleShot(0, &f, [this, &f] {
                auto& d = static_cast<Dateopt&>(f);
                panelDrive(d);
                // A click on a button that opens a modal form returns after that form has closed,
                // so visibility at this point tells whether the button itself ended the panel.
                panelOpenAfter = d.isVisible();
                if (d.isVisible())
                    click(d.button(2)); // 結束作業
            });
        });
    }
    void TearDown() override
    {
        // The observer captures this fixture and has to be gone before the fixture is.
        framework::setOpenObserver({});
        CounterTest::TearDown();
    }
    // Opens the panel from the counter's key and presses its button `n` there.
    void panelPress(int n)
    {
        // Each button has a fixed number, whichever modules are on: 1 is the member history, 2 the
        // end key, 5 the booking form, 6 the check-in, 7 the points desk, 8 the door monitor, 10
        // the courses and 11 the instalments.
        panelDrive = [n](Dateopt& d) { click(d.button(n)); };
        press("Shape45");
    }
    // The rows of a work table handed to a stand-in, each row's fields joined by '|'.
    std::vector<std::string> rowsOf(const QVariantList& args, const std::string& fields)
    {
        // The first argument is the work table's name, quoted as an identifier because it becomes
        // part of the SQL text; `fields` goes in as written. Decimals are shown without places, so
        // an amount of 150 reads "150" whatever its scale. The tests call this while the receiving
        // form is still open.
        std::vector<std::string> out;
        db::Connection& c = *store->conn;
        auto cur = c.query("SELECT " + fields + " FROM " +
                           c.dialect().quoteIdent(args.value(0).toString().toStdString()));
        while (cur->next()) {
            std::string row;
            for (int i = 0; i < cur->columnCount(); ++i) {
                const db::Value v = cur->value(i);
                row += (i ? "|" : "") + (std::holds_alternative<text::Decimal>(v)
                                             ? std::get<text::Decimal>(v).toString(0)
                                             : db::asText(v));
            }
            out.push_back(row);
        }
        return out;
    }

    // Does nothing by default, so a panel opened without panelPress is simply ended.
    std::function<void(Dateopt&)> panelDrive = [](Dateopt&) {};
    std::function<void(framework::Stdforms&)> onOtherForm;
    // Holds the result of the latest panel only; each opening overwrites it.
    bool panelOpenAfter = false;
};

// --------------------------------------------------------------------------- buttons

struct ButtonCase {
    const char* name;
    // The settings switched on for the case; all others are reset first.
    std::vector<core::MarkPos> on;
    std::vector<const core::Message*> shown; // between the three reports and the end key
};

TEST_P(DailyPanel, ShowsTheButtonsOfTheSwitchedOnModulesWithoutGaps)
{
    using namespace counter::msg;
    // The buttons keep the panel's own order, not that of `on`: the second case names the schedule
    // first, yet the courses button comes last. One setting can bring two buttons: booking gives
    // both the booking and the check-in key, so three settings show four buttons there.
    const std::vector<ButtonCase> cases = {
        {"every module off", {}, {}},
        {"courses with bookings and the points desk",
         {marks::schedule_wizard, marks::booking_wizard, marks::point_counter_wizard},
         {&dayBooking, &dayCheckin, &dayPoints, &dayCourses}},
        {"access, prepaid and instalments",
         {marks::access_wizard, marks::prepaid_wizard, marks::installment_wizard},
         {&dayAccess, &dayPrepaid, &dayInstalments}},
        {"every module on",
         {marks::booking_wizard, marks::point_counter_wizard, marks::access_wizard,
          marks::prepaid_wizard, marks::schedule_wizard, marks::installment_wizard},
         {&dayBooking, &dayCheckin, &dayPoints, &dayAccess, &dayPrepaid, &dayCourses,
          &dayInstalments}},
    };
    open();
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before switched on; its buttons would otherwise still be shown.
        resetSettingsStrings();
        for (core::MarkPos at : c.on)
            set(at, "1");
        // Built directly, not opened by name, so the observer's drive does not close it before the
        // buttons are measured. A new panel is made per case, after the settings are in place.
        Dateopt d(form.get());
        ASSERT_TRUE(showAndActivate(d));
        std::vector<QString> expected{core::text(dayDaySales), core::text(dayDayGoods),
                                      core::text(dayHistory)};
        for (const core::Message* m : c.shown)
            expected.push_back(core::text(*m));
        expected.push_back(core::text(dayEnd));
        std::vector<QString> captions;
        const std::vector<QPushButton*> shown = d.shownButtons();
        captions.reserve(shown.size());
        for (QPushButton* b : shown)
            captions.push_back(b->text());
        EXPECT_EQ(captions, expected);
        // The distance between the first two buttons is the measure for the rest; a hidden button
        // that kept its place would make one distance larger.
        const int gap = shown[1]->y() - shown[0]->geometry().bottom();
        for (std::size_t i = 1; i < shown.size(); ++i)
            EXPECT_EQ(shown[i]->y() - shown[i - 1]->geometry().bottom(), gap) << i;
        // The last button ends inside the window, and less than two button heights remain below
        // it. With buttons 40 high and the last one ending at 400, a window height from 400 to 479
        // passes.
        EXPECT_LE(shown.back()->geometry().bottom(), d.height());
        EXPECT_GT(shown.back()->geometry().bottom() + 2 * shown.back()->height(), d.height())
            << "the window fits the buttons shown";
    }
}

// --------------------------------------------------------------------------- member history

TEST_P(DailyPanel, MemberHistoryKeepsTheBillValuesOnEachBillsFirstRow)
{
    set(marks::amount_decimals, "0");
    db::Connection& c = *store->conn;
    // Every bill gets the same total of 150, unlike the 60 of a line, so a mix-up of the bill's
    // and the line's amounts would show.
    const auto bill = [&c](const char* no, const char* member, const char* date, int outmark) {
        c.exec("INSERT INTO outp (tradeno, ctmno, tradedate, tradetime, schno, tamount, recpno, "
               "outmark) VALUES (?, ?, ?, '10:00', 'A', 150, 'AB1', ?)",
               {std::string(no), std::string(member), std::string(date), text::Decimal(outmark)});
    };
    // Quantity 2 at price 30 gives the 60 expected in a row's last field. The line number serves
    // as `pkno` too.
    const auto line = [&c](const char* no, const char* member, const char* date, int lineNo,
                           const char* goodno) {
        c.exec("INSERT INTO opitem (tradeno, ctmno, tradedate, line_no, pkno, goodno, tradeqty, "
               "saleprice) VALUES (?, ?, ?, ?, ?, ?, 2, 30)",
               {std::string(no), std::string(member), std::string(date), text::Decimal(lineNo),
                std::int64_t(lineNo), std::string(goodno)});
    };
    addGoods({.goodno = "G1", .goodname = "可樂"});
    // T2 is stored before T1 although its date is later, so the expected order cannot come from
    // the order of storing.
    bill("T2", "M1", "2024-05-03", 0);
    line("T2", "M1", "2024-05-03", 1, "G1");
    bill("T1", "M1", "2024-05-01", 0);
    line("T1", "M1", "2024-05-01", 1, "G1");
    line("T1", "M1", "2024-05-01", 2, "G1");
    bill("T3", "M1", "2024-05-02", 1); // void
    line("T3", "M1", "2024-05-02", 1, "G1");
    bill("T4", "", "2024-05-02", 0); // no member
    line("T4", "", "2024-05-02", 1, "G1");

    struct Case {
        const char* member;
        std::vector<std::string> rows;
    };
    // The second line of T1 has the bill's fields empty, and the numeric `tamount` as 0, so that a
    // sum over the rows counts 150 once per bill. T3 is void and missing from the list. With no
    // member on the sale, the bills without a member are listed, not everybody's.
    const std::vector<Case> cases = {
        {"M1",
         {"T1|2024/05/01|150|A|10:00|AB1|150|可樂|60", "||0|||||可樂|60",
          "T2|2024/05/03|150|A|10:00|AB1|150|可樂|60"}},
        {"", {"T4|2024/05/02|150|A|10:00|AB1|150|可樂|60"}},
    };
    set(marks::date_type, "2");
    reports::registerReportsForms();
    // The form is opened under the name "ctmhis2", which is what gets recorded, while the window
    // calls itself "ctmhis"; the handler below therefore checks the one and reads the arguments of
    // the other.
    RecordedForm history(QStringLiteral("ctmhis2"));
    std::vector<std::string> rows;
    // The real history window, read while it shows the panel's table, then closed.
    onOtherForm = [&](framework::Stdforms& f) {
        if (f.formName() != u"ctmhis" || history.calls.isEmpty())
            return;
        rows = rowsOf(history.calls.back(), "tradeno, tradedate2, tamount, schno, tradetime, "
                                            "recpno, tamount2, goodname2, amount");
        QTimer::singleShot(0, &f, [&f] { f.reject(); });
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.member);
        rows.clear();
        // Emptied per case, so that the count of one further down stands for this press alone.
        history.calls.clear();
        open();
        form->header().setValue("ctmno", std::string(k.member));
        panelPress(1);
        EXPECT_EQ(history.calls.size(), 1);
        EXPECT_EQ(rows, k.rows);
        EXPECT_TRUE(panelOpenAfter) << "the panel stays";
    }
    // The handler refers to locals of this test, which end before TearDown removes the observer.
    onOtherForm = {};
}

// --------------------------------------------------------------------------- booking check-in

class BookingCheckin : public DailyPanel {
protected:
    void SetUp() override
    {
        DailyPanel::SetUp();
        if (IsSkipped())
            return;
        set(marks::booking_wizard, "1");
        set(marks::amount_decimals, "0");
        set(marks::qty_decimals, "0");
        db::Connection& c = *store->conn;
        // G1 is plain goods at 25; G3 takes part in points with a quantity of 5, which the sale's
        // line carries as -5.
        addGoods({.goodno = "G1", .goodname = "可樂", .listprice = "25"});
        addGoods({.goodno = "G3",
                  .goodname = "課程",
                  .pointtype = 3,
                  .pointqty = "5",
                  .listprice = "300"});
        addPage("P1", "0001", "頁", {"G1"});
        // A1 has a member record with a current card, while A10, the member of B2, has none.
        c.exec("INSERT INTO ctm (ctmno, ctmname, vipno) VALUES ('A1', '甲', 'CARD1')");
        c.exec("INSERT INTO mttime (rtno, rbtime) VALUES ('R1', '09:00'), ('R2', '14:00')");
        // `slot` names a row of `mttime`, which supplies the start time shown in the list.
        const auto booking = [&c](const char* no, const char* date, const char* member,
                                  const char* goodno, const char* slot, int chkmk) {
            c.exec("INSERT INTO rsalc (tradeno, datadate, ctmno, goodno, brtno, chkmk) VALUES (?, "
                   "?, ?, ?, ?, ?)",
                   {std::string(no), std::string(date), std::string(member), std::string(goodno),
                    std::string(slot), std::int64_t(chkmk)});
        };
        // B3 goes in before B1, so a list showing B1 first has been sorted by time. A10 begins
        // with A1, so a comparison by prefix would wrongly list B2 for member A1. B9 and B8 are
        // closed, the one by its mark and the other by its date alone.
        booking("B3", "2024-05-21", "A1", "G3", "R2", 0);
        booking("B1", "2024-05-21", "A1", "G3", "R1", 0);
        booking("B2", "2024-05-20", "A10", "G1", "R1", 0);
        booking("B9", "2024-05-19", "A1", "G1", "R1", 1); // checked in
        booking("B8", "2024-05-19", "A1", "G1", "R1", 0);
        // A check-in date typed by hand closes a booking as the tick does.
        c.exec("UPDATE rsalc SET chkdate = '2024-05-19' WHERE tradeno = 'B8'");
    }
    void TearDown() override
    {
        // Registrations outlast a test, so the names are taken out again before the next one.
        for (const char* n : {"lookbooking", "showremark"})
            framework::unregisterForm(QString::fromLatin1(n));
        DailyPanel::TearDown();
    }
    // How the booking list is left.
    enum class Leave { Take, Ok, Close, DoubleClickNumber, Escape };
    // The real booking list: records what it lists (number, member, start time), and is
    // left by `how`, taking the booking numbered `take` with its "取回" key.
    void bookingList(const QString& take, Leave how = Leave::Take)
    {
        booking::registerLookbooking();
        // `take` and `how` are captured by value, since the handler runs only when the panel opens
        // the list. Forms other than the booking list pass through untouched.
        onOtherForm = [this, take, how](framework::Stdforms& f) {
            auto* l = qobject_cast<booking::Lookbooking*>(&f);
            if (!l)
                return;
            QTimer::singleShot(5000, l, [l] { l->done(QDialog::Rejected); });
            QTimer::singleShot(0, l, [this, l, take, how] {
                framework::ViewRowsModel* m = l->showgrid1->model();
                // The model loads its rows in portions; without this loop a long list would be
                // read only in part and the wanted booking could be missed.
                while (m->canFetchMore({}))
                    m->fetchMore({});
                int row = -1;
                for (int r = 0; r < m->rowCount(); ++r) {
                    const framework::PickRow at = m->rowAt(r);
                    // Rows are added to what is already there, so a test that opens the list more
                    // than once and checks `listed` has to clear it in between.
                    listed.push_back(
                        (at.text("tradeno") + u'|' + at.text("ctmno") + u'|' + at.text("rbtime"))
                            .toStdString());
                    if (at.text("tradeno") == take)
                        row = r;
                }
                QTableView* grid = l->showgrid1->grid1();
                const auto cell = [&](int r, int column) {
                    // The row is scrolled into view first, as a click at the position of a cell
                    // outside the viewport would not reach it.
                    grid->scrollTo(m->index(r, column));
                    return grid->visualRect(m->index(r, column)).center();
                };
                switch (how) {
                case Leave::Take:
                    // Leaves only this lambda when it fails; the list is then closed by the
                    // five-second timer.
                    ASSERT_GE(row, 0) << take.toStdString() << " is listed";
                    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                                      cell(row, booking::Lookbooking::kTake));
                    break;
                case Leave::Ok:
                    click(l->okImage);
                    break;
                case Leave::Close:
                    click(l->closeImage);
                    break;
                case Leave::DoubleClickNumber:
                    // Falls back on the first row when the wanted number is not listed.
                    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {},
                                       cell(std::max(row, 0), booking::Lookbooking::kTradeno));
                    break;
                case Leave::Escape:
                    QTest::keyClick(grid, Qt::Key_Escape);
                    break;
                }
                // A double tap on the number, for one, neither takes the booking nor closes the
                // list, so the list is ended here to let the panel go on.
                if (l->isVisible())
                    l->done(QDialog::Rejected); // a way out that did not close the list
            });
        };
    }
    // The bookings in list order as number|member|start time. It also stays empty when the list
    // was never opened, which tests use to tell the two ways apart.
    std::vector<std::string> listed;
};

TEST_P(BookingCheckin, ABookingTakenBecomesTheSalesLineAndTotals)
{
    bookingList(QStringLiteral("B1"));
    open();
    form->header().setValue("ctmno", std::string("A1"));
    panelPress(6);
    EXPECT_EQ(listed, (std::vector<std::string>{"B1|A1|09:00", "B3|A1|14:00"}))
        << "the sale's member's open bookings only, not A10's, by date and start time";
    // A taken booking closes the panel, so the cashier is back at the sale.
    EXPECT_FALSE(panelOpenAfter);
    EXPECT_EQ(head("btradeno"), "B1");
    EXPECT_EQ(head("ctmno"), "A1");
    EXPECT_EQ(head("vipno"), "CARD1");
    db::View& l = form->lines();
    ASSERT_EQ(l.rowCount(), 1);
    l.moveTo(0);
    EXPECT_EQ(l.text("goodno"), "G3");
    EXPECT_EQ(decimalText(l, "pointqty", 0), "-5") << "the goods deducts points";
    EXPECT_EQ(decimalText(l, "saleprice", 0), "300");
    // The line's key equals the highest one kept in the sale's header, so the next line added gets
    // a key of its own.
    EXPECT_EQ(db::asInt(l.value("pkno")), db::asInt(form->header().value("imaxno")));
    EXPECT_EQ(box("Getkey6"), QStringLiteral("300")) << "the counter's totals follow";
    EXPECT_EQ(box("Stextbox9"), QStringLiteral("-5"));
}

// The booked line is a goods line as any other: it names the goods' points goods, so a
// sale kept per points goods credits that balance, and its cost stands from the start.
// A member numbered by the generator without a head (" 00001") keeps its blank head
// through the list's answer: the sale names that member and takes its card, so the sale
// can be checked out at once.
TEST_P(BookingCheckin, AGeneratedMemberNumberKeepsItsBlankHeadAndItsCard)
{
    db::Connection& c = *store->conn;
    c.exec("INSERT INTO ctm (ctmno, ctmname, vipno) VALUES (' 00001', '乙', 'CARD7')");
    c.exec("INSERT INTO vipcnast (vipno, ctmno, pointqty) VALUES ('CARD7', ' 00001', 10)");
    c.exec("INSERT INTO rsalc (tradeno, datadate, ctmno, goodno, brtno, chkmk) VALUES ('B7', "
           "'2024-05-21', ' 00001', 'G1', 'R1', 0)");
    // Once with no card on the sale and once with the member's card already read; both have to end
    // with the same member and card.
    for (const char* readCard : {"", "CARD7"}) {
        SCOPED_TRACE(readCard);
        bookingList(QStringLiteral("B7"));
        open();
        form->header().setValue("ctmno", std::string(" 00001"));
        form->header().setValue("vipno", std::string(readCard));
        panelPress(6);
        EXPECT_EQ(head("btradeno"), "B7");
        // A trimmed "00001" would match no member record, and the card could not be found.
        EXPECT_EQ(head("ctmno"), " 00001");
        EXPECT_EQ(head("vipno"), "CARD7");
    }
}

TEST_P(BookingCheckin, TheBookedLineCarriesItsPointsGoods)
{
    // Changed before the counter opens, so that the picked line is made from goods with both a
    // points goods and a cost.
    store->conn->exec("UPDATE goods SET pgoodno = 'PG3', cost = 120 WHERE goodno = 'G3'");
    bookingList(QStringLiteral("B1"));
    open();
    form->header().setValue("ctmno", std::string("A1"));
    panelPress(6);
    db::View& l = form->lines();
    ASSERT_EQ(l.rowCount(), 1);
    l.moveTo(0);
    EXPECT_EQ(l.text("goodno"), "G3");
    EXPECT_EQ(l.text("goodno2"), "PG3");
    EXPECT_EQ(decimalText(l, "cost", 0), "120");
    // The lines are empty before a booking is put in, so the booked line is the first.
    EXPECT_EQ(decimalText(l, "line_no", 0), "1");
}

TEST_P(BookingCheckin, WithoutAMemberEveryMembersOpenBookingIsListed)
{
    bookingList(QStringLiteral("B2"));
    open();
    panelPress(6);
    // Date comes before start time: B2 is a day earlier and leads, then B1 at 09:00 goes before B3
    // at 14:00.
    EXPECT_EQ(listed, (std::vector<std::string>{"B2|A10|09:00", "B1|A1|09:00", "B3|A1|14:00"}));
    EXPECT_EQ(head("ctmno"), "A10");
    EXPECT_EQ(head("vipno"), "") << "a member without a record has no card";
    EXPECT_EQ(box("Getkey6"), QStringLiteral("25"));
}

// No keeps the sale and the panel as they are. Yes clears the lines at once: a list then
// left without a booking taken keeps them cleared, leaves the sale's member, card and
// booking as they were, and closes the panel with the totals following the lines.
TEST_P(BookingCheckin, NoKeepsTheSaleAndAListLeftWithoutAPickKeepsTheLinesCleared)
{
    // One way of not taking a booking. `listShown` says whether the list opened at all, `lines`
    // and `total` what is left of the sale's one line at 25.
    struct Case {
        const char* name;
        int answer;
        Leave how;
        bool listShown;
        int lines;
        bool panelOpen;
        const char* total;
    };
    const std::vector<Case> cases = {
        {"answered No", core::kAnswerNo, Leave::Ok, false, 1, true, "25"},
        {"answered Yes, list closed by its OK picture", core::kAnswerYes, Leave::Ok, true, 0, false,
         "0"},
        {"answered Yes, list closed by its close picture", core::kAnswerYes, Leave::Close, true, 0,
         false, "0"},
        {"answered Yes, a double tap on a number", core::kAnswerYes, Leave::DoubleClickNumber, true,
         0, false, "0"},
        {"answered Yes, Escape", core::kAnswerYes, Leave::Escape, true, 0, false, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        listed.clear();
        bookingList(QStringLiteral("B1"), c.how);
        open();
        // Gives the sale a line, which is what makes the panel ask before it clears anything.
        touchTile(1);
        form->header().setValue("ctmno", std::string("A1"));
        // Not the member's card CARD1, so a sale touched by the unpicked booking would be noticed.
        form->header().setValue("vipno", std::string("OTHER"));
        // The answer is lined up before the press, because the question comes up while the press
        // is still running.
        messages->answer(c.answer);
        forget();
        panelPress(6);
        EXPECT_EQ(shown(), std::vector<QString>{boxText(counter::msg::clearLinesFirst)});
        EXPECT_EQ(!listed.empty(), c.listShown);
        EXPECT_EQ(panelOpenAfter, c.panelOpen);
        EXPECT_EQ(form->lines().rowCount(), c.lines);
        EXPECT_EQ(head("ctmno"), "A1");
        EXPECT_EQ(head("vipno"), "OTHER");
        EXPECT_EQ(head("btradeno"), "");
        EXPECT_EQ(box("Getkey6"), QString::fromLatin1(c.total));
    }
}

// The booking taken at the panel is checked in by the sale's save, with the sale's date
// (not the booking's), in the sale's transaction: a save that fails leaves it open.
TEST_P(BookingCheckin, TheSaveChecksTheTakenBookingInWithTheSalesDate)
{
    set(marks::sale_no_mode, "0");
    set(marks::sale_no_prefix, "A");
    db::Connection& real = *store->conn;
    real.exec("INSERT INTO vipcnast (vipno, ctmno, pointqty) VALUES ('CARD1', 'A1', 100)");
    // A second connection to the same store, wrapped so that a chosen write fails, takes the place
    // of the default one. Ownership passes on with the move; `f` remains as a plain pointer to
    // steer the failures and to serve the fixture's own queries. The card row is written before
    // the exchange, as `real` is not used after it.
    auto failing = std::make_unique<FailingConnection>(store->open());
    FailingConnection* f = failing.get();
    db::setDefaultConnection(std::move(failing));
    store->conn = f;
    bookingList(QStringLiteral("B1"));
    open();
    // The steps after the commit (receipt, drawer, change) are not this test's.
    auto& h = form->saveHooks;
    h.receipt = [] {};
    h.drawer = [] {};
    h.invoice = [] {};
    h.dispret = [](const QString&, bool) {};
    h.dispret2 = [](const QString&, bool) {};
    form->header().setValue("ctmno", std::string("A1"));
    // The header is set directly and not through the member box, so the box is filled to agree
    // with it.
    form->findChild<QLineEdit*>(QStringLiteral("Fgetkey2"))->setText(QStringLiteral("A1"));
    panelPress(6);
    ASSERT_EQ(head("btradeno"), "B1");
    const auto booking = [this] {
        return store->column("SELECT CAST(chkmk AS TEXT) || '|' || chkdate FROM rsalc WHERE "
                             "tradeno = 'B1'");
    };
    EXPECT_EQ(booking(), std::vector<std::string>{"0|"}) << "taken, still open";
    // The count starts again here, so `failAt` refers to the writes of the save and not to those
    // made while the booking was picked.
    f->writes = 0;
    f->failAt = 1;
    forget();
    EXPECT_FALSE(form->savebtn());
    EXPECT_EQ(booking(), std::vector<std::string>{"0|"}) << "a failed save leaves it open";
    EXPECT_EQ(head("btradeno"), "B1") << "the sale keeps its booking for the next try";
    // Turns the failure off; the second save runs on the same sale, which shows that nothing of it
    // was lost by the first.
    f->failAt = 0;
    ASSERT_TRUE(form->savebtn());
    // The sale is dated 2024-05-20 and the booking 2024-05-21, so the stored date tells which of
    // them was used.
    EXPECT_EQ(booking(), std::vector<std::string>{"1|2024-05-20"});
    EXPECT_EQ(store->column("SELECT btradeno FROM outp"), std::vector<std::string>{"B1"});

    // Checked in, it is no longer offered.
    listed.clear();
    bookingList(QStringLiteral("B3"));
    form->header().setValue("ctmno", std::string("A1"));
    panelPress(6);
    // Of the two open bookings of A1 at the start, only B3 remains.
    EXPECT_EQ(listed, std::vector<std::string>{"B3|A1|14:00"});
}

// The sale takes the booking member's current card (ctm.vipno) even over another card of
// the member read before; the card read stays only when the current card is blank or no
// live card of the member. Either way the checkout goes through on the card the sale shows.
TEST_P(BookingCheckin, TheSaleTakesTheMembersCurrentCardOverACardReadBefore)
{
    struct Case {
        const char* name;
        const char* currentCard; // ctm.vipno of the booking's member
        bool currentLost;        // CARD1 reported lost
        const char* card;        // the sale's card after the pick
        const char* points;      // that card's points, as the counter shows them
    };
    // CARD1 holds 100 points and CARD2 40, so the points shown at the counter tell which card the
    // sale took. CARD9 has no row among the cards at all, whereas the lost CARD1 still has one
    // with its lost mark set.
    const Case cases[] = {
        {"the member's current card is another live one", "CARD1", false, "CARD1", "100"},
        {"the member has no current card", "", false, "CARD2", "40"},
        {"the member's current card is lost", "CARD1", true, "CARD2", "40"},
        {"the member's current card is on no card record", "CARD9", false, "CARD2", "40"},
    };
    set(marks::sale_no_mode, "0");
    set(marks::sale_no_prefix, "A");
    set(marks::invoice_wizard, "0");
    set(marks::inv2_printer_on, "0");
    set(marks::inv3_printer_on, "0");
    db::Connection& c = *store->conn;
    c.exec("INSERT INTO vipcnast (vipno, ctmno, pointqty) VALUES ('CARD1', 'A1', 100), "
           "('CARD2', 'A1', 40)");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case ends with a real checkout that stores a bill, moves points and checks B1 in.
        // These statements put all of it back, so that the cases do not depend on their order.
        c.exec("UPDATE ctm SET vipno = ? WHERE ctmno = 'A1'", {std::string(k.currentCard)});
        c.exec("DELETE FROM outp");
        c.exec("DELETE FROM opitem");
        c.exec("UPDATE vipcnast SET pointqty = 100, losemark = ? WHERE vipno = 'CARD1'",
               {std::int64_t(k.currentLost ? 1 : 0)});
        c.exec("UPDATE vipcnast SET pointqty = 40 WHERE vipno = 'CARD2'");
        c.exec("UPDATE rsalc SET chkmk = 0, chkdate = '' WHERE tradeno = 'B1'");
        listed.clear();
        bookingList(QStringLiteral("B1"));
        open();
        // Keys are typed into the form below, and they need an active window to arrive.
        ASSERT_TRUE(showAndActivate(*form));
        auto& h = form->saveHooks;
        h.receipt = [] {};
        h.drawer = [] {};
        h.invoice = [] {};
        h.dispret = [](const QString&, bool) {};
        h.dispret2 = [](const QString&, bool) {};
        // Reads CARD2 the way a cashier does, so the sale already has a valid card of the member
        // when the booking is picked.
        press("sr1");
        typeInto(form->inputBox(), QStringLiteral("CARD2"));
        QTest::keyClick(form->inputBox(), Qt::Key_Return);
        ASSERT_EQ(head("vipno"), "CARD2");
        ASSERT_EQ(box("Getkey4"), QStringLiteral("甲"));

        panelPress(6);
        EXPECT_EQ(head("btradeno"), "B1");
        EXPECT_EQ(head("ctmno"), "A1");
        EXPECT_EQ(head("vipno"), k.card);
        // The box on the screen has to agree with the header, since the cashier sees only the box.
        EXPECT_EQ(box("Fgetkey3"), QString::fromLatin1(k.card));
        EXPECT_EQ(box("Getkey4"), QStringLiteral("甲"));
        EXPECT_EQ(box("Getkey19"), QString::fromLatin1(k.points)) << "the sale's card's points";

        forget();
        // Created after the panel has closed, so it serves the payment dialog of this checkout
        // only.
        ModalDriver driver;
        driver.pays = {Pay::ExactCash};
        press("Shape6");
        // No message at all: the card and the member on the sale belong together, so the checkout
        // has nothing to refuse.
        EXPECT_EQ(shown(), std::vector<QString>{});
        EXPECT_EQ(driver.payforms, 1);
        EXPECT_EQ(store->column("SELECT vipno || '|' || ctmno || '|' || btradeno FROM outp"),
                  std::vector<std::string>{std::string(k.card) + "|A1|B1"});
        // The form goes before the next round rewrites the tables it was opened on.
        form.reset();
    }
}

TEST_P(BookingCheckin, TheBookingButtonOpensTheBookingForm)
{
    booking::registerRsalcForm();
    QString opened;
    onOtherForm = [&opened](framework::Stdforms& f) {
        auto* r = qobject_cast<booking::Rsalc*>(&f);
        if (!r)
            return;
        // The title is read while the window is open; it is closed by its own close button right
        // after, and the panel continues only then.
        opened = r->windowTitle();
        QTimer::singleShot(0, r, [r] { click(r->funbar->closebtn); });
    };
    open();
    panelPress(5);
    EXPECT_EQ(opened, QStringLiteral("場地預約管理系統"));
    EXPECT_TRUE(panelOpenAfter) << "the panel stays";
    // The fixture's TearDown does not take this name out, so the test does it.
    framework::unregisterForm(QStringLiteral("rsalc"));
}

// A goods item gone from the catalogue gives a line of its code at price 0 and no points;
// the code stays as the booking stores it, a leading blank included.
TEST_P(BookingCheckin, ABookingOfGoodsNoLongerStoredGivesALineAtPriceNought)
{
    for (const char* code : {"GONE", " GONE"}) {
        SCOPED_TRACE(std::string("'") + code + "'");
        // Neither code has a goods record. The second differs from the first only by its leading
        // blank, so a trimmed code would show in the line.
        store->conn->exec("UPDATE rsalc SET goodno = ? WHERE tradeno = 'B3'",
                          {db::Value{std::string(code)}});
        bookingList(QStringLiteral("B3"));
        open();
        form->header().setValue("ctmno", std::string("A1"));
        panelPress(6);
        db::View& l = form->lines();
        ASSERT_EQ(l.rowCount(), 1);
        l.moveTo(0);
        EXPECT_EQ(l.text("goodno"), code);
        EXPECT_EQ(decimalText(l, "saleprice", 0), "0");
        EXPECT_EQ(decimalText(l, "pointqty", 0), "0");
        EXPECT_EQ(head("btradeno"), "B3");
    }
}

// With no open booking the panel says so and closes; lines the cashier agreed to clear
// stay cleared and the totals follow.
TEST_P(BookingCheckin, NoOpenBookingSaysSoAndClosesThePanel)
{
    store->conn->exec("UPDATE rsalc SET chkmk = 1");
    for (const bool withLine : {false, true}) {
        SCOPED_TRACE(withLine ? "a line cleared first" : "no lines");
        // The list is not expected to open. If it did, the driver would find no row to take and
        // fail the test.
        bookingList({});
        open();
        std::vector<QString> expected;
        // With a line on the sale the question about clearing comes first and the message about
        // bookings second; without one, only the message is shown.
        if (withLine) {
            touchTile(1);
            ASSERT_EQ(box("Getkey6"), QStringLiteral("25"));
            messages->answer(core::kAnswerYes);
            expected.push_back(boxText(counter::msg::clearLinesFirst));
        }
        expected.push_back(boxText(counter::msg::noOpenBooking));
        forget();
        panelPress(6);
        EXPECT_EQ(shown(), expected);
        EXPECT_FALSE(panelOpenAfter);
        EXPECT_EQ(form->lines().rowCount(), 0);
        // A total of 25 left over from the cleared line would show that the counter was not
        // recalculated.
        EXPECT_EQ(box("Getkey6"), QStringLiteral("0"));
    }
}

// --------------------------------------------------------------------------- exits

TEST_P(DailyPanel, ThePointsDeskEndKeyEndsTheCounterAndTheDoorMonitorThePanel)
{
    set(marks::point_counter_wizard, "1");
    set(marks::access_wizard, "1");
    addGoods({.goodno = "G1", .goodname = "可樂", .listprice = "25"});
    addPage("P1", "0001", "頁", {"G1"});
    // The door monitor goes back to the counter when it closes.
    set(marks::gate_back_to_counter, "1");
    points::registerPointsForms();
    booking::registerBookingForms();
    const RecordedForm desk(QStringLiteral("counter"));
    const RecordedForm monitor(QStringLiteral("inmonitor"));
    // The program's own points desk and door monitor, each left by its end key.
    onOtherForm = [](framework::Stdforms& f) {
        // Each form is ended through its own key, found by the form's type, because the panel acts
        // on how the form ended. The reject afterwards only catches a form that is still open.
        QTimer::singleShot(0, &f, [&f] {
            if (auto* d = dynamic_cast<points::Counter*>(&f))
                click(d->quitButton);
            else if (auto* m = dynamic_cast<booking::Inmonitor*>(&f))
                click(m->closeImage);
            if (f.isVisible())
                f.reject();
        });
    };

    open();
    // A line on the sale makes the difference visible: it survives the door monitor and is
    // discarded by the points desk.
    touchTile(1);
    // The door monitor has to come first, since the points desk ends the counter that both are
    // opened from.
    panelPress(8); // the door monitor
    EXPECT_FALSE(panelOpenAfter);
    EXPECT_NE(form->QDialog::result(), int(QDialog::Accepted)) << "the counter goes on";
    EXPECT_EQ(form->lines().rowCount(), 1);
    // The counter is back at its full layout size after the monitor has closed.
    EXPECT_EQ(form->size(), form->layout().size);

    EXPECT_EQ(monitor.calls.size(), 1);

    panelPress(7); // the points desk's end key
    EXPECT_EQ(desk.calls.size(), 1);
    EXPECT_FALSE(panelOpenAfter);
    EXPECT_EQ(form->QDialog::result(), int(QDialog::Accepted))
        << "the counter closes as by its exit key";
    EXPECT_EQ(form->lines().rowCount(), 0) << "its open sale discarded";
}

TEST_P(DailyPanel, TheCourseAndInstalmentButtonsNeedACardAndAMember)
{
    set(marks::schedule_wizard, "1");
    set(marks::installment_wizard, "1");
    // For M1 there are two unpaid instalments, stored with the later one first, and one already
    // paid; P2 belongs to another member. Only P1's months 01 and 02 may come out, in that order.
    store->conn->exec("INSERT INTO instpitem (tradeno, tradedate, month, ctmno, paymark, amount) "
                      "VALUES ('P1', '2024-06-01', '02', 'M1', 0, 10), ('P1', '2024-05-01', "
                      "'01', 'M1', 0, 10), ('P1', '2024-04-01', '00', 'M1', 1, 10), "
                      "('P2', '2024-04-01', '01', 'M2', 0, 10)");
    courses::registerCoursesForms();
    instalments::registerInstalmentForms();
    std::vector<std::string> instalments;
    QString card;
    std::vector<QString> opened;
    const RecordedForm courseForm(QStringLiteral("csfront"));
    const RecordedForm instalmentForm(QStringLiteral("lookoutinstpay"));
    // The program's own windows: what they were opened with is read while they are open,
    // then each is left by Escape.
    onOtherForm = [&](framework::Stdforms& f) {
        opened.push_back(f.formName());
        // The work table is read while the window is up, through the name recorded with the call.
        if (f.formName() == u"lookoutinstpay" && !instalmentForm.calls.isEmpty())
            instalments = rowsOf(instalmentForm.calls.back(), "tradeno, month, paymark1");
        QTimer::singleShot(0, &f, [&f] {
            QTest::keyClick(&f, Qt::Key_Escape);
            if (f.isVisible())
                f.reject();
        });
    };
    open();
    forget();
    // Nothing is on the sale yet: the course button misses a card and the instalment button a
    // member, so each gives its message and opens no window.
    panelPress(10);
    panelPress(11);
    EXPECT_EQ(shown(), (std::vector<QString>{boxText(counter::msg::noCardOnSale),
                                             boxText(counter::msg::noMemberOnSale)}));
    form->header().setValue("ctmno", std::string("M1"));
    form->header().setValue("vipno", std::string("C7"));
    panelPress(10);
    panelPress(11);
    ASSERT_EQ(courseForm.calls.size(), 1);
    card = courseForm.calls.back().value(0).toString();
    EXPECT_EQ(card, QStringLiteral("C7"));
    EXPECT_EQ(instalments, (std::vector<std::string>{"P1|01|", "P1|02|"}));
    // Two windows for four presses, so the first two presses opened none.
    EXPECT_EQ(opened,
              (std::vector<QString>{QStringLiteral("csfront"), QStringLiteral("lookoutinstpay")}));
    // The handler holds references to this test's locals and must not outlast them.
    onOtherForm = {};
}

// The panel's own screens are built: the history button opens the real history window,
// never the not-yet-open screen, and the panel stays open for the next button.
TEST_P(DailyPanel, TheHistoryButtonOpensTheBuiltWindowAndThePanelStays)
{
    for (const core::MarkPos at :
         {marks::booking_wizard, marks::access_wizard, marks::prepaid_wizard,
          marks::schedule_wizard, marks::installment_wizard})
        core::setMark(at, QStringLiteral("1"));
    store->conn->exec("INSERT INTO rsalc (tradeno, datadate, ctmno, goodno, chkmk) VALUES ('B1', "
                      "'2024-05-21', 'C1', 'G1', 0)");
    QString missing;
    // Takes the place of the observer from SetUp, because this test has to tell a built window
    // from the not-yet-open screen. The panel is driven in the same way as there; a built window
    // is simply closed, and TearDown removes this observer like the other.
    framework::setOpenObserver([this, &missing](framework::Stdforms& f) {
        QTimer::singleShot(5000, &f, [&f] { f.reject(); });
        if (f.formName() == u"dateopt") {
            QTimer::singleShot(0, &f, [this, &f] {
                auto& d = static_cast<Dateopt&>(f);
                panelDrive(d);
                panelOpenAfter = d.isVisible();
                if (d.isVisible())
                    click(d.button(2));
            });
            return;
        }
        if (!qobject_cast<framework::NotYetAvailable*>(&f)) {
            QTimer::singleShot(0, &f, [&f] { f.reject(); });
            return;
        }
        // Stays empty unless the placeholder screen was opened, in which case it names the form
        // asked for. The screen is then left by its back button so that the test can report it.
        missing = f.formName();
        QTimer::singleShot(0, &f, [&f] {
            QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("cmdBack")), Qt::LeftButton);
        });
    });
    reports::registerReportsForms();
    RecordedForm history(QStringLiteral("ctmhis2"));
    // Button number and the form name it has to open.
    const std::pair<int, const char*> cases[] = {
        {1, "ctmhis2"},
    };
    open();
    form->header().setValue("vipno", std::string("V1"));
    form->header().setValue("ctmno", std::string("C1"));
    for (const auto& [button, name] : cases) {
        SCOPED_TRACE(name);
        missing.clear();
        forget();
        panelPress(button);
        EXPECT_EQ(missing, QString()) << name << " opened the not-yet-open screen";
        // The form was asked for by its expected name exactly once, so an empty `missing` cannot
        // come from a button that did nothing.
        EXPECT_EQ(history.calls.size(), 1);
        EXPECT_TRUE(panelOpenAfter);
        EXPECT_TRUE(shown().empty());
    }
}

TEST_P(DailyPanel, Screenshots)
{
    if (framework::shotsFolder().isEmpty())
        GTEST_SKIP() << "no screenshot run";
    set(marks::booking_wizard, "1");
    set(marks::point_counter_wizard, "1");
    set(marks::schedule_wizard, "1");
    open();
    Dateopt d(form.get());
    ASSERT_TRUE(showAndActivate(d));
    framework::takeShot(&d, QStringLiteral("dateopt"));
}

// The panel's own tests run on SQLite only. Those of BookingCheckin, which store and read bookings
// and sales, run on both engines; a derived suite needs its own instantiation and does not repeat
// the tests of its base.
INSTANTIATE_TEST_SUITE_P(Sqlite, DailyPanel, ::testing::Values(db::Engine::Sqlite), engineName);
MEMBERPOS_BOTH_ENGINES(BookingCheckin);

} // namespace
} // namespace memberpos::test
