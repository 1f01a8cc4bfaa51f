/*
 * Drives the year list through clicks and keys, first as the calendar opens it and then on its own
 * over a hand-made work table. In the first setting a choice or a cancel travels back through the
 * list's answer into the calendar's shown year. The open hook must be in place before the year box
 * is clicked, because the list's whole life falls inside that click. In the second, paging moves
 * the current row and must leave the answer empty.
 */
#include "framework/layouts.h"
#include "framework/screenshots.h"
#include "input/calendar.h"
#include "input/input_fixture.h"
#include "input/yearpicker.h"

#include <QLineEdit>
#include <QPushButton>

namespace memberpos::test {
namespace {

using input::Yearpicker;

class YearpickerTest : public InputTest {
protected:
    static QWidget* part(Yearpicker& list, const char* name)
    {
        return list.findChild<QWidget*>(QLatin1String(name));
    }
};

TEST_F(YearpickerTest, ControlsChooseOrCancelForTheCalendar)
{
    const int last = QDate::currentDate().year() + 100;
    struct Case {
        const char* what;
        std::function<void(Yearpicker&)> act;
        int shownYear; // the calendar's year afterwards
    } cases[] = {
        {"tap", [](Yearpicker& l) { tapRow(l.grid1(), 5); }, 1905},
        {"enter",
         [](Yearpicker& l) {
             // Row n stands for the year 1900 + n, so row 10 gives 1910 just as the tap on row 5
             // gives 1905.
             l.grid1()->setCurrentCell(10, 0);
             QTest::keyClick(l.grid1(), Qt::Key_Return);
         },
         1910},
        {"last then OK picture",
         [](Yearpicker& l) {
             click(part(l, "Image6"));
             click(part(l, "Image4"));
         },
         last},
        {"first then grid OK",
         [](Yearpicker& l) {
             click(part(l, "Image5"));
             click(l.command1());
         },
         1900},
        {"cancel picture", [](Yearpicker& l) { click(part(l, "Image3")); }, 2024},
        {"grid cancel", [](Yearpicker& l) { click(l.command2()); }, 2024},
    };
    db::TableSet& caller = openStore();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        core::setMark(core::marks::date_type, QStringLiteral("1"));
        input::Calendar cal(nullptr, {QVariant(QDate(2024, 8, 8))});
        cal.setWorkAreas(caller);
        cal.show();
        // Stays -1 if the hook never runs and becomes -2 if the action leaves the list open; no
        // case expects either value.
        int answered = -1;
        onOpen(QStringLiteral("lookyear"), [&](framework::Stdforms& f) {
            auto& list = static_cast<Yearpicker&>(f);
            c.act(list);
            answered = list.isVisible() ? -2 : list.lnYearno();
        });
        click(cal.yearBox());
        // A cancel answers 0 while the calendar keeps its 2024, so 2024 in the table doubles as
        // the sign of a cancel.
        EXPECT_EQ(answered, c.shownYear == 2024 ? 0 : c.shownYear);
        EXPECT_EQ(cal.shownYear(), c.shownYear);
        EXPECT_EQ(cal.shownMonth(), 8);
    }
}

TEST_F(YearpickerTest, PagesMoveTheCurrentRowWithoutChoosing)
{
    db::TableSet& caller = openStore();
    input::WorkTableRows rows{"yearno N(5,0)", {}, db::Decimal(2000)};
    for (int y = 1900; y <= 2125; ++y)
        rows.values.emplace_back(db::Decimal(y));
    input::withWorkTable(caller, rows, [&] {
        Yearpicker list(&caller);
        list.show();
        // The list starts on the table's current row and paints no row as current.
        ASSERT_EQ(list.rows().value(list.currentRow()), QStringLiteral("2000"));
        EXPECT_EQ(list.grid1()->selectionMode(), QAbstractItemView::NoSelection);
        const int start = list.currentRow();
        click(part(list, "Image2"));
        const int down = list.currentRow();
        // More than one row further, which tells a page from a single step.
        EXPECT_GT(down, start + 1);
        click(part(list, "Image1"));
        EXPECT_LT(list.currentRow(), down);
        EXPECT_TRUE(list.isVisible());
        EXPECT_TRUE(list.pkeyvalue.isEmpty());
        takeShots(&list, QStringLiteral("lookyear"), [&](int w, int h) { list.applyLayout(w, h); });
    });
}

} // namespace
} // namespace memberpos::test
