// The save of a sale without a screen, on both storage engines: a failure at any step,
// or at any write, leaves no row, no number and no point changed; a refusal carries its
// message out of the save, which shows none while it holds the counters' locks.
#include "invoice/settings_positions.h"
#include "platform/db/locks.h"
#include "sale/checkout_messages.h"
#include "sale/messages.h"
#include "support/failing_connection.h"
#include "support/sale_fixture.h"

namespace memberpos::test {
namespace {

using sale::SaveStep;
using text::Decimal;

class SaleSave : public SaleTest {
protected:
    void SetUp() override
    {
        SaleTest::SetUp();
        if (IsSkipped())
            return;
        set(marks::booking_wizard, "1");
        set(marks::cloud_prepaid_wizard, "1");
        addGoods({.goodno = "G1",
                  .goodname = "可樂",
                  .pointtype = 2,
                  .pointqty = "3",
                  .listprice = "100"});
        store->conn->exec("UPDATE goods SET quantity = 50");
        store->conn->exec("INSERT INTO dgoods (stno, goodno, quantity) VALUES ('S1', 'G1', 5)");
        store->conn->exec("INSERT INTO vipcnast (vipno, ctmno, pointqty) VALUES ('V1', 'C1', 100)");
        store->conn->exec("INSERT INTO ctm (ctmno, ctmname) VALUES ('C1', '王')");
        store->conn->exec("INSERT INTO rsalc (tradeno, chkmk) VALUES ('B1', 0)");
        store->conn->exec(
            "INSERT INTO recpseq (tradeno, titleno, brecpmoth, erecpmoth, rphead3, rphead2, init3, "
            "init2, final3, final2, nowcount3, nowcount2, rfixmark, clsmark) VALUES ('R1', 'T1', "
            "'11303', '11305', 'AB', 'CD', '00000001', '00000001', '00000050', '00000050', "
            "'00000000', '00000000', 0, 0)");
        database::ensureSysTables(*store->conn);
    }

    // A sale that gives every step its work: stock, the card's points and last top-up,
    // the booking, an instalment plan, a prepaid tender, one invoice number.
    void ringUp(db::Connection* on = nullptr)
    {
        sale::Sale& s = openSale(on);
        s.taxKind = sale::TaxKind::Included;
        s.memberNo = QStringLiteral("C1");
        appendGoods("G1", "2");
        s.setHeader("vipno", std::string("V1"));
        s.setHeader("ctmno", std::string("C1"));
        s.setHeader("stno", std::string("S1"));
        s.setHeader("btradeno", std::string("B1"));
        s.setHeader("prepay", Decimal(50));
        s.applyTotals();
        sale::InstalmentPlan plan;
        plan.instpay = {{"tradeno", std::string("I1")}, {"ctmno", std::string("C1")}};
        plan.instpitem = {{{"tradeno", std::string("I1")}, {"month", std::string("01")}},
                          {{"tradeno", std::string("I1")}, {"month", std::string("02")}}};
        s.instalments = plan;
    }
    static sale::CheckoutDecision oneInvoice()
    {
        sale::CheckoutDecision d;
        d.invoiceTakes =
            sale::InvoiceTakes{QStringLiteral("R1"), true, 1, sale::InvoiceTakes::Rem::Keep};
        return d;
    }

