// The schedule query and the schedule pickers on both engines, driven through their
// widgets: the default conditions, one match handed over at once, a typed number winning,
// typed and picked kinds, the kind list, and no schedule at all; the number field keeping
// its number through a cancelled picker.
#include "courses/register.h"
#include "courses/schclass_form.h"
#include "courses/schclass_pickers.h"
#include "framework/lookupfields.h"
#include "framework/screenshots.h"
#include "framework/showgrid.h"
#include "framework/stextbox.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "masters/register.h"
#include "platform/db/view.h"
#include "schedule_fixture.h"
#include "support/picker_driver.h"

#include <QToolButton>

using namespace memberpos;
using namespace memberpos::framework;
using courses::Schclassfmt;
using memberpos::test::click;
using memberpos::test::Strings;

namespace {

// Drives the schedule query and its pickers as a user would, typing and clicking inside forms
// opened by name. Tests register a callback in `drivers` under a form's name; when that form
// opens, the callback acts in it, and nested pickers have callbacks of their own. A callback must
// therefore be registered before the click that opens its form. `opened` tells which forms
// appeared and `msgs` which messages were shown, so a test can also prove that a list stayed
// closed. The four schedules differ in date and kind, so that a single condition separates them.
class SchclassfmtTest : public test::ScheduleTest {
protected:
    void SetUp() override
    {
        // A skip raised in the base SetUp only leaves that function, so it has to be asked for
        // here before rows are added.
        ScheduleTest::SetUp();
        if (IsSkipped())
            return;
        addSchedule("S00001", 0, "Y", "2024-04-01");
        addSchedule("S00002", 0, "Yoga", "2024-05-01");
        addSchedule("S00003", 0, "Zumba", "2024-06-01"); // after the business date
        addSchedule("S00004", 0, "", "2024-03-01");
    }

    // Runs the query with `drive` acting in it; the answer, nullopt when it was cancelled.
    std::optional<QString> query(const std::function<void(Schclassfmt&)>& drive)
    {
        // `drive` is captured by value because the callback stays in the map after this call
        // returns; the next query replaces it.
        drivers["schclassfmt"] = [drive](Stdforms& s) {
            // Shown and activated first, since setFocus in a drive takes effect only in an active
            // window.
            test::showAndActivate(s);
            drive(static_cast<Schclassfmt&>(s));
        };
        return framework::openForm(QStringLiteral("schclassfmt"));
    }
    // The numbers lookschclass lists, and the row it picks (-1: cancels by its image).
    void listing(QStringList& listed, int pick)
    {
        // Holds the caller's list by reference, so that list must outlive the openings of this
        // picker. Numbers are appended, not replaced: a second opening with the same list would
        // add to the first.
        drivers["lookschclass"] = [&listed, pick](Stdforms& s) {
            auto& p = static_cast<Pickerform&>(s);
            for (int i = 0; i < p.showgrid1()->model()->rowCount(); ++i)
                listed << p.showgrid1()->model()->cellText(i, 0).trimmed();
            // Column 3 is the kind column, so a pick also shows that tapping outside the number
            // column still answers with the row's number. The max keeps the row at 0 when pick is
            // -1.
            test::pickerAct(p, pick < 0 ? test::PickAct::CancelImage : test::PickAct::TapCell,
                            std::max(pick, 0), 3);
        };
    }
};

} // namespace

// S00003, dated 2024-06-01, falls outside the default range that ends on 2024-05-01. S00004 is
// listed although its kind is blank, and stands last although its date is the earliest: the rows
// come in number order.
TEST_P(SchclassfmtTest, DefaultsFindEverySchedueUpToTheBusinessDate)
{
    QStringList listed;
    listing(listed, 1);
    const auto answer = query([](Schclassfmt& q) {
        EXPECT_TRUE(q.fromDate->text().isEmpty());
        EXPECT_EQ(q.toDate->text(), QStringLiteral("2024-05-01"));
        framework::takeShots(&q, QStringLiteral("schclassfmt"));
        click(q.okImage);
    });
    EXPECT_EQ(listed, (QStringList{"S00001", "S00002", "S00004"}));
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, QStringLiteral("S00002")) << "the second row, tapped in its kind column";
}

