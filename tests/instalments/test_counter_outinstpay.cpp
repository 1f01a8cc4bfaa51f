// The instalment entry at a real checkout on both storage engines: the counter's 結帳, the
// payment dialog, then the entry window driven through its fields and pictures. Its
// refusals in their order, the plan and its periods stored with the sale, a save that
// fails after the entry leaving no plan and its number used, the cancel's message, and
// the first period settled at once.
#include "counter/counter_fixture.h"
#include "counter/register.h"
#include "counter/settings_positions.h"
#include "framework/screenshots.h"
#include "framework/stextbox.h"
#include "instalments/messages.h"
#include "instalments/outinstpay.h"
#include "instalments/register.h"
#include "instalments/settings_positions.h"
#include "invoice/settings_positions.h"
#include "ledger/settings_positions.h"
#include "sale/sale_save.h"
#include "support/payform_driver.h"

#include <QCheckBox>

namespace memberpos::test {
namespace {

using text::Decimal;
namespace imsg = instalments::msg;

class CounterInstalments : public CounterTest, protected FormDriver {
protected:
    void SetUp() override
    {
        CounterTest::SetUp();
        if (IsSkipped())
            return;
        counter::registerCounterForms();
        instalments::registerInstalmentForms();
        set(marks::sale_no_mode, "0");
        set(marks::sale_no_prefix, "A");
        set(marks::amount_decimals, "0");
        set(marks::qty_decimals, "0");
        set(marks::invoice_wizard, "0");
        set(marks::installment_wizard, "1");
        set(marks::counter_installment_input, "1");
        set(marks::installment_no_mode, "0");
        set(marks::installment_no_prefix, "7");
        addGoods({.goodno = "G1", .goodname = "跑步機", .listprice = "1000"});
        addPage("P", "1", "頁", {"G1"});
        store->conn->exec("INSERT INTO vipcnast (vipno, ctmno, pointqty) VALUES ('V1', 'C1', 0)");
        store->conn->exec("INSERT INTO ctm (ctmno, ctmname) VALUES ('C1', '王小明')");
        driveForms();
    }
    void TearDown() override
    {
        sale::setSaveStepObserver({});
        stopDrivingForms();
        payments.reset();
        CounterTest::TearDown();
    }

    // One line of G1, the card and member on the sale, `instalment` in the instalment
    // tender; 結帳 and the exact cash for the rest.
    void checkout(int instalment = 600)
    {
        open();
        form->saveHooks = {};
        payments = std::make_unique<ModalDriver>();
        payments->pays = {Pay::ExactCash};
        touchTile(1);
        form->header().setValue("vipno", std::string("V1"));
        form->header().setValue("ctmno", std::string("C1"));
        form->header().setValue("othpay1", Decimal(instalment));
        forget();
        press("Shape6");
    }
    static instalments::Outinstpay& entry(framework::Stdforms& f)
    {
        return dynamic_cast<instalments::Outinstpay&>(f);
    }
    std::vector<std::string> rows(const std::string& sql) { return store->column(sql); }

