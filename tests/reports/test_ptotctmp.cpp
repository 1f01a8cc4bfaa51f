// The point totals screen on both engines, through its icons: grouping by goods and by
// member with the signs of the lines (a return line takes its points off), void bills,
// the preset ranges against sales without a card or member, A1 against A10, exact
// per-line rounding of the amounts, and the screenshots.
#include "report_fixture.h"

#include "framework/rangefields.h"
#include "framework/screenshots.h"
#include "input/touchwidgets.h"
#include "reports/ptotctmp.h"

#include <QButtonGroup>
#include <QLineEdit>

using namespace memberpos;
using namespace memberpos::test;
using reports::Ptotctmp;

namespace {

class PointTotals : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        if (IsSkipped())
            return;
        member("M1");
        member("M10");
        card("C1", "M1");
        card("C2", "M10");
        goods("A1");
        goods("A10");
        goods("B1");
        bill("T1", "2024-05-01", "C1", "M1");
        line({"T1", "A1", "2", "100", "5"});
        bill("T2", "2024-05-02", "C1", "M1");
        line({"T2", "A10", "1", "30", "-4"});    // paid with points
        bill("T3", "2024-05-03", "C1", "M1", 1); // void
        line({"T3", "A1", "1", "100", "5"});
        bill("T4", "2024-05-04", "C2", "M10");
        line({"T4", "A1", "-1", "100", "-5"}); // a return: its points come off the card
        bill("T5", "2024-05-05", "", "");      // neither card nor member
        line({"T5", "A1", "1", "10", "1"});
        bill("T6", "2024-05-06", "C2", "M10");
        // Each line's amount is rounded on its own: 0.61725 twice is 1.2346.
        line({"T6", "B1", "0.5", "1.2345", "0"});
        line({"T6", "B1", "0.5", "1.2345", "0"});
        bill("T7", "2024-05-21", "C1", "M1"); // after the business date
        line({"T7", "A1", "1", "100", "5"});
    }
    std::unique_ptr<Ptotctmp> open()
    {
        auto f = std::make_unique<Ptotctmp>(nullptr, QVariantList{});
        EXPECT_TRUE(showAndActivate(*f));
        return f;
    }
    // code|name|added|used|amount|balance of each row handed out.
    QStringList run(Ptotctmp& f)
    {
        click(f.queryImage);
        exported.clear();
        click(f.exportImage);
        QStringList out;
        for (const auto& r : exportedRows())
            out << QStringList{r["goodno"],   r["goodname"], r["addpoint"],
                               r["usepoint"], r["amount"],   r["pointqty"]}
                       .join(u'|');
        return out;
    }
};

TEST_P(PointTotals, PresetsAndGrouping)
{
    auto f = open();
    EXPECT_EQ(f->cards->xbeginno()->text().trimmed(), "C1");
    EXPECT_EQ(f->cards->xendno()->text().trimmed(), "C2");
    EXPECT_EQ(f->members->xbeginno()->text().trimmed(), "M1");
    EXPECT_EQ(f->members->xendno()->text().trimmed(), "M10");
    EXPECT_EQ(f->dates->xbeginno()->text(), "");
    EXPECT_EQ(f->dates->xendno()->text(), "2024/05/20");
    EXPECT_EQ(run(*f),
              (QStringList{"A1|品A1|10|5|100|5", "A10|品A10|0|4|30|-4", "B1|品B1|0|0|1.2346|0"}));
    click(f->sort->button(2));
    EXPECT_EQ(run(*f), (QStringList{"M1|會員M1|10|4|230|6", "M10|會員M10|0|5|-98.7654|-5"}));
    const auto values = exportedRows();
    ASSERT_EQ(fields.value(0), "goodno");
}

TEST_P(PointTotals, OpenRangesTakeSalesWithoutCardOrMember)
{
    auto f = open();
    typeInto(f->cards->xbeginno(), QString());
    typeInto(f->members->xbeginno(), QString());
    click(f->sort->button(2));
    EXPECT_EQ(run(*f),
              (QStringList{"||1|0|10|1", "M1|會員M1|10|4|230|6", "M10|會員M10|0|5|-98.7654|-5"}));
    // A member to-value takes the members whose code begins with it; a narrower card range
    // keeps each member to the lines of its cards in it.
    typeInto(f->members->xbeginno(), QStringLiteral("M1"));
    typeInto(f->members->xendno(), QStringLiteral("M1"));
    typeInto(f->cards->xbeginno(), QStringLiteral("C2"));
    EXPECT_EQ(run(*f), (QStringList{"M10|會員M10|0|5|-98.7654|-5"}));
    // Under goods, a code that begins another keeps its own lines.
    click(f->sort->button(1));
    typeInto(f->cards->xbeginno(), QStringLiteral("C1"));
    typeInto(f->dates->xbeginno(), QStringLiteral("2024/05/02"));
    EXPECT_EQ(run(*f),
              (QStringList{"A1|品A1|0|5|-100|-5", "A10|品A10|0|4|30|-4", "B1|品B1|0|0|1.2346|0"}));
}

TEST_P(PointTotals, Screenshots)
{
    if (framework::shotsFolder().isEmpty() || GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "MEMBERPOS_SHOTS not set";
    auto f = open();
    click(f->queryImage);
    framework::takeShots(f.get(), QStringLiteral("ptotctmp"));
}

MEMBERPOS_BOTH_ENGINES(PointTotals);

} // namespace
