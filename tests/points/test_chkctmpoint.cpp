// The balance recomputation driven through its form on both engines: voided bills, used
// points, a card that changed owner, the default range, an empty and a reversed range,
// per-item rows rebuilt (a row of 0 kept, a stale row gone, other cards' rows left), and
// a refused write of the card balances or of the per-item rows with its flag.
#include "points_fixture.h"

#include "framework/lookupfields.h"
#include "framework/rangefields.h"
#include "framework/screenshots.h"
#include "input/touchwidgets.h"
#include "ledger/points.h"
#include "points/chkctmpoint.h"
#include "points/messages.h"

#include <atomic>
#include <thread>

using namespace memberpos;
using namespace memberpos::test;
using points::Chkctmpoint;
namespace pmsg = points::msg;

namespace {

class Recompute : public PointsFixture {
public:
    void SetUp() override
    {
        PointsFixture::SetUp();
        if (IsSkipped())
            return;
        addMember("M3", "張三");
        // C was M1's card and is M3's now: its first bill was entered for M1.
        addCard("C", "M3");
        for (const char* card : {"A", "B", "C"})
            setBalance(card, 999);
    }
    void addBill(const std::string& tradeno, const std::string& ctmno, const std::string& vipno,
                 int addpoint, int usepoint = 0, int outmark = 0)
    {
        store->conn->exec("INSERT INTO outp (tradeno, ctmno, vipno, addpoint, usepoint, outmark) "
                          "VALUES (?, ?, ?, ?, ?, ?)",
                          {tradeno, ctmno, vipno, std::int64_t{addpoint}, std::int64_t{usepoint},
                           std::int64_t{outmark}});
    }
    void addLine(const std::string& tradeno, const std::string& ctmno, int qty, int points,
                 const std::string& item)
    {
        store->conn->exec("INSERT INTO opitem (tradeno, ctmno, tradeqty, pointqty, goodno2) "
                          "VALUES (?, ?, ?, ?, ?)",
                          {tradeno, ctmno, std::int64_t{qty}, std::int64_t{points}, item});
    }
    std::unique_ptr<Chkctmpoint> openCheck()
    {
        auto f = std::make_unique<Chkctmpoint>(nullptr, QVariantList{});
        EXPECT_TRUE(showAndActivate(*f));
        return f;
    }
    // The range typed ("-" keeps the field as it opened) and OK; the message shown.
    QString run(Chkctmpoint& f, const char* from, const char* to)
    {
        if (std::string(from) != "-")
            typeAndEnter(f.range->xbeginno(), QString::fromUtf8(from));
        if (std::string(to) != "-")
            typeAndEnter(f.range->xendno(), QString::fromUtf8(to));
        const auto before = msgs->shown().size();
        click(f.okImage);
        EXPECT_EQ(msgs->shown().size(), before + 1);
        return shown().last();
    }
};

// Card balances over ranges: each card of the range gets the total of all its live bills
// and notes, whoever they were entered for; cards outside keep their balance.
TEST_P(Recompute, CardBalancesOverRanges)
{
    addBill("B1", "M1", "A", 10, 4);
    addBill("B2", "M1", "A", 100, 0, 1); // voided
    addNote("N1", "A", 3, "", "2024-05-01", "M1");
    addBill("B3", "M1", "C", 7);
    addBill("B4", "M3", "C", 2);
    addBill("B5", "", "B", 5); // no member
    addNote("N2", "B", -1, "", "2024-05-01", "M2");
    addBill("B6", "M1", "X", 50); // a card without a row
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        const char* balances;
    };
    const Case cases[] = {
        {"as opened: every member and the bills without one", "-", "-", "A|9;B|4;C|9"},
        {"the old owner's range: the card's own total", "M1", "M1", "A|9;B|999;C|9"},
        {"the new owner's range: the card's own total", "M3", "M3", "A|999;B|999;C|9"},
        {"a member with a note only", "M2", "M2", "A|999;B|4;C|999"},
        {"no bill or note in the range", "M4", "M4", "A|999;B|999;C|999"},
        {"from above to", "M3", "M1", "A|999;B|999;C|999"},
    };
    addMember("M4", "無單");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* card : {"A", "B", "C"})
            setBalance(card, 999);
        auto f = openCheck();
        EXPECT_TRUE(f->range->xbeginno()->text().trimmed().isEmpty());
        EXPECT_EQ(f->range->xendno()->text().trimmed(), QStringLiteral("M4"));
        EXPECT_EQ(run(*f, c.from, c.to), boxText(pmsg::recomputeDone));
        EXPECT_EQ(balances(), c.balances);
        // The form stays for another run.
        EXPECT_TRUE(f->isVisible());
    }
}

