// The point movement lists on both engines, through their icons: by card and points item
// (ppointio2) and by card (ppointio). Openings that cancel (+10 and -10), one of -20 and
// one of -30, void bills in and before the period, a return line taking its points off
// (in the period and in an opening), a
// pair with movements but no balance row, ties of sale lines and notes, balances that
// restart at each change of card (and item) under both sorts, an empty from-date, a note
// on the from-date, and the screenshots.
#include "report_fixture.h"

#include "framework/rangefields.h"
#include "framework/screenshots.h"
#include "input/touchwidgets.h"
#include "reports/ppointio.h"
#include "reports/ppointio2.h"

#include <QButtonGroup>
#include <QLineEdit>

using namespace memberpos;
using namespace memberpos::test;
using reports::Ppointio;
using reports::Ppointio2;

namespace {

const QStringList kItemColumns{"ctmno",   "vipno",    "goodno",   "datadate",
                               "tradeno", "addpoint", "usepoint", "pointqty"};
const QStringList kCardColumns{"ctmno",    "vipno",    "datadate", "tradeno",
                               "addpoint", "usepoint", "pointqty"};

class ItemMovements : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        if (IsSkipped())
            return;
        member("M1");
        member("M2");
        card("C1", "M1");
        card("C2", "M1");
        card("C3", "M2");
        card("C4", "M2");
        for (const char* g : {"G1", "P1", "P2"})
            goods(g);
        for (const auto& [c, g] : {std::pair{"C1", "P1"}, {"C1", "P2"}, {"C2", "P1"}, {"C3", "P1"}})
            pointBalance(c, g, "0");
        // Before the period: C1/P1 +10 by a sale and -10 by a note, C1/P2 -20, a void bill.
        bill("B1", "2024-05-01", "C1", "M1");
        line({"B1", "G1", "2", "100", "5", "P1"});
        note("N1", "2024-05-02", "C1", "M1", "-10", "P1");
        note("N3", "2024-05-03", "C1", "M1", "-20", "P2");
        bill("B9", "2024-05-04", "C3", "M2", 1);
        line({"B9", "G1", "1", "100", "8", "P1"});
        note("N4", "2024-05-05", "C4", "M2", "2", "P1"); // a card without a balance row
        bill("B5", "2024-05-06", "C2", "M1");
        line({"B5", "G1", "-1", "100", "-2", "P1"}); // a return before the period: -2
        // The period.
        bill("B2", "2024-05-12", "C1", "M1");
        line({"B2", "G1", "1", "100", "3", "P1"});
        note("N2", "2024-05-12", "C1", "M1", "1", "P1"); // after the sale line of its day
        bill("B3", "2024-05-11", "C2", "M1");
        line({"B3", "G1", "-1", "100", "-5", "P1"}); // a return takes its points off
        bill("B4", "2024-05-15", "C1", "M1");
        line({"B4", "G1", "1", "100", "4", "P2"});
        bill("B8", "2024-05-16", "C3", "M2", 1); // void
        line({"B8", "G1", "1", "100", "9", "P1"});
        note("N5", "2024-05-13", "C4", "M2", "7", "P1");
    }
};

TEST_P(ItemMovements, OpeningsAndBalancesUnderBothSorts)
{
    auto f = openScreen<Ppointio2>();
    EXPECT_EQ(f->items->xbeginno()->text().trimmed(), "G1");
    EXPECT_EQ(f->items->xendno()->text().trimmed(), "P2");
    typeInto(f->dates->xbeginno(), QStringLiteral("2024/05/10"));
    // By member and item: the cards of one item interleave by date, the balance restarting
    // at each change of card.
    EXPECT_EQ(queried(*f, kItemColumns),
              (QStringList{"M1|C1|P1|2024-05-09|前期|0|0|0", "M1|C2|P1|2024-05-09|前期|0|2|-2",
                           "M1|C2|P1|2024-05-11|B3|0|5|-7", "M1|C1|P1|2024-05-12|B2|3|0|3",
                           "M1|C1|P1|2024-05-12|N2|1|0|4", "M1|C1|P2|2024-05-09|前期|0|20|-20",
                           "M1|C1|P2|2024-05-15|B4|4|0|-16", "M2|C4|P1|2024-05-13|N5|7|0|7"}));
    click(f->sort->button(2));
    EXPECT_EQ(queried(*f, kItemColumns),
              (QStringList{"M1|C1|P1|2024-05-09|前期|0|0|0", "M1|C1|P1|2024-05-12|B2|3|0|3",
                           "M1|C1|P1|2024-05-12|N2|1|0|4", "M1|C1|P2|2024-05-09|前期|0|20|-20",
                           "M1|C1|P2|2024-05-15|B4|4|0|-16", "M1|C2|P1|2024-05-09|前期|0|2|-2",
                           "M1|C2|P1|2024-05-11|B3|0|5|-7", "M2|C4|P1|2024-05-13|N5|7|0|7"}));
    EXPECT_EQ(exportedRows()[0]["goodname"], "品P1");
    EXPECT_EQ(exportedRows()[0]["ctmname"], "會員M1");
}