    // Every table a save writes, as text.
    std::vector<std::string> tables()
    {
        std::vector<std::string> all;
        for (const char* sql :
             {"SELECT tradeno FROM outp", "SELECT tradeno || goodno FROM opitem",
              "SELECT tradeno || salesno FROM opitems", "SELECT goodno, quantity FROM goods",
              "SELECT stno || goodno, quantity FROM dgoods", "SELECT vipno, pointqty FROM vipcnast",
              "SELECT outseqno FROM seqno", "SELECT ctmno || lastadd FROM ctm",
              "SELECT tradeno || chkmk FROM rsalc", "SELECT tradeno FROM instpay",
              "SELECT tradeno || month FROM instpitem", "SELECT nowcount3 FROM recpseq",
              "SELECT count(*) FROM cloudoutbox"}) {
            for (const std::string& r : rows(sql))
                all.push_back(r);
            all.emplace_back("|");
        }
        return all;
    }
};

TEST_P(SaleSave, AFailureAtAnyStepLeavesNothingChanged)
{
    const auto before = tables();
    for (const SaveStep step : sale::kSaveSteps) {
        SCOPED_TRACE(sale::saveStepName(step));
        ringUp();
        sale::setSaveStepObserver([step](SaveStep at) {
            if (at == step)
                throw db::DbError(db::DbError::Kind::Other, "injected");
        });
        EXPECT_FALSE(save(oneInvoice()));
        EXPECT_EQ(why, QStringLiteral("injected"));
        EXPECT_EQ(tables(), before);
        // The sale is as it was before the save, ready to be saved again.
        EXPECT_EQ(sale->lineCount(), 1);
        EXPECT_EQ(sale->headerText("tradeno"), QString());
        EXPECT_EQ(sale->lineText(0, "tradeno"), QString());
    }
    sale::setSaveStepObserver({});
    std::vector<SaveStep> ran;
    sale::setSaveStepObserver([&](SaveStep at) { ran.push_back(at); });
    ringUp();
    const auto number = save(oneInvoice());
    ASSERT_TRUE(number) << why.toStdString();
    EXPECT_EQ(ran, std::vector<SaveStep>(std::begin(sale::kSaveSteps), std::end(sale::kSaveSteps)));
    // Each step did its work.
    EXPECT_EQ(*number, QStringLiteral("A00001"));
    EXPECT_EQ(one("SELECT recpno FROM outp"), "AB00000001");
    EXPECT_EQ(one("SELECT quantity FROM dgoods"), "3");
    EXPECT_EQ(one("SELECT pointqty FROM vipcnast"), "106");
    EXPECT_EQ(one("SELECT lastadd FROM ctm"), "2024-05-20");
    EXPECT_EQ(one("SELECT chkmk FROM rsalc"), "1");
    EXPECT_EQ(rows("SELECT month FROM instpitem ORDER BY month"),
              (std::vector<std::string>{"01", "02"}));
    EXPECT_EQ(one("SELECT count(*) FROM cloudoutbox"), "1");
    EXPECT_EQ(one("SELECT count(*) FROM opitems"), "1");
}

TEST_P(SaleSave, AFailedWriteAnywhereLeavesNothingChanged)
{
    const auto before = tables();
    FailingConnection failing(*store->conn);
    failing.failure = db::DbError::Kind::Busy;
    for (int at = 1;; ++at) {
        ASSERT_LT(at, 300) << "the save never succeeded";
        SCOPED_TRACE(at);
        ringUp(&failing);
        failing.writes = 0;
        failing.failAt = at;
        const auto number = save(oneInvoice());
        failing.failAt = 0;
        if (number) {
            EXPECT_GT(at, 10) << "a save writes more than a few rows";
            EXPECT_EQ(*number, QStringLiteral("A00001"));
            break;
        }
        EXPECT_EQ(tables(), before);
    }
}

TEST_P(SaleSave, ARefusalCarriesItsMessageOutAndTheLocksAreFreeBeforeItIsShown)
{
    store->conn->exec("UPDATE rsalc SET chkmk = 1");
    auto other = store->open();
    db::LockManager& otherLocks = db::locksFor(*other);
    bool heldWhileSaving = false;
    sale::setSaveStepObserver([&](SaveStep at) {
        if (at == SaveStep::Booking)
            heldWhileSaving = !otherLocks.tryLockFile("seqno");
    });
    const auto before = tables();
    ringUp();
    EXPECT_FALSE(save(oneInvoice()));
    EXPECT_TRUE(heldWhileSaving) << "the bill counter is locked while the save runs";
    EXPECT_EQ(why, QString::fromUtf8(sale::msg::bookingCheckedIn.zh));
    EXPECT_TRUE(messages->shown().empty()) << "the save itself shows nothing";
    // The refusal has left the save: both counters are free for another workstation.
    EXPECT_TRUE(otherLocks.tryLockFile("seqno"));
    EXPECT_TRUE(otherLocks.tryLockFile("recpseq"));
    otherLocks.unlockFile("seqno");
    otherLocks.unlockFile("recpseq");
    EXPECT_EQ(tables(), before);

    // A used-up roll refuses the same way, its message carried out.
    sale::setSaveStepObserver({});
    store->conn->exec("UPDATE rsalc SET chkmk = 0");
    store->conn->exec("UPDATE recpseq SET nowcount3 = '00000050', nowcount2 = '00000050'");
    ringUp();
    EXPECT_FALSE(save(oneInvoice()));
    EXPECT_EQ(why, QString::fromUtf8(sale::msg::rollUsedUp.zh));
    EXPECT_TRUE(messages->shown().empty());
    EXPECT_TRUE(otherLocks.tryLockFile("recpseq"));
    otherLocks.unlockFile("recpseq");
}

// The points desk's bill is a sale of its own kind: numbered by the desk's rule, its points
// on the card or on the line's points goods only, and none of the counter's further steps,
// even when the sale names a booking, a prepaid tender or an instalment plan.
TEST_P(SaleSave, ADeskServiceBillTakesOnlyItsOwnSteps)
{
    set(marks::sale_no_mode, "1"); // typed numbers at the counter: the desk takes the serial
    store->conn->exec("UPDATE goods SET pgoodno = 'P1'");
    store->conn->exec("INSERT INTO goodpoint (vipno, goodno, pointqty) VALUES ('V1', 'P1', 10)");
    struct Case {
        const char* balanceBy;
        const char* card;
        const char* goodsPoints;
    };
    const Case cases[] = {{"0", "106", "10"}, {"1", "100", "16"}};
    int bills = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.balanceBy);
        set(marks::point_balance_by, k.balanceBy);
        store->conn->exec("UPDATE vipcnast SET pointqty = 100");
        store->conn->exec("UPDATE goodpoint SET pointqty = 10");
        ringUp();
        sale::CheckoutDecision desk;
        desk.kind = sale::SaleKind::DeskService;
        const auto number = save(desk);
        ASSERT_TRUE(number) << why.toStdString();
        EXPECT_EQ(*number, QStringLiteral("A0000%1").arg(++bills));
        EXPECT_EQ(one("SELECT pointqty FROM vipcnast"), k.card);
        EXPECT_EQ(one("SELECT pointqty FROM goodpoint"), k.goodsPoints);
        EXPECT_EQ(one("SELECT quantity FROM dgoods"), std::to_string(5 - 2 * bills));
        EXPECT_EQ(one("SELECT lastadd FROM ctm"), "") << "no top-up date";
        EXPECT_EQ(one("SELECT chkmk FROM rsalc"), "0") << "no booking checked in";
        EXPECT_EQ(one("SELECT count(*) FROM instpay"), "0");
        EXPECT_EQ(one("SELECT count(*) FROM cloudoutbox"), "0") << "no prepaid change";
    }
}

MEMBERPOS_BOTH_ENGINES(SaleSave);

} // namespace
} // namespace memberpos::test