// Per-item rows: a card of the range gets one row per item of its live lines and notes, a
// row of 0 where they cancel out and none for an item it no longer has; a card outside
// the range keeps its rows; with per-item balances off no row changes.
TEST_P(Recompute, PerItemRowsRebuilt)
{
    addBill("B1", "M1", "A", 6);
    addLine("B1", "M1", 2, 3, "G1");
    addNote("N1", "A", -6, "G1", "2024-05-01", "M1");
    addNote("N2", "A", 4, "G2", "2024-05-01", "M1");
    addBill("B2", "M1", "A", 50, 0, 1); // voided: its line counts nothing
    addLine("B2", "M1", 1, 50, "G1");
    setItem("A", "G9", 50);
    setItem("B", "G1", 11);
    addBill("B3", "M2", "B", 1);
    addLine("B3", "M2", 1, 1, "G1");
    for (const bool perItem : {false, true}) {
        SCOPED_TRACE(perItem);
        core::setMark(core::marks::point_balance_by, perItem ? QStringLiteral("1") : "0");
        auto f = openCheck();
        EXPECT_EQ(run(*f, "M1", "M1"), boxText(pmsg::recomputeDone));
        EXPECT_EQ(balances(), "A|4;B|999;C|999");
        EXPECT_EQ(items(), perItem ? "A|G1|0;A|G2|4;B|G1|11" : "A|G9|50;B|G1|11");
    }
    // Rows that are right stay; an item kept in two rows becomes one.
    setItem("B", "G1", 1);
    store->conn->exec("UPDATE goodpoint SET pointqty = 1 WHERE vipno = 'B'");
    auto f = openCheck();
    EXPECT_EQ(run(*f, "M1", "M2"), boxText(pmsg::recomputeDone));
    EXPECT_EQ(items(), "A|G1|0;A|G2|4;B|G1|1");
    EXPECT_EQ(balances(), "A|4;B|1;C|999");
}

// A refused write of the card balances says 0, of the per-item rows 1; either way no
// balance and no row changes.
TEST_P(Recompute, AFailedWriteChangesNothing)
{
    core::setMark(core::marks::point_balance_by, QStringLiteral("1"));
    addBill("B1", "M1", "A", 6);
    addLine("B1", "M1", 2, 3, "G1");
    setItem("A", "G9", 50);
    RefusingWrites* r = refuseWrites();
    struct Case {
        const char* failing;
        char flag;
    };
    for (const Case& c : {Case{"UPDATE vipcnast", '0'}, Case{"INSERT INTO goodpoint", '1'},
                          Case{"DELETE FROM goodpoint", '1'}}) {
        SCOPED_TRACE(c.failing);
        r->failing = c.failing;
        auto f = openCheck();
        EXPECT_EQ(run(*f, "-", "-"), boxText(pmsg::recomputeFailed).arg(QLatin1Char(c.flag)));
        EXPECT_EQ(balances(), "A|999;B|999;C|999");
        EXPECT_EQ(items(), "A|G9|50");
    }
    r->failing.clear();
    auto f = openCheck();
    EXPECT_EQ(run(*f, "-", "-"), boxText(pmsg::recomputeDone));
    EXPECT_EQ(balances(), "A|6;B|999;C|999");
    EXPECT_EQ(items(), "A|G1|6");
}

// A sale that changes a card's balance while the recomputation runs is either counted or
// waited for: here the sale holds its transaction open (the shared store shows the
// recomputation waiting for it) and commits; the balance counts its points once.
TEST_P(Recompute, ASaleSavedMeanwhileIsCountedOrWaits)
{
    addBill("B1", "M1", "A", 10);
    setBalance("A", 10);
    auto sale = store->open();
    db::Transaction saving(*sale);
    sale->exec("INSERT INTO outp (tradeno, ctmno, vipno, addpoint) VALUES ('B2', 'M1', 'A', 5)");
    ledger::PointsChange points;
    points.vipno = QStringLiteral("A");
    points.points = text::Decimal(5);
    ledger::changePoints(*sale, points);
    std::atomic<bool> done{false};
    points::RecomputeOutcome outcome = points::RecomputeOutcome::CardsFailed;
    std::thread run([&] {
        auto c = store->open();
        outcome = points::recomputeBalances(*c, {"", "~~~~~~~~~~"}, false);
        done = true;
    });
    if (GetParam() == db::Engine::Postgres) {
        auto watch = store->open();
        const auto waiting = [&watch] {
            return db::asInt(watch
                                 ->scalar("SELECT count(*) FROM pg_stat_activity WHERE "
                                          "wait_event_type = 'Lock' AND query LIKE '%vipcnast%'")
                                 .value_or(db::Value(std::int64_t{0}))) > 0;
        };
        EXPECT_TRUE(QTest::qWaitFor(waiting, 20000));
        EXPECT_FALSE(done);
    }
    saving.commit();
    run.join();
    EXPECT_EQ(outcome, points::RecomputeOutcome::Done);
    EXPECT_EQ(balances(), "A|15;B|999;C|999");
}

TEST_P(Recompute, Screenshots)
{
    if (framework::shotsFolder().isEmpty() || GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "MEMBERPOS_SHOTS not set";
    auto f = openCheck();
    framework::takeShots(f.get(), QStringLiteral("chkctmpoint"));
}

MEMBERPOS_BOTH_ENGINES(Recompute);

} // namespace