TEST_P(ItemMovements, RangesAndAnEmptyFromDate)
{
    auto f = openScreen<Ppointio2>();
    // Without a from-date: every movement up to the to-date and no opening line.
    typeInto(f->cards->xendno(), QStringLiteral("C1"));
    click(f->sort->button(2));
    EXPECT_EQ(queried(*f, kItemColumns),
              (QStringList{"M1|C1|P1|2024-05-01|B1|10|0|10", "M1|C1|P1|2024-05-02|N1|0|10|0",
                           "M1|C1|P1|2024-05-12|B2|3|0|3", "M1|C1|P1|2024-05-12|N2|1|0|4",
                           "M1|C1|P2|2024-05-03|N3|0|20|-20", "M1|C1|P2|2024-05-15|B4|4|0|-16"}));
    // An item range of one item; a period with nothing in it but an opening.
    typeInto(f->items->xbeginno(), QStringLiteral("P2"));
    typeInto(f->dates->xbeginno(), QStringLiteral("2024/05/16"));
    EXPECT_EQ(queried(*f, kItemColumns), (QStringList{"M1|C1|P2|2024-05-15|前期|0|16|-16"}));
}

TEST_P(ItemMovements, PrintedPages)
{
    auto f = openScreen<Ppointio2>();
    typeInto(f->dates->xbeginno(), QStringLiteral("2024/05/10"));
    const QString items = printed(*f);
    EXPECT_TRUE(items.contains(QStringLiteral("點數異動查詢系統"))) << items.toStdString();
    EXPECT_TRUE(items.contains(QStringLiteral("2024-05-10 ~ 2024-05-20"))) << items.toStdString();
    EXPECT_TRUE(items.contains(QStringLiteral("前期"))) << items.toStdString();
    auto g = openScreen<Ppointio>();
    const QString cards = printed(*g);
    EXPECT_TRUE(cards.contains(QStringLiteral("N5"))) << cards.toStdString();
    EXPECT_TRUE(cards.contains(QStringLiteral("C1 ~ C4"))) << cards.toStdString();
}

MEMBERPOS_BOTH_ENGINES(ItemMovements);

class CardMovements : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        if (IsSkipped())
            return;
        member("M1");
        member("M2");
        card("K1", "M1");
        card("K2", "M1");
        card("K3", "M2");
        billPoints("A1", "2024-05-01", "K1", "M1", "10");
        note("N1", "2024-05-02", "K1", "M1", "-10");
        billPoints("A2", "2024-05-03", "K2", "M1", "-20");
        note("N2", "2024-05-04", "K2", "M1", "-10");
        billPoints("A9", "2024-05-05", "K1", "M1", "99", 1); // void
        note("N3", "2024-05-10", "K1", "M1", "2"); // on the from-date: a line of the period
        billPoints("A3", "2024-05-11", "K2", "M1", "0");
        billPoints("A4", "2024-05-12", "K1", "M1", "5");
        billPoints("A8", "2024-05-13", "K1", "M1", "50", 1); // void
        billPoints("A5", "2024-05-14", "", "M2", "3");       // without a card
    }
};

TEST_P(CardMovements, OpeningsAndBalancesUnderBothSorts)
{
    auto f = openScreen<Ppointio>();
    typeInto(f->dates->xbeginno(), QStringLiteral("2024/05/10"));
    EXPECT_EQ(queried(*f, kCardColumns),
              (QStringList{"M1|K1|2024-05-09|前期|0|0|0", "M1|K1|2024-05-10|N3|2|0|2",
                           "M1|K1|2024-05-12|A4|5|0|7", "M1|K2|2024-05-09|前期|0|30|-30",
                           "M1|K2|2024-05-11|A3|0|0|-30"}));
    // By member alone the two cards alternate by date, the balance restarting each time.
    click(f->sort->button(2));
    EXPECT_EQ(queried(*f, kCardColumns),
              (QStringList{"M1|K1|2024-05-09|前期|0|0|0", "M1|K2|2024-05-09|前期|0|30|-30",
                           "M1|K1|2024-05-10|N3|2|0|2", "M1|K2|2024-05-11|A3|0|0|0",
                           "M1|K1|2024-05-12|A4|5|0|5"}));
    // A bill without a card comes in only with the card from-value emptied, as a card of
    // its own.
    typeInto(f->cards->xbeginno(), QString());
    typeInto(f->members->xbeginno(), QStringLiteral("M2"));
    EXPECT_EQ(queried(*f, kCardColumns), (QStringList{"M2||2024-05-14|A5|3|0|3"}));
}

MEMBERPOS_BOTH_ENGINES(CardMovements);

TEST_P(ItemMovements, Screenshots)
{
    if (framework::shotsFolder().isEmpty() || GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "MEMBERPOS_SHOTS not set";
    auto f = openScreen<Ppointio2>();
    click(f->queryImage);
    framework::takeShots(f.get(), QStringLiteral("ppointio2"));
    auto g = openScreen<Ppointio>();
    click(g->queryImage);
    framework::takeShots(g.get(), QStringLiteral("ppointio"));
}

} // namespace
