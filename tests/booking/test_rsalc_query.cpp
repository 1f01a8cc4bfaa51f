// Finding bookings on both engines: the query form by its inputs (the defaults, a first
// date after the second, a member or goods code that takes every code beginning with it,
// a number that wins, one hit handed over at once, several through the result list and
// its cancels), the booking form moving to what the query found, the booking picker from a
// start number with its controls, and the screenshots of the four windows.
#include "rsalc_fixture.h"

#include "booking/rsalc_form.h"
#include "booking/rsalc_pickers.h"
#include "core/tempfile.h"
#include "framework/lookupfields.h"
#include "framework/screenshots.h"
#include "framework/stextbox.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "platform/db/dialect.h"
#include "platform/db/session.h"
#include "support/picker_driver.h"

using namespace memberpos;
using namespace memberpos::test;
using booking::Rsalcsfmt;

namespace {

// Five bookings over four days serve all the tests here. A1 begins A10 and G1 begins G10, so a
// search by beginning and one by equality give different lists. R00005 has the earliest date, so
// the expected lists also show that the order is by number and not by date.
class RsalcQuery : public BookingTest {
protected:
    void SetUp() override
    {
        BookingTest::SetUp();
        if (IsSkipped())
            return;
        addBooking("R00001", "2024-05-20", "A1", "G1", "", "");
        addBooking("R00002", "2024-05-20", "A10", kLongGoods, "", "");
        addBooking("R00003", "2024-05-21", "A1", kLongGoods, "", "");
        addBooking("R00005", "2024-05-19", "A10", "G1", "", "");
        addGoods(*store->conn, {.goodno = "G10", .goodname = "桌球室"});
        addBooking("R00004", "2024-05-22", "A1", "G10", "", "");
    }
    // A failed activation is recorded without stopping, because the ASSERT macros cannot be used
    // in a function that returns a value; the caller gets the form either way.
    std::unique_ptr<Rsalcsfmt> open()
    {
        auto f = std::make_unique<Rsalcsfmt>(nullptr, QVariantList{});
        EXPECT_TRUE(showAndActivate(*f));
        return f;
    }
    // The result list picks its row `pick` (-1: its cancel image; -2: its own cancel).
    void resultList(int pick)
    {
        // Clearing here, and not in the driver, lets a query that opens no list leave this empty
        // instead of holding the rows of the previous case.
        listed.clear();
        // Assigning replaces the driver of the previous case. pick is captured by value, since the
        // driver runs later, when the query opens the list.
        drivers[QStringLiteral("lookrsalc")] = [this, pick](framework::Stdforms& s) {
            auto& p = static_cast<framework::Pickerform&>(s);
            framework::ViewRowsModel* m = p.showgrid1()->model();
            // The rows are read before pickerAct ends the list. The cancel codes are negative, so
            // max below turns them into row 0.
            for (int r = 0; r < m->rowCount(); ++r)
                listed.push_back(m->rowAt(r).text("tradeno").toStdString());
            pickerAct(p,
                      pick == -1   ? PickAct::CancelImage
                      : pick == -2 ? PickAct::CancelButton
                                   : PickAct::DoubleClickCell,
                      std::max(pick, 0), 0);
        };
    }
    Strings listed;
};

TEST_P(RsalcQuery, ConditionsOfTheQuery)
{
    // An empty from or to keeps the form's default date, and an empty answer means that the form
    // closes with nothing chosen.
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        const char* member;
        const char* goods;
        Strings listed; // what the result list showed (none: it did not open)
        const char* answer;
    };
    // Worked from the rows of SetUp: A1 from 05-19 to 05-21 gives four numbers, because R00004
    // lies on 05-22. Goods G1 up to 05-22 gives R00001, R00004 with its G10, and R00005, but not
    // the two with the long code. On 05-21 alone there is just R00003, so the list stays shut
    // while the answer is filled.
    const Case cases[] = {
        {"the defaults: the bookings of the business date",
         "",
         "",
         "",
         "",
         {"R00001", "R00002"},
         "R00001"},
        {"a first date after the second", "2024-05-21", "2024-05-20", "", "", {}, ""},
        {"A1 takes A10's too",
         "2024-05-19",
         "2024-05-21",
         "A1",
         "",
         {"R00001", "R00002", "R00003", "R00005"},
         "R00001"},
        {"A10 alone", "2024-05-19", "2024-05-21", "A10", "", {"R00002", "R00005"}, "R00002"},
        {"goods G1 takes G10's too",
         "2024-05-19",
         "2024-05-22",
         "",
         "G1",
         {"R00001", "R00004", "R00005"},
         "R00001"},
        {"a goods code of twenty characters",
         "2024-05-19",
         "2024-05-22",
         "",
         kLongGoods,
         {"R00002", "R00003"},
         "R00002"},
        {"exactly one hit is handed over at once",
         "2024-05-21",
         "2024-05-21",
         "",
         "",
         {},
         "R00003"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resultList(0);
        auto f = open();
        // Checked before anything is typed, as the cases with empty dates rely on both bounds
        // being this day.
        EXPECT_EQ(f->fromDate->text(), QStringLiteral("2024-05-20"));
        EXPECT_EQ(f->toDate->text(), QStringLiteral("2024-05-20"));
        if (*c.from)
            typeInto(f->fromDate, QString::fromLatin1(c.from));
        if (*c.to)
            typeInto(f->toDate, QString::fromLatin1(c.to));
        typeInto(f->ctmno->text1(), QString::fromLatin1(c.member));
        typeInto(f->goodno->text1(), QString::fromLatin1(c.goods));
        click(f->okImage);
        // The form closes for a reversed range too, with an empty result.
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(listed, c.listed);
        EXPECT_EQ(f->result(), QString::fromLatin1(c.answer));
    }
}

TEST_P(RsalcQuery, ANumberWinsAndTheListsCancelsChooseNothing)
{
    // The driver is set although no list is expected: were one to open, its rows would turn up in
    // listed.
    resultList(0);
    {
        auto f = open();
        // R00005 belongs to A10 on 2024-05-19, so it meets neither the member nor the date typed
        // below. That it is still answered shows that the number alone decides.
        typeInto(f->tradeno->text1(), QStringLiteral("R00005"));
        typeInto(f->ctmno->text1(), QStringLiteral("A1"));
        typeInto(f->fromDate, QStringLiteral("2030-01-01"));
        click(f->okImage);
        EXPECT_EQ(f->result(), QStringLiteral("R00005"));
        EXPECT_TRUE(listed.empty());
    }
    // The default day has two hits, R00001 and R00002. With a single one the list would not open
    // and there would be nothing to cancel.
    for (int cancel : {-1, -2}) {
        SCOPED_TRACE(cancel);
        resultList(cancel);
        auto f = open();
        click(f->okImage);
        EXPECT_EQ(listed, (Strings{"R00001", "R00002"}));
        EXPECT_EQ(f->result(), QString());
    }
    // A typed number no booking has is refused by its field.
    auto f = open();
    typeInto(f->tradeno->text1(), QStringLiteral("R99999"));
    // Leaving the field is what sets off its check; the OK image is not needed.
    f->fromDate->setFocus();
    EXPECT_EQ(msgs->last().text, QStringLiteral("此資料不在檔內"));
}

// The booking form moves to the booking the query found, to the last one when none has
// that number, and stays where it was when the query found nothing.
TEST_P(RsalcQuery, TheBookingFormShowsWhatTheQueryFound)
{
    QString answer;
    // answer is captured by reference, so changing it between clicks steers this one driver. When
    // it is empty, the first date becomes 2030-01-01 while the second keeps its default of
    // 2024-05-20, a reversed range that finds nothing.
    drivers[QStringLiteral("rsalcsfmt")] = [&answer](framework::Stdforms& s) {
        auto& q = static_cast<Rsalcsfmt&>(s);
        if (!answer.isEmpty())
            typeInto(q.tradeno->text1(), answer);
        else
            typeInto(q.fromDate, QStringLiteral("2030-01-01"));
        click(q.okImage);
    };
    booking::Rsalc f(nullptr, {});
    ASSERT_TRUE(showAndActivate(f));
    EXPECT_EQ(f.tradeno->text().trimmed(), QStringLiteral("R00001"));
    answer = QStringLiteral("R00003");
    click(f.toolbar1->seabtn);
    EXPECT_EQ(f.tradeno->text().trimmed(), QStringLiteral("R00003"));
    answer.clear();
    click(f.toolbar1->seabtn);
    EXPECT_EQ(f.tradeno->text().trimmed(), QStringLiteral("R00003")) << "nothing found: stays";
}

TEST_P(RsalcQuery, TheBookingPickerFromAStartNumber)
{
    struct Case {
        const char* name;
        const char* start;
        PickAct act;
        int row;
        int column;
        bool closes;
        const char* answer;
        Strings listed;
    };
    const Strings all{"R00001", "R00002", "R00003", "R00004", "R00005"};
    // Row and column count within the list as the start number leaves it: from R00004 on, row 1 is
    // R00005. Ten blanks fill the width of a number and count as no start. Taps on columns 0 and 1
    // choose the row, while one on column 2 leaves the picker open.
    const Case cases[] = {
        {"from R00004", "R00004", PickAct::TapCell, 1, 0, true, "R00005", {"R00004", "R00005"}},
        {"blank: every booking", "          ", PickAct::TapCell, 1, 1, true, "R00002", all},
        {"a tap on the member's name does nothing", "", PickAct::TapCell, 1, 2, false, "", all},
        {"OK takes the current row", "", PickAct::OkImage, 2, 0, true, "R00003", all},
        {"the cancel image", "", PickAct::CancelImage, 0, 0, true, "", all},
        {"the list's own cancel", "", PickAct::CancelButton, 0, 0, true, "", all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        framework::Pickerform p(booking::seekrsalcSpec(), {QString::fromLatin1(c.start), 1, 1});
        ASSERT_TRUE(showAndActivate(p));
        Strings rows;
        framework::ViewRowsModel* m = p.showgrid1()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            rows.push_back(m->rowAt(r).text("tradeno").toStdString());
        EXPECT_EQ(rows, c.listed);
        // Confirms that column 2 is the member's name: row 1 is R00002, booked by A10, whose name
        // is 乙.
        if (c.row == 1 && c.column == 2) {
            EXPECT_EQ(m->cellText(1, 2), QStringLiteral("乙"));
        }
        pickerAct(p, c.act, c.row, c.column);
        EXPECT_EQ(!p.isVisible(), c.closes);
        if (c.closes) {
            EXPECT_EQ(p.result().trimmed(), QString::fromLatin1(c.answer));
        }
    }
    framework::Pickerform p(booking::seekrsalcSpec(), {QString(), 1, 1});
    ASSERT_TRUE(showAndActivate(p));
    click(p.image("lastimage"));
    EXPECT_EQ(p.showgrid1()->grid1()->currentIndex().row(), 4) << "最後 goes to the highest";
}

TEST_P(RsalcQuery, Screenshots)
{
    if (framework::shotsFolder().isEmpty())
        GTEST_SKIP() << "no screenshot run";
    auto f = open();
    framework::takeShots(f.get(), QStringLiteral("rsalcsfmt"));
    framework::Pickerform seek(booking::seekrsalcSpec(), {QString(), 1, 1});
    framework::takeShots(&seek, QStringLiteral("seekrsalc"));
    // The result list over the bookings a query found.
    db::Session session(*store->conn);
    // Declaration order matters: look, declared last, goes before the table it lists, and found
    // goes before the session it was created on.
    const db::ScopedTempCursor found(session, core::tempfile(QStringLiteral("C")).toStdString(),
                                     {{"tradeno", db::FieldType::Char, 10, 0},
                                      {"datadate", db::FieldType::Date, 8, 0},
                                      {"ctmno", db::FieldType::Char, 10, 0},
                                      {"goodno", db::FieldType::Char, 20, 0}});
    store->conn->exec("INSERT INTO " + store->conn->dialect().quoteIdent(found.name()) +
                      " (tradeno, datadate, ctmno, goodno) SELECT tradeno, datadate, ctmno, "
                      "goodno FROM rsalc ORDER BY tradeno");
    framework::Pickerform look(booking::lookrsalcSpec(), {QString::fromStdString(found.name())});
    framework::takeShots(&look, QStringLiteral("lookrsalc"));
}

} // namespace

MEMBERPOS_BOTH_ENGINES(RsalcQuery);