TEST_P(SchclassfmtTest, OneMatchIsHandedOverAtOnceAndANumberWins)
{
    // From 2024-04-15 to the default 2024-05-01 only S00002 is left, because S00001 (04-01) and
    // S00004 (03-01) are too early and S00003 is too late.
    const auto one = query([](Schclassfmt& q) {
        test::typeInto(q.fromDate, QStringLiteral("2024-04-15"));
        click(q.okImage);
    });
    EXPECT_FALSE(opened.contains(QStringLiteral("lookschclass")));
    EXPECT_EQ(one.value_or(QString()), QStringLiteral("S00002"));

    // The kind matches no schedule and S00003 lies past the default end date, so either condition
    // would exclude it if it still counted beside the number.
    const auto number = query([](Schclassfmt& q) {
        test::typeInto(q.skind, QStringLiteral("nothing"));
        test::typeInto(q.tradeno->text1(), QStringLiteral("S00003"));
        EXPECT_FALSE(q.fromDate->isEnabled()) << "a number switches the dates off";
        // Moves the focus out of the number field and lets the pending events run before the date
        // is read; by then it shows the date of S00003.
        q.skind->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(q.fromDate->text(), QStringLiteral("2024-06-01"));
        click(q.okImage);
    });
    EXPECT_EQ(number.value_or(QString()), QStringLiteral("S00003"));

    const auto cleared = query([](Schclassfmt& q) {
        // One letter, not yet a whole number, is enough to switch the dates off; emptying the
        // field switches them on again.
        test::typeInto(q.tradeno->text1(), QStringLiteral("S"));
        EXPECT_FALSE(q.toDate->isEnabled());
        test::typeInto(q.tradeno->text1(), QString());
        EXPECT_TRUE(q.toDate->isEnabled());
        click(q.cancelImage);
    });
    // A cancelled query may answer nullopt or an empty text; both count as no schedule.
    EXPECT_FALSE(cleared && !cleared->isEmpty());
}

// A typed kind takes every kind that begins with it; the same kind picked from the list
// takes itself only.
TEST_P(SchclassfmtTest, TypedKindAgainstPickedKind)
{
    // Puts the four schedules on one date inside the default range, so that the kind alone decides
    // what matches.
    store->conn->exec("UPDATE schclass SET tradedate = '2024-04-01'");
    QStringList listed;
    listing(listed, 0);
    const auto typed = query([](Schclassfmt& q) {
        test::typeInto(q.skind, QStringLiteral("Y"));
        click(q.okImage);
    });
    EXPECT_EQ(listed, (QStringList{"S00001", "S00002"}));
    EXPECT_EQ(typed.value_or(QString()), QStringLiteral("S00001"));

    QStringList kinds;
    drivers["lookskind"] = [&kinds](Stdforms& s) {
        auto& p = static_cast<Pickerform&>(s);
        for (int i = 0; i < p.showgrid1()->model()->rowCount(); ++i)
            kinds << p.showgrid1()->model()->cellText(i, 0).trimmed();
        framework::takeShots(&p, QStringLiteral("lookskind"));
        test::pickerAct(p, test::PickAct::TapCell, 0, 0);
    };
    // The typed query has already opened lookschclass; without clearing the record, the check
    // below that it stayed closed would fail.
    opened.clear();
    // Row 0 of the kind list is "Y". Taken exactly, it matches S00001 but not the "Yoga" of
    // S00002, so one match is left and no list opens.
    const auto picked = query([](Schclassfmt& q) {
        click(q.kindPick);
        EXPECT_EQ(q.skind->text().trimmed(), QStringLiteral("Y"));
        click(q.okImage);
    });
    EXPECT_EQ(kinds, (QStringList{"Y", "Yoga", "Zumba"})) << "blank kinds left out, in order";
    EXPECT_FALSE(opened.contains(QStringLiteral("lookschclass")));
    EXPECT_EQ(picked.value_or(QString()), QStringLiteral("S00001"));
}

// Nothing matching says so and hands back no number; without any schedule the kind list
// does not open.
TEST_P(SchclassfmtTest, NothingFound)
{
    const auto none = query([](Schclassfmt& q) {
        test::typeInto(q.skind, QStringLiteral("Q"));
        click(q.okImage);
    });
    ASSERT_FALSE(msgs->empty());
    EXPECT_EQ(msgs->last().text, QStringLiteral("查無資料"));
    EXPECT_TRUE(!none || none->isEmpty());

    // With the table empty the kind list has nothing to offer, so clicking its button must not
    // open lookskind.
    store->conn->exec("DELETE FROM schclass");
    query([](Schclassfmt& q) {
        click(q.kindPick);
        click(q.cancelImage);
    });
    EXPECT_EQ(msgs->last().text, QStringLiteral("查無資料"));
    EXPECT_FALSE(opened.contains(QStringLiteral("lookskind")));
}

// The schedule form's query makes the found schedule current; a cancelled list leaves it.
TEST_P(SchclassfmtTest, TheScheduleFormShowsWhatTheQueryFound)
{
    courses::SchclassForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    // The form starts on S00001, so S00002 appearing after the search can only come from the
    // query.
    ASSERT_EQ(QString::fromStdString(f.head->text("tradeno")), QStringLiteral("S00001"));
    drivers["schclassfmt"] = [](Stdforms& s) {
        auto& q = static_cast<Schclassfmt&>(s);
        test::typeInto(q.fromDate, QStringLiteral("2024-04-15"));
        click(q.okImage);
    };
    click(f.toolbar1->seabtn);
    EXPECT_EQ(f.tradeno->text().trimmed(), QStringLiteral("S00002"));
    QStringList listed;
    listing(listed, -1);
    // Replaces the narrowed query with one that keeps the default dates: three schedules match,
    // the list opens, and its driver cancels it.
    drivers["schclassfmt"] = [](Stdforms& s) { click(static_cast<Schclassfmt&>(s).okImage); };
    click(f.toolbar1->seabtn);
    EXPECT_EQ(listed.size(), 3);
    EXPECT_EQ(f.tradeno->text().trimmed(), QStringLiteral("S00002"));
}

