/*
 * Clicks through the calendar form and checks which month it shows, which cells carry the selected
 * and today marks, and which date it answers. The fixture sets the date type mark, opens a
 * calendar on a date and finds cells by their text or look, so a test can name a day instead of a
 * cell number. The business date and the marks are global state, so a test that depends on them
 * sets them before the calendar opens. Where a second form is opened, its handler is registered
 * before the click or call that opens it.
 */
#include "core/tempfile.h"
#include "framework/layouts.h"
#include "framework/screenshots.h"
#include "input/calendar.h"
#include "input/input_fixture.h"
#include "input/touchwidgets.h"
#include "input/yearpicker.h"
#include "platform/db/createdbf.h"

#include <QLineEdit>
#include <QPushButton>

namespace memberpos::test {
namespace {

using input::Calendar;
using Look = Calendar::Look;

class CalendarTest : public InputTest {
protected:
    // Leaving dateType out gives '1', under which the year box shows 2024 as 2024; '0' shows it as
    // 113. The calendar is shown without a modal run, so the test goes on at once and clicks it
    // itself.
    std::unique_ptr<Calendar> open(const QDate& date, char dateType = '1')
    {
        core::setMark(core::marks::date_type, QString(QChar(dateType)));
        auto cal = std::make_unique<Calendar>(nullptr, QVariantList{QVariant(date)});
        cal->show();
        return cal;
    }
    static void press(Calendar& cal, const char* name)
    {
        click(cal.findChild<QWidget*>(QLatin1String(name)));
    }
    // The cells holding a day number, first and last.
    static std::pair<int, int> filledCells(const Calendar& cal)
    {
        // Cells count from 1, so 0 is free to mean that no cell holds text; July 2023 gives {7,
        // 37}.
        int first = 0, last = 0;
        for (int n = 1; n <= Calendar::kCells; ++n) {
            if (!cal.cellText(n).isEmpty()) {
                if (!first)
                    first = n;
                last = n;
            }
        }
        return {first, last};
    }
    // 0 means that no cell is selected, as in a month that lacks the selected date.
    static int selectedCell(const Calendar& cal)
    {
        for (int n = 1; n <= Calendar::kCells; ++n)
            if (cal.cellLook(n) == Look::Selected)
                return n;
        return 0;
    }
    // The whole text has to match, so day 3 finds "3" and not "13". A day the shown month lacks,
    // such as 30 in February, gives 0.
    static int cellOfDay(const Calendar& cal, int day)
    {
        for (int n = 1; n <= Calendar::kCells; ++n)
            if (cal.cellText(n) == QString::number(day))
                return n;
        return 0;
    }
};

TEST_F(CalendarTest, BlankDateOpensOnTheBusinessDateAndCancelKeepsItBlank)
{
    // The business date chosen at login, not the clock's date, is the calendar's today,
    // and it is still the business date once the calendar has opened.
    const QDate business(2001, 1, 10);
    core::globals()._xtoday = business;
    auto cal = open(QDate());
    EXPECT_EQ(core::globals()._xtoday, business);
    EXPECT_EQ(cal->shownYear(), 2001);
    EXPECT_EQ(cal->shownMonth(), 1);
    // 1 January 2001 is a Monday, so the 10th sits in cell 11 and pobjname must be Container11.
    const int cell = cellOfDay(*cal, 10);
    EXPECT_EQ(cal->cellLook(cell), Look::Selected);
    EXPECT_EQ(cal->pobjname, QStringLiteral("Container%1").arg(cell));

    // Image3 cancels. The marked business date was only a proposal, so a calendar opened blank
    // answers blank; Scmdbtn5 below accepts the proposal without a tap.
    press(*cal, "Image3");
    EXPECT_FALSE(cal->isVisible());
    EXPECT_TRUE(cal->result().isEmpty());
    EXPECT_FALSE(cal->resultDate().isValid());

    auto again = open(QDate());
    press(*again, "Scmdbtn5");
    EXPECT_EQ(again->resultDate(), business);

    // Another date of that month: the business date's cell carries the today mark.
    auto other = open(QDate(2001, 1, 20));
    EXPECT_EQ(other->cellLook(cellOfDay(*other, 10)), Look::Today);
    EXPECT_EQ(other->cellLook(cellOfDay(*other, 20)), Look::Selected);
    EXPECT_EQ(core::globals()._xtoday, business);
}

TEST_F(CalendarTest, DatePassedInIsAnsweredByOkWithoutTapAndByCancel)
{
    // Scmdbtn5 and Image4 confirm and Image3 cancels. With a valid starting date and no tap all
    // three answer the same, so resultDate alone does not tell a cancel from an OK.
    for (const char* button : {"Scmdbtn5", "Image4", "Image3"}) {
        SCOPED_TRACE(button);
        auto cal = open(QDate(2024, 3, 15));
        EXPECT_EQ(cal->shownMonth(), 3);
        EXPECT_EQ(cal->cellLook(cellOfDay(*cal, 15)), Look::Selected);
        press(*cal, button);
        EXPECT_EQ(cal->resultDate(), QDate(2024, 3, 15));
    }
}

TEST_F(CalendarTest, MonthsFillTheCellsOfTheirWeekdays)
{
    // The first cell is the weekday of the 1st, counted from Sunday as 1, and the last is first +
    // days - 1: 7 + 31 - 1 = 37 for July 2023, 5 + 29 - 1 = 33 for February 2024.
    struct Case {
        QDate date;
        int first, last;
    } cases[] = {
        {QDate(2023, 7, 10), 7, 37}, // 1st on a Saturday, 31 days: the last cell ever used
        {QDate(2026, 2, 10), 1, 28}, // 1st on a Sunday, 28 days
        {QDate(2024, 2, 10), 5, 33}, // leap February from a Thursday
        {QDate(2024, 9, 10), 1, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        auto cal = open(c.date);
        EXPECT_EQ(filledCells(*cal), std::make_pair(c.first, c.last));
        EXPECT_EQ(cal->cellText(c.first), QStringLiteral("1"));
        EXPECT_EQ(cal->cellText(c.last), QString::number(c.date.daysInMonth()));
        for (int n = c.last + 1; n <= Calendar::kCells; ++n)
            EXPECT_TRUE(cal->cellText(n).isEmpty()) << n;
    }
}

// Cell 42 serves as the empty cell, since no month reaches past cell 37.
TEST_F(CalendarTest, TapsSelectOnlyDaysAndMoveTheMark)
{
    const QDate today = QDate::currentDate();
    core::globals()._xtoday = today;
    auto cal = open(today);
    const int todayCell = cellOfDay(*cal, today.day());
    // Days 20 and 21 exist in every month, and the choice keeps the second day different from
    // today.
    const int other = cellOfDay(*cal, today.day() == 20 ? 21 : 20);

    // An empty cell and the selected cell change nothing.
    click(cal->cell(42)->shape());
    click(cal->cell(todayCell)->shape());
    EXPECT_EQ(selectedCell(*cal), todayCell);
    EXPECT_EQ(cal->selectedDate(), today);

    // Another day takes the mark; today goes back to its own mark.
    click(cal->cell(other)->shape());
    EXPECT_EQ(cal->cellLook(other), Look::Selected);
    EXPECT_EQ(cal->cellLook(todayCell), Look::Today);
    EXPECT_EQ(cal->pobjname, QStringLiteral("Container%1").arg(other));
    // A double tap is only a tap: the form stays open.
    QTest::mouseDClick(cal->cell(todayCell)->shape(), Qt::LeftButton);
    EXPECT_TRUE(cal->isVisible());
}

// The selection is a date and not a cell: 20 May 2024 is in cell 23, but in June that cell shows
// the 17th and must not carry the mark.
TEST_F(CalendarTest, SelectionStaysWithItsMonthWhileMoving)
{
    auto cal = open(QDate(2024, 5, 3));
    const int c20 = cellOfDay(*cal, 20);
    click(cal->cell(c20)->shape());
    EXPECT_EQ(cal->cellLook(cellOfDay(*cal, 3)), Look::Plain);

    press(*cal, "Scmdbtn7");
    EXPECT_EQ(cal->shownMonth(), 6);
    EXPECT_EQ(selectedCell(*cal), 0);
    press(*cal, "Image1");
    EXPECT_EQ(cal->shownMonth(), 5);
    EXPECT_EQ(cal->cellLook(c20), Look::Selected);

    // OK is pressed while June is shown, yet the answer is the day tapped in May.
    press(*cal, "Image2");
    press(*cal, "Scmdbtn5");
    EXPECT_EQ(cal->resultDate(), QDate(2024, 5, 20));
}

TEST_F(CalendarTest, ArrowsMoveByMonthAndYearAcrossYearEnds)
{
    // Scmdbtn7 and Image2 go a month on, Scmdbtn6 and Image1 a month back, Image5 a year back and
    // Image6 a year on.
    struct Case {
        QDate from;
        const char* control;
        int year, month;
    } cases[] = {
        {QDate(2024, 12, 5), "Scmdbtn7", 2025, 1}, {QDate(2024, 12, 5), "Image2", 2025, 1},
        {QDate(2025, 1, 5), "Scmdbtn6", 2024, 12}, {QDate(2025, 1, 5), "Image1", 2024, 12},
        {QDate(2024, 2, 29), "Image5", 2023, 2},   {QDate(2024, 2, 29), "Image6", 2025, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        auto cal = open(c.from);
        press(*cal, c.control);
        EXPECT_EQ(cal->shownYear(), c.year);
        EXPECT_EQ(cal->shownMonth(), c.month);
        EXPECT_EQ(cal->monthBox()->text(), QString::number(c.month));
        // The selected date stays even where the shown month has no such day: 29 February 2024 is
        // still selected while February 2023 is shown.
        EXPECT_EQ(cal->selectedDate(), c.from);
    }
}

TEST_F(CalendarTest, YearBoxShowsTheEraOfTheDateType)
{
    // Type '0' shows the year less 1911, so 2024 gives 113, 1911 gives 0 and 1900 gives -11. Types
    // '1', '2' and '3' show the year unchanged.
    struct Case {
        char dateType;
        QDate date;
        const char* shown;
    } cases[] = {
        {'0', QDate(2024, 6, 1), "113"},  {'0', QDate(1911, 6, 1), "0"},
        {'0', QDate(1900, 6, 1), "-11"},  {'1', QDate(2024, 6, 1), "2024"},
        {'2', QDate(2024, 6, 1), "2024"}, {'3', QDate(1900, 6, 1), "1900"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        auto cal = open(c.date, c.dateType);
        EXPECT_EQ(cal->yearBox()->text(), QString::fromLatin1(c.shown));
    }
    // One month back from January of year 1 shows December of year 0.
    auto cal = open(QDate(1912, 1, 10), '0');
    EXPECT_EQ(cal->yearBox()->text(), QStringLiteral("1"));
    press(*cal, "Scmdbtn6");
    EXPECT_EQ(cal->yearBox()->text(), QStringLiteral("0"));
    EXPECT_EQ(cal->monthBox()->text(), QStringLiteral("12"));
    EXPECT_EQ(cal->shownYear(), 1911);
}

TEST_F(CalendarTest, ArrowPicturesShowTheirPressedLookWhilePressed)
{
    auto cal = open(QDate(2024, 6, 1));
    auto* left = cal->findChild<input::PictureButton*>(QStringLiteral("Image5"));
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->shownPicture(), QStringLiteral("left.png"));
    QTest::mousePress(left, Qt::LeftButton);
    EXPECT_EQ(left->shownPicture(), QStringLiteral("left2.png"));
    QTest::mouseRelease(left, Qt::LeftButton);
    // A simulated release does not move the pointer off the button, so the Leave event is sent by
    // hand before the normal picture is expected.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(left, &leave);
    EXPECT_EQ(left->shownPicture(), QStringLiteral("left.png"));
}

// Row 0 is 1900, so 2030 is row 130, and the year box then shows 2030 - 1911 = 119. Choosing a
// year moves the view only: the month stays July and the selected date stays in 2024.
TEST_F(CalendarTest, YearListShowsTheSameMonthOfTheChosenYear)
{
    db::TableSet& caller = openStore();
    // The calling form has a table of its own selected.
    const QString own = core::tempfile(QStringLiteral("F"));
    db::createdbf(caller, own.toStdString(), {"tradeno C(10)"});
    ASSERT_TRUE(caller.select(db::aliasOf(own.toStdString())));
    const std::string ownAlias = caller.selectedAlias();

    auto cal = open(QDate(2024, 7, 9), '0');
    cal->setWorkAreas(caller);
    QStringList listed;
    // -2 is neither a row nor the -1 of a list without a current row, so a value left unset cannot
    // pass for an answer.
    int startRow = -2;
    std::string workAlias;
    onOpen(QStringLiteral("lookyear"), [&](framework::Stdforms& f) {
        auto& list = static_cast<input::Yearpicker&>(f);
        listed = list.rows();
        startRow = list.currentRow();
        workAlias = caller.selectedAlias();
        tapRow(list.grid1(), int(listed.indexOf(QStringLiteral("2030"))));
    });
    click(cal->yearBox());

    const int last = QDate::currentDate().year() + 100;
    // Asserted rather than expected, because first() and last() below need a list that is not
    // empty.
    ASSERT_EQ(listed.size(), last - 1900 + 1);
    EXPECT_EQ(listed.first(), QStringLiteral("1900"));
    EXPECT_EQ(listed.last(), QString::number(last));
    EXPECT_EQ(listed.value(startRow), QStringLiteral("2024"));
    EXPECT_EQ(cal->shownYear(), 2030);
    EXPECT_EQ(cal->shownMonth(), 7);
    EXPECT_EQ(cal->yearBox()->text(), QStringLiteral("119"));
    EXPECT_EQ(cal->selectedDate(), QDate(2024, 7, 9));

    // The work table is gone and the caller's table is selected again.
    EXPECT_NE(workAlias, ownAlias);
    EXPECT_EQ(caller.selectedAlias(), ownAlias);
    EXPECT_FALSE(caller.isOpen(workAlias));
    // A closed alias is not enough: looking the name up must fail too, which shows that the work
    // table itself is gone.
    EXPECT_THROW(db::resolveTable(caller.connection(), workAlias), db::DbError);
}

// The caller has no table selected before the list opens, so none may be selected afterwards.
// command2 closes the list without a choice.
TEST_F(CalendarTest, CancelledYearListChangesNothingAndLeavesAnEmptyAreaEmpty)
{
    db::TableSet& caller = openStore();
    auto cal = open(QDate(2024, 7, 9));
    cal->setWorkAreas(caller);
    onOpen(QStringLiteral("lookyear"),
           [](framework::Stdforms& f) { click(static_cast<input::Yearpicker&>(f).command2()); });
    click(cal->yearBox());
    EXPECT_EQ(cal->shownYear(), 2024);
    EXPECT_EQ(cal->shownMonth(), 7);
    EXPECT_EQ(caller.selected(), nullptr);
}

// 1850 lies before the first row, so the list has no current row. Tapping row 0 then gives 1900,
// and March is kept from the opening date.
TEST_F(CalendarTest, YearOutsideTheListOpensItOnNoRow)
{
    db::TableSet& caller = openStore();
    auto cal = open(QDate(1850, 3, 1));
    cal->setWorkAreas(caller);
    int startRow = 0;
    onOpen(QStringLiteral("lookyear"), [&](framework::Stdforms& f) {
        auto& list = static_cast<input::Yearpicker&>(f);
        startRow = list.currentRow();
        tapRow(list.grid1(), 0);
    });
    click(cal->yearBox());
    EXPECT_EQ(startRow, -1);
    EXPECT_EQ(cal->shownYear(), 1900);
    EXPECT_EQ(cal->shownMonth(), 3);
}

TEST_F(CalendarTest, DateFieldsPickThroughTheRegistry)
{
    core::setMark(core::marks::date_type, QStringLiteral("1"));
    onOpen(QStringLiteral("calendar"), [](framework::Stdforms& f) {
        auto& cal = static_cast<Calendar&>(f);
        click(cal.cell(cellOfDay(cal, 25))->shape());
        click(cal.findChild<QWidget*>(QStringLiteral("Image4")));
    });
    EXPECT_EQ(input::pickDate(QDate(2024, 12, 1)), QDate(2024, 12, 25));
    onOpen(QStringLiteral("calendar"),
           [](framework::Stdforms& f) { click(f.findChild<QWidget*>(QStringLiteral("Image3"))); });
    EXPECT_EQ(input::pickDate(QDate(2024, 12, 1)), QDate(2024, 12, 1));
    EXPECT_FALSE(input::pickDate(QDate()).isValid());
}

TEST_F(CalendarTest, Screenshots)
{
    for (const char* english : {"0", "!"}) {
        core::setMark(core::marks::english_ui, QString::fromLatin1(english));
        auto cal = open(QDate(2025, 3, 12), '0');
        click(cal->cell(cellOfDay(*cal, 20))->shape());
        for (const framework::TouchLayout& l : framework::kTouchLayouts) {
            cal->applyLayout(l.width, l.height);
            framework::takeShot(cal.get(),
                                QStringLiteral("calendar%1-%2")
                                    .arg(QString::fromLatin1(english[0] == '!' ? "-en" : ""))
                                    .arg(l.width));
        }
    }
    // The mark outlives the calendars of this test, so it goes back to the value of the first
    // round.
    core::setMark(core::marks::english_ui, QStringLiteral("0"));
}

} // namespace
} // namespace memberpos::test
