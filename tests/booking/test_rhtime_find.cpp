// Finding a month of peak periods on both engines, through the widgets: the search
// rhtimesfmt with a typed key, every month, the line-count filter, an empty list and
// cancels; the month list lookrhtime; the month picker seekrhtime from blanks and from a
// key; and the peak-period form following what the search hands back.
#include "booking/rhtime_form.h"
#include "booking/rhtime_pickers.h"
#include "framework/formregistry.h"
#include "framework/lookupfields.h"
#include "framework/screenshots.h"
#include "framework/showgrid.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "rhtime_fixture.h"
#include "support/picker_driver.h"

#include <QLineEdit>

using namespace memberpos;
using namespace memberpos::framework;
using booking::Rhtimesfmt;
using memberpos::test::click;
using memberpos::test::PickAct;

namespace {

const QString kBlank(6, QLatin1Char(' '));

class RhtimeFindTest : public test::PeakTest {
protected:
    void SetUp() override
    {
        PeakTest::SetUp();
        if (IsSkipped())
            return;
        addMonth("201711", 30, 30);
        addMonth("010611", 30, 30); // the same month written with its ROC year
        addMonth("201702", 28, 28);
        addMonth("201701", 31, 31);
    }

    // Runs the search with `drive` acting in it; its answer (nullopt when cancelled).
    std::optional<QString> search(const std::function<void(Rhtimesfmt&)>& drive)
    {
        drivers["rhtimesfmt"] = [drive](Stdforms& s) {
            test::showAndActivate(s);
            drive(static_cast<Rhtimesfmt&>(s));
        };
        return framework::openForm(QStringLiteral("rhtimesfmt"), {QString()});
    }
    // The months lookrhtime lists; then `act` on row `row`.
    void listing(QStringList& listed, PickAct act, int row = 0, int column = 0)
    {
        drivers["lookrhtime"] = [&listed, act, row, column](Stdforms& s) {
            auto& p = static_cast<Pickerform&>(s);
            for (int i = 0; i < p.showgrid1()->model()->rowCount(); ++i)
                listed << p.showgrid1()->model()->cellText(i, 0).trimmed() + u'/' +
                              p.showgrid1()->model()->cellText(i, 1).trimmed();
            test::pickerAct(p, act, row, column);
        };
    }
};

} // namespace

// A typed month on file is the answer, as six characters; one not on file is refused and
// cleared. A typed month leaves the count aside.
TEST_P(RhtimeFindTest, TypedMonthIsTheAnswer)
{
    const auto answer = search([this](Rhtimesfmt& q) {
        EXPECT_EQ(q.windowTitle(), QStringLiteral("尖峰時段查詢處理"));
        EXPECT_EQ(q.day->text(), QStringLiteral("0"));
        test::typeInto(q.monthno->text1(), QStringLiteral("2099"));
        QTest::keyClick(q.monthno->text1(), Qt::Key_Return);
        ASSERT_FALSE(msgs->empty());
        EXPECT_EQ(msgs->last().text, QStringLiteral("此資料不在檔內"));
        EXPECT_TRUE(q.monthno->text().trimmed().isEmpty());
        EXPECT_TRUE(q.day->isEnabled());
        test::typeInto(q.monthno->text1(), QStringLiteral("201702"));
        QTest::keyClick(q.monthno->text1(), Qt::Key_Return);
        EXPECT_FALSE(q.day->isEnabled()) << "a typed month is the search";
        framework::takeShots(&q, QStringLiteral("rhtimesfmt"));
        click(q.okImage);
    });
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, QStringLiteral("201702"));
    EXPECT_FALSE(opened.contains(QStringLiteral("lookrhtime")));
}

// Without a month: every month, or the months of the count typed, in key order (ROC keys
// first); the row tapped in the list is the answer; a tap on the count only moves there.
TEST_P(RhtimeFindTest, ListsEveryMonthOrThoseOfTheCount)
{
    struct Case {
        const char* count;
        PickAct act;
        int row;
        int column;
        QStringList listed;
        QString answer;
    } const cases[] = {
        {"0",
         PickAct::TapCell,
         2,
         0,
         {"010611/30", "201701/31", "201702/28", "201711/30"},
         QStringLiteral("201702")},
        {"30",
         PickAct::DoubleClickCell,
         1,
         1,
         {"010611/30", "201711/30"},
         QStringLiteral("201711")},
        {"30", PickAct::CancelImage, 0, 0, {"010611/30", "201711/30"}, kBlank},
        {"31", PickAct::CancelButton, 0, 0, {"201701/31"}, kBlank},
        {"29", PickAct::OkImage, 0, 0, {}, kBlank}, // an empty list and OK
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.count) + " " + std::to_string(int(c.act)));
        QStringList listed;
        listing(listed, c.act, c.row, c.column);
        const auto answer = search([&c](Rhtimesfmt& q) {
            test::typeInto(q.day->text1(), QLatin1String(c.count));
            click(q.okImage);
        });
        EXPECT_EQ(listed, c.listed);
        ASSERT_TRUE(answer);
        EXPECT_EQ(*answer, c.answer);
    }
    // A tap on the count moves to the row and chooses nothing.
    bool stillOpen = false;
    drivers["lookrhtime"] = [&stillOpen](Stdforms& s) {
        auto& p = static_cast<Pickerform&>(s);
        test::pickerAct(p, PickAct::TapCell, 1, 1);
        stillOpen = p.isVisible();
        test::expectPickOutcome(p, false, {}, 1);
        framework::takeShots(&p, QStringLiteral("lookrhtime"));
        test::pickerAct(p, PickAct::OkImage, 1, 1);
    };
    const auto answer = search([](Rhtimesfmt& q) { click(q.okImage); });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(answer.value_or(QString()), QStringLiteral("201701"));
}