// The number field: a number typed, F2, and the schedule picker left by either cancel: the
// field keeps what was typed (the cancel picture answers the empty text); a pick writes.
TEST_P(SchclassfmtTest, ACancelledPickerLeavesTheTypedNumber)
{
    struct Case {
        const char* name;
        test::PickAct act;
        QString typed;
        QString field; // after the pick
    } const cases[] = {
        {"the cancel picture", test::PickAct::CancelImage, QStringLiteral("S00002"),
         QStringLiteral("S00002")},
        {"the list's cancel", test::PickAct::CancelButton, QStringLiteral("S00002"),
         QStringLiteral("S00002")},
        {"a pick", test::PickAct::TapCell, QStringLiteral("S00003"), QStringLiteral("S00003")},
    };
    // The cases run inside one open query, so every pass types over the number left by the pass
    // before.
    query([&cases, this](Schclassfmt& q) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            test::typeInto(q.tradeno->text1(), c.typed);
            bool shown = false;
            // Registered anew for every case, because it refers to this pass's `shown` and `c`.
            drivers["seekschclass"] = [&shown, &c](Stdforms& s) {
                shown = true;
                // The list starts at the typed number, so tapping row 0 after typing S00003 picks
                // S00003.
                test::pickerAct(static_cast<Pickerform&>(s), c.act, 0, 0);
            };
            QTest::keyClick(q.tradeno->text1(), Qt::Key_F2);
            EXPECT_TRUE(shown);
            EXPECT_EQ(q.tradeno->text().trimmed(), c.field);
            EXPECT_FALSE(q.fromDate->isEnabled()) << "a number is still there";
        }
        click(q.cancelImage);
    });
}

// The schedule picker lists from the typed number on; its cancels answer as the callers
// expect.
TEST_P(SchclassfmtTest, SchedulePickerFromAStartNumber)
{
    // Answers of a pick are padded with blanks to ten characters, as in "S00002    ". A start of
    // ten blanks sorts before the numbers and lists all four. The two cancels differ: the image
    // answers an empty text, the button "NOSHOW".
    struct Case {
        QString start;
        test::PickAct act;
        QStringList listed;
        QString answer;
    } const cases[] = {
        {QStringLiteral("S00002"),
         test::PickAct::TapCell,
         {"S00002", "S00003", "S00004"},
         "S00002    "},
        {QString(10, QLatin1Char(' ')),
         test::PickAct::OkImage,
         {"S00001", "S00002", "S00003", "S00004"},
         "S00001    "},
        {QStringLiteral("S00004"), test::PickAct::CancelImage, {"S00004"}, QString()},
        {QStringLiteral("S00004"),
         test::PickAct::CancelButton,
         {"S00004"},
         QStringLiteral("NOSHOW")},
    };
    for (const Case& c : cases) {
        QStringList listed;
        std::optional<QString> answer;
        drivers["seekschclass"] = [&](Stdforms& s) {
            auto& p = static_cast<Pickerform&>(s);
            for (int i = 0; i < p.showgrid1()->model()->rowCount(); ++i)
                listed << p.showgrid1()->model()->cellText(i, 0).trimmed();
            if (c.start == u"S00002")
                framework::takeShots(&p, QStringLiteral("seekschclass"));
            test::pickerAct(p, c.act, 0, 0);
            // Read inside the driver, while the picker still exists.
            answer = p.result();
        };
        framework::openForm(QStringLiteral("seekschclass"), {c.start, 5, 20});
        EXPECT_EQ(listed, c.listed) << c.start.toStdString();
        // The "?" stands for no answer at all, which keeps it apart from the empty text expected
        // of the cancel image.
        EXPECT_EQ(answer.value_or(QStringLiteral("?")), c.answer) << c.start.toStdString();
    }
}

TEST_P(SchclassfmtTest, ListScreenshots)
{
    QStringList listed;
    drivers["lookschclass"] = [](Stdforms& s) {
        framework::takeShots(&s, QStringLiteral("lookschclass"));
        s.reject();
    };
    query([](Schclassfmt& q) { click(q.okImage); });
    // Gives the goods a kind, so that the distinct values of ckindno are not all blank and the
    // list has something to show.
    store->conn->exec("UPDATE goods SET ckindno = 'Dance' WHERE goodno = 'C01'");
    drivers["lookckind"] = [](Stdforms& s) {
        framework::takeShots(&s, QStringLiteral("lookckind"));
        s.reject();
    };
    // A bare form that only lends its session, since this picker is called directly and not from a
    // query.
    framework::Stdforms host(QStringLiteral("host"));
    framework::pickDistinctValue(host.session(), QStringLiteral("goods"), QStringLiteral("ckindno"),
                                 QStringLiteral("lookckind"));
    EXPECT_TRUE(opened.contains(QStringLiteral("lookckind")));
}

// TEST_P bodies run only when their suite is instantiated; this line does it for both engines.
MEMBERPOS_BOTH_ENGINES(SchclassfmtTest);