    std::unique_ptr<ModalDriver> payments;
};

// Each refusal in its order keeps the window open with nothing written; the plan then
// taken is stored with the sale: 1000 in 3 periods from 31 January, 334, 333, 333, due on
// the month's day or its last day.
TEST_P(CounterInstalments, TheRefusalsComeInOrderAndThePlanIsStoredWithTheSale)
{
    struct Step {
        const char* name;
        std::function<void(instalments::Outinstpay&)> arrange;
        const core::Message* refusal;
    };
    std::vector<QString> told;
    QString shownMember, shownGoods, shownAmount;
    drivers["outinstpay"] = [&](framework::Stdforms& f) {
        auto& w = entry(f);
        framework::takeShots(&w, QStringLiteral("outinstpay"));
        shownMember = w.ctmno->text() + u'/' + w.ctmname->text();
        shownGoods = w.goodno->text() + u'/' + w.goodname->text();
        shownAmount = w.amount->text();
        const Step steps[] = {
            {"typed plan numbers", [this](auto&) { set(marks::installment_no_mode, "1"); },
             &imsg::entryTypedNumbers},
            {"blank goods",
             [this](auto& e) {
                 set(marks::installment_no_mode, "0");
                 typeInto(e.goodno, QString());
             },
             &imsg::entryGoodsBlank},
            {"zero amount",
             [](auto& e) {
                 typeInto(e.goodno, QStringLiteral("G1"));
                 typeInto(e.amount, QStringLiteral("0"));
             },
             &imsg::entryAmountZero},
            {"empty date",
             [](auto& e) {
                 typeInto(e.amount, QStringLiteral("1000"));
                 typeInto(e.startDate, QString());
             },
             &imsg::entryStartMissing},
            {"count blank", [](auto& e) { typeInto(e.startDate, QStringLiteral("2024-01-31")); },
             &imsg::periodsZero},
            {"count 0", [](auto& e) { typeInto(e.periods, QStringLiteral("0")); },
             &imsg::periodsZero},
            {"count of letters", [](auto& e) { typeInto(e.periods, QStringLiteral("abc")); },
             &imsg::periodsZero},
            {"count 1000", [](auto& e) { typeInto(e.periods, QStringLiteral("1000")); },
             &imsg::periodsOutOfRange},
            {"count 1.5", [](auto& e) { typeInto(e.periods, QStringLiteral("1.5")); },
             &imsg::periodsOutOfRange},
            {"count 03", [](auto& e) { typeInto(e.periods, QStringLiteral("03")); }, nullptr},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(s.name);
            s.arrange(w);
            forget();
            click(w.okImage);
            told = shown();
            if (s.refusal) {
                EXPECT_EQ(told, std::vector<QString>{core::text(*s.refusal).mid(1).trimmed()});
                EXPECT_TRUE(w.isVisible()) << "a refusal keeps the window open";
                EXPECT_TRUE(rows("SELECT instseqno FROM mpseqno").empty() ||
                            rows("SELECT instseqno FROM mpseqno") == std::vector<std::string>{""})
                    << "no plan number is taken before the checks pass";
            }
        }
        EXPECT_FALSE(w.isVisible());
    };
    checkout(600);
    EXPECT_EQ(shownMember, QStringLiteral("C1/王小明"));
    EXPECT_EQ(shownGoods, QStringLiteral("G1/跑步機")) << "the goods of the sale's line";
    EXPECT_EQ(shownAmount, QStringLiteral("600"));
    EXPECT_EQ(rows("SELECT tradeno FROM outp").size(), 1u);
    EXPECT_EQ(rows("SELECT tradeno || '/' || ctmno || '/' || goodno || '/' || CAST(CAST(tamount "
                   "AS INTEGER) AS TEXT) || '/' || CAST(imaxno AS TEXT) FROM instpay"),
              std::vector<std::string>{"700001/C1/G1/1000/3"});
    EXPECT_EQ(
        rows("SELECT month || ' ' || tradedate || ' ' || CAST(CAST(amount AS INTEGER) AS "
             "TEXT) || ' ' || CAST(pkno AS TEXT) || ' ' || CAST(paymark AS TEXT) || ' ' || "
             "goodno || ' ' || ctmno FROM instpitem ORDER BY pkno"),
        (std::vector<std::string>{"01 2024-01-31 334 1 0 G1 C1", "02 2024-02-29 333 2 0 G1 C1",
                                  "03 2024-03-31 333 3 0 G1 C1"}));
    EXPECT_EQ(rows("SELECT CAST(CAST(othpay1 AS INTEGER) AS TEXT) FROM outp"),
              std::vector<std::string>{"600"})
        << "the sale keeps its tender; the plan takes the window's amount";
}

// "沖第一期" settles period 1 on the working date; a plan of 12 periods numbers them 01 to
// 12 with keys 1 to 12.
TEST_P(CounterInstalments, TheFirstPeriodCanBeSettledAtOnce)
{
    drivers["outinstpay"] = [&](framework::Stdforms& f) {
        auto& w = entry(f);
        typeInto(w.goodno, QStringLiteral("G1"));
        QTest::keyClick(w.goodno, Qt::Key_Tab);
        EXPECT_EQ(w.goodname->text(), QStringLiteral("跑步機"));
        typeInto(w.periods, QStringLiteral("12"));
        click(w.firstPaid);
        EXPECT_TRUE(w.firstPaid->isChecked());
        click(w.okImage);
    };
    checkout(1200);
    EXPECT_EQ(rows("SELECT month || ':' || CAST(pkno AS TEXT) || ':' || CAST(paymark AS TEXT) || "
                   "':' || paydate FROM instpitem WHERE pkno IN (1, 2, 12) ORDER BY pkno"),
              (std::vector<std::string>{"01:1:1:2024-05-20", "02:2:0:", "12:12:0:"}));
    EXPECT_EQ(rows("SELECT CAST(imaxno AS TEXT) FROM instpay"), std::vector<std::string>{"12"});
}

// A save that fails after the entry appended its plan leaves no plan row; the plan number
// stays used, so the next plan gets the next one.
TEST_P(CounterInstalments, AFailedSaveLeavesNoPlanAndUsesItsNumber)
{
    const auto plan = [&](framework::Stdforms& f) {
        auto& w = entry(f);
        typeInto(w.goodno, QStringLiteral("G1"));
        typeInto(w.periods, QStringLiteral("2"));
        click(w.okImage);
    };
    drivers["outinstpay"] = plan;
    sale::setSaveStepObserver([](sale::SaveStep at) {
        if (at == sale::SaveStep::PrepaidChange)
            throw db::DbError(db::DbError::Kind::Other, "injected");
    });
    checkout(600);
    EXPECT_TRUE(rows("SELECT tradeno FROM outp").empty());
    EXPECT_TRUE(rows("SELECT tradeno FROM instpay").empty());
    EXPECT_TRUE(rows("SELECT tradeno FROM instpitem").empty());

    sale::setSaveStepObserver({});
    checkout(600);
    EXPECT_EQ(rows("SELECT tradeno FROM instpay"), std::vector<std::string>{"700002"});
    EXPECT_EQ(rows("SELECT DISTINCT tradeno FROM instpitem"), std::vector<std::string>{"700002"});
}

// Cancel says where a plan is made instead, and the sale is stored without one; so it is
// while plan numbers are typed by hand, where only cancel closes the window.
TEST_P(CounterInstalments, CancelStoresTheSaleWithoutAPlan)
{
    for (const char* mode : {"0", "1"}) {
        SCOPED_TRACE(mode);
        set(marks::installment_no_mode, mode);
        std::vector<QString> told;
        drivers["outinstpay"] = [&](framework::Stdforms& f) {
            forget();
            click(entry(f).cancelImage);
            told = shown();
        };
        const std::size_t before = rows("SELECT tradeno FROM outp").size();
        checkout(600);
        EXPECT_EQ(told, std::vector<QString>{core::text(imsg::entryCancelled).mid(1).trimmed()});
        EXPECT_EQ(rows("SELECT tradeno FROM outp").size(), before + 1);
        EXPECT_TRUE(rows("SELECT tradeno FROM instpay").empty());
    }
}

// A member whose number has a blank head (" 00001", as a generated number without a head
// is stored) is shown with the name and stored on the plan and every period exactly as the
// member table holds it, so the plan is found by its member afterwards.
TEST_P(CounterInstalments, ThePlanKeepsTheMemberNumberAsTheMemberTableHoldsIt)
{
    store->conn->exec("INSERT INTO ctm (ctmno, ctmname) VALUES (' 00001', '陳大同')");
    store->conn->exec(
        "INSERT INTO vipcnast (vipno, ctmno, pointqty) VALUES (' 00001', ' 00001', 0)");
    QString shownMember;
    drivers["outinstpay"] = [&](framework::Stdforms& f) {
        auto& w = entry(f);
        shownMember = w.ctmno->text() + u'/' + w.ctmname->text();
        typeInto(w.goodno, QStringLiteral("G1"));
        typeInto(w.periods, QStringLiteral("2"));
        click(w.okImage);
    };
    open();
    form->saveHooks = {};
    payments = std::make_unique<ModalDriver>();
    payments->pays = {Pay::ExactCash};
    touchTile(1);
    form->header().setValue("vipno", std::string(" 00001"));
    form->header().setValue("ctmno", std::string(" 00001"));
    form->header().setValue("othpay1", Decimal(600));
    forget();
    press("Shape6");
    EXPECT_EQ(shownMember, QStringLiteral(" 00001/陳大同"));
    // Every stored number joins its master as it stands.
    EXPECT_EQ(rows("SELECT p.ctmno || '/' || m.ctmname || '/' || g.goodname FROM instpay p JOIN "
                   "ctm m ON m.ctmno = p.ctmno JOIN goods g ON g.goodno = p.goodno"),
              std::vector<std::string>{" 00001/陳大同/跑步機"});
    EXPECT_EQ(rows("SELECT CAST(count(*) AS TEXT) FROM instpitem i JOIN ctm m ON m.ctmno = "
                   "i.ctmno JOIN goods g ON g.goodno = i.goodno"),
              std::vector<std::string>{"2"});
}

MEMBERPOS_BOTH_ENGINES(CounterInstalments);

} // namespace
} // namespace memberpos::test