// The month picker: from six blanks every month, from a key the months from it on, in key
// order; a choice answers the key in six characters, a cancel the empty text.
TEST_P(RhtimeFindTest, SeekrhtimeListsFromItsStartKey)
{
    struct Case {
        QString start;
        PickAct act;
        int row;
        QStringList listed;
        QString answer;
    } const cases[] = {
        {kBlank, PickAct::TapCell, 0, {"010611", "201701", "201702", "201711"}, "010611"},
        {QStringLiteral("2017"), PickAct::EnterOnCell, 1, {"201701", "201702", "201711"}, "201702"},
        {QStringLiteral("201702"), PickAct::OkImage, 1, {"201702", "201711"}, "201711"},
        {QStringLiteral("201702"), PickAct::CancelImage, 0, {"201702", "201711"}, QString()},
        {QStringLiteral("201702"), PickAct::CancelButton, 0, {"201702", "201711"}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start.toStdString() + " " + std::to_string(int(c.act)));
        QStringList listed;
        std::optional<QString> answer;
        drivers["seekrhtime"] = [&](Stdforms& s) {
            auto& p = static_cast<Pickerform&>(s);
            EXPECT_EQ(p.windowTitle(), QStringLiteral("尖峰時段選擇視窗"));
            for (int i = 0; i < p.showgrid1()->model()->rowCount(); ++i)
                listed << p.showgrid1()->model()->cellText(i, 0).trimmed();
            if (c.start == kBlank)
                framework::takeShots(&p, QStringLiteral("seekrhtime"));
            test::pickerAct(p, c.act, c.row, 0);
            answer = p.result();
        };
        framework::openForm(QStringLiteral("seekrhtime"), {c.start, 5, 20});
        EXPECT_EQ(listed, c.listed);
        EXPECT_EQ(answer.value_or(QStringLiteral("?")), c.answer);
    }
}

// The search picture of the search window opens the picker on every month; the month
// field's F2 opens it from the typed text.
TEST_P(RhtimeFindTest, SearchWindowPicksAMonth)
{
    QStringList starts;
    int pick = 0;
    drivers["seekrhtime"] = [&starts, &pick](Stdforms& s) {
        auto& p = static_cast<Pickerform&>(s);
        starts << p.pkeyvalue;
        test::pickerAct(p, pick < 0 ? PickAct::CancelImage : PickAct::TapCell, std::max(pick, 0),
                        0);
    };
    const auto answer = search([&pick](Rhtimesfmt& q) {
        pick = 1;
        click(q.searchImage);
        EXPECT_EQ(q.monthno->text().trimmed(), QStringLiteral("201701"));
        EXPECT_FALSE(q.day->isEnabled());
        pick = 1; // from 201701 on: 201701, 201702, ...
        q.monthno->text1()->setFocus();
        QTest::keyClick(q.monthno->text1(), Qt::Key_F2);
        EXPECT_EQ(q.monthno->text().trimmed(), QStringLiteral("201702"));
        click(q.okImage);
    });
    EXPECT_EQ(starts.value(0), kBlank);
    EXPECT_EQ(starts.value(1).trimmed(), QStringLiteral("201701"));
    EXPECT_EQ(answer.value_or(QString()), QStringLiteral("201702"));
}

// The peak-period form moves to the month the search hands back (the first month when it
// is gone meanwhile) and stays where it was after a blank answer or a cancel.
TEST_P(RhtimeFindTest, FormFollowsTheSearch)
{
    booking::RhtimeForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    ASSERT_EQ(f.monthno->text(), QStringLiteral("010611"));
    const auto searchFor = [&](const QString& key, bool cancel) {
        drivers["rhtimesfmt"] = [key, cancel](Stdforms& s) {
            if (cancel) {
                click(static_cast<Rhtimesfmt&>(s).cancelImage);
                return;
            }
            s.pkeyvalue = key;
            s.accept();
        };
        click(f.toolbar1->seabtn);
    };
    searchFor(QStringLiteral("201711"), false);
    EXPECT_EQ(f.monthno->text(), QStringLiteral("201711"));
    searchFor(kBlank, false);
    EXPECT_EQ(f.monthno->text(), QStringLiteral("201711"));
    searchFor(QString(), true);
    EXPECT_EQ(f.monthno->text(), QStringLiteral("201711"));
    store->conn->exec("DELETE FROM rhtime WHERE monthno = '201702'");
    searchFor(QStringLiteral("201702"), false);
    EXPECT_EQ(f.monthno->text(), QStringLiteral("010611")) << "gone meanwhile: the first month";
    EXPECT_EQ(f.pcondflag(), kBrowsing);
}

MEMBERPOS_BOTH_ENGINES(RhtimeFindTest);
