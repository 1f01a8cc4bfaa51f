// Checkouts with invoice numbers in other processes, on both storage engines: four
// counters checking out on one roll hand out every number once, in a row, each on a
// stored bill; a counter killed (SIGKILL) at random points of its checkouts leaves the
// roll's current number equal to the highest number on a stored bill.
#include "counter/payform.h"
#include "counter/settings_positions.h"
#include "counter_fixture.h"
#include "invoice/settings_positions.h"
#include "ledger/settings_positions.h"
#include "sale/checkout_messages.h"
#include "sale/settings_positions.h"
#include "support/balance_race.h"
#include "support/workers.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTimer>

namespace memberpos::test {
namespace {

constexpr char kWorkerVariable[] = "MEMBERPOS_CHECKOUT_WORKER";
constexpr int kLines = 9; // two pages of the standard-format invoice: two numbers a sale

void setMark(core::MarkPos at, const char* v)
{
    core::setMark(at, QString::fromUtf8(v));
}

// The bill numbers, whole amounts and the cashier every process of these tests sells with.
void counterSettings()
{
    setMark(marks::sale_no_mode, "0");
    setMark(marks::sale_no_prefix, "A");
    setMark(marks::amount_decimals, "0");
    setMark(marks::qty_decimals, "0");
    auto& g = core::globals();
    g._xnowuser = QStringLiteral("U01");
    g._xschno = QStringLiteral("A");
    g._checkmode = 1;
    g._xtoday = kNoon.date();
}

void checkoutSettings()
{
    counterSettings();
    setMark(marks::invoice_wizard, "1");
    setMark(marks::inv3_printer_on, "1");
    setMark(marks::inv2_printer_on, "0");
    setMark(marks::inv_lines_per_page, "8");
    setMark(marks::invoice_serial, "R1");
    setMark(marks::tax_type, "0");
}

class CheckoutProcesses : public CounterTest {
protected:
    void SetUp() override
    {
        CounterTest::SetUp();
        if (IsSkipped())
            return;
        checkoutSettings();
        addGoods({.goodno = "G1", .goodname = "可樂", .listprice = "30"});
        addPage("P", "1", "頁", {"G1"});
        store->conn->exec("INSERT INTO vipcnast (vipno, ctmno, pointqty) VALUES ('V1', 'C1', 0)");
        store->conn->exec(
            "INSERT INTO recpseq (tradeno, brecpmoth, erecpmoth, rphead3, rphead2, init3, init2, "
            "final3, final2, nowcount3, nowcount2, rfixmark, clsmark) VALUES ('R1', '11305', "
            "'11305', 'AB', 'CD', '00000001', '00000001', '99999999', '99999999', '00000000', "
            "'00000000', 0, 0)");
        database::ensureSysTables(*store->conn);
    }
    std::unique_ptr<QProcess> startWorker(const QString& name, int sales)
    {
        return startKillWorker({kWorkerVariable, "CheckoutWorker.Sales", true}, *store, name,
                               sales);
    }
    // Every stored bill carries its two numbers, every number is handed out once and in
    // a row from the first, and the roll's current number is the highest stored.
    void expectConsistent(long long bills = -1)
    {
        const auto stored = store->column("SELECT rem FROM outp");
        if (bills >= 0) {
            EXPECT_EQ(static_cast<long long>(stored.size()), bills);
        }
        std::vector<QString> numbers;
        for (const std::string& rem : stored) {
            const QStringList parts = QString::fromStdString(rem).split(u'/', Qt::SkipEmptyParts);
            ASSERT_EQ(parts.size(), 2) << rem;
            numbers.insert(numbers.end(), parts.begin(), parts.end());
        }
        std::sort(numbers.begin(), numbers.end());
        for (std::size_t i = 0; i < numbers.size(); ++i)
            ASSERT_EQ(numbers[i], QString("AB%1").arg(i + 1, 8, 10, QChar('0')));
        const std::string expected =
            numbers.empty() ? "00000000" : numbers.back().mid(2).toStdString();
        EXPECT_EQ(store->column("SELECT nowcount3 FROM recpseq"),
                  std::vector<std::string>{expected});
        EXPECT_EQ(store->column("SELECT count(*) FROM outp WHERE recpno = '' OR recpno IS NULL"),
                  std::vector<std::string>{"0"});
    }
};

TEST_P(CheckoutProcesses, ACheckoutKilledAtAnyPointUsesNoNumberItDoesNotStore)
{
    constexpr int kRounds = 100;
    long long committed = 0;
    ASSERT_NO_FATAL_FAILURE(committed = killWorkersAfterCommits(
                                [this](const QString& name) { return startWorker(name, 0); },
                                *store, kRounds, 20241230, 150, [this] { expectConsistent(); }));
    expectConsistent();
    const auto checkedOut =
        static_cast<long long>(store->column("SELECT tradeno FROM outp").size());
    EXPECT_GT(checkedOut, kRounds / 4) << "the workers checked out";
    // Every checkout reported is stored; a kill between a commit and its report adds one.
    EXPECT_GE(checkedOut, committed);
    EXPECT_LE(checkedOut, committed + kRounds);
}

TEST_P(CheckoutProcesses, FourCountersOnOneRollHandOutEachNumberOnce)
{
    constexpr int kWorkers = 4, kSales = 6;
    ASSERT_NO_FATAL_FAILURE(runWorkersToTheEnd(
        [this](const QString& name, int sales) { return startWorker(name, sales); }, kWorkers,
        kSales));
    expectConsistent(kWorkers * kSales);
}

MEMBERPOS_BOTH_ENGINES(CheckoutProcesses);

// A counter of another process: checks out `sales` sales of kLines lines through the
// checkout tile, paying exact cash, or checks out until it is killed (0). The file named
// is written once the counter is open.
TEST(CheckoutWorker, Sales)
{
    const auto worker = killWorkerArgs(kWorkerVariable);
    if (!worker)
        GTEST_SKIP() << "runs only as a worker process of the checkout tests";
    const QStringList& args = *worker;
    resetSettings(args[1]);
    checkoutSettings();
    sale::setCounterClock([] { return kNoon; });
    core::ScopedScriptedMessages msgs;
    openKillWorkerStore(args);
    counter::registerCounterForms();
    std::unique_ptr<counter::Output4> form(counter::Output4::create());
    form->saveHooks = {};
    // Each payment dialog is paid in exact cash.
    QTimer payer;
    payer.setInterval(2);
    QObject::connect(&payer, &QTimer::timeout, [] {
        auto* p = qobject_cast<counter::Payform*>(QApplication::activeModalWidget());
        if (!p || p->property("driven").toBool())
            return;
        p->setProperty("driven", true);
        QTest::mouseClick(p->tile(7)->area(), Qt::LeftButton);
    });
    payer.start();
    KillWorkerProgress progress(args);
    const int sales = args[4].toInt();
    const auto stored = [&] {
        return whenStoreFree([] {
            return db::asDecimal(*db::defaultConnection().scalar("SELECT count(*) FROM outp"))
                .toInt();
        });
    };
    for (int n = 0; sales == 0 || n < sales; ++n) {
        for (int i = 0; i < kLines; ++i)
            QTest::mouseClick(form->tile(1)->touchArea(), Qt::LeftButton);
        form->header().setValue("vipno", std::string("V1"));
        int tries = 0;
        // A checkout refused by a busy store keeps the sale for another try.
        const long long before = stored();
        do {
            QTest::mouseClick(form->findChild<QAbstractButton*>(QStringLiteral("Shape6")),
                              Qt::LeftButton);
            ASSERT_LT(++tries, 50) << msgs->last().text.toStdString();
        } while (stored() == before);
        progress.committed();
    }
}

// Two counters checking out, at the same moment, sales that deduct the last points of the
// same card: one bill is stored, the other counter is refused as short and the card ends
// at 0.
constexpr char kRaceVariable[] = "MEMBERPOS_COUNTER_POINTS_RACE";

void raceSettings()
{
    counterSettings();
    setMark(marks::point_short_check, "1");
}

class PointsRace : public CounterTest {
protected:
    void SetUp() override
    {
        CounterTest::SetUp();
        if (IsSkipped())
            return;
        raceSettings();
        addGoods({.goodno = "G1",
                  .goodname = "課程",
                  .pointtype = 3,
                  .pointqty = "5",
                  .listprice = "30"});
        addPage("P", "1", "頁", {"G1"});
        store->conn->exec("UPDATE goods SET quantity = 100000");
        store->conn->exec("INSERT INTO vipcnast (vipno, ctmno, pointqty) VALUES ('V1', 'C1', 5)");
        database::ensureSysTables(*store->conn);
    }
};

TEST(CounterPointsRaceWorker, ChecksOutWhenReleased)
{
    const QStringList args = balanceRaceArguments(kRaceVariable);
    if (args.isEmpty())
        GTEST_SKIP() << "runs only as a worker process of the counter points race";
    resetSettings(args[1]);
    raceSettings();
    sale::setCounterClock([] { return kNoon; });
    core::ScopedScriptedMessages msgs;
    openKillWorkerStore(args);
    counter::registerCounterForms();
    // Each payment dialog is paid in exact cash.
    QTimer payer;
    payer.setInterval(1);
    QObject::connect(&payer, &QTimer::timeout, [] {
        auto* p = qobject_cast<counter::Payform*>(QApplication::activeModalWidget());
        if (!p || p->property("driven").toBool())
            return;
        p->setProperty("driven", true);
        QTest::mouseClick(p->tile(7)->area(), Qt::LeftButton);
    });
    payer.start();
    std::unique_ptr<counter::Output4> form;
    std::size_t seen = 0;
    raceAsWorkstation(
        args,
        [&] {
            form.reset(counter::Output4::create());
            form->saveHooks = {};
            form->header().setValue("vipno", std::string("V1"));
            QTest::mouseClick(form->tile(1)->touchArea(), Qt::LeftButton);
            seen = msgs->shown().size();
        },
        [&] {
            QTest::mouseClick(form->findChild<QAbstractButton*>(QStringLiteral("Shape6")),
                              Qt::LeftButton);
            QStringList out{QString::number(form->sale().lineCount())};
            for (std::size_t i = seen; i < msgs->shown().size(); ++i)
                out << msgs->shown()[i].text;
            return out.join(u'|');
        });
    form.reset();
    sale::setCounterClock({});
}

TEST_P(PointsRace, TwoCountersSpendingACardsLastPointsStoreOneBill)
{
    const QString shortText =
        core::text(sale::msg::pointsShortSale).mid(1).trimmed().arg("-5", "0");
    raceRounds(
        *store, kRaceVariable, "CounterPointsRaceWorker.ChecksOutWhenReleased", 50,
        [&](int) { store->conn->exec("UPDATE vipcnast SET pointqty = 5 WHERE vipno = 'V1'"); },
        [&](int round, const QStringList& outcomes) {
            EXPECT_EQ(store->column("SELECT count(*) FROM outp"),
                      std::vector<std::string>{std::to_string(round + 1)})
                << outcomes.join(u'/').toStdString();
            EXPECT_EQ(store->column("SELECT CAST(pointqty AS INTEGER) FROM vipcnast"),
                      std::vector<std::string>{"0"});
            QStringList sorted = outcomes;
            sorted.sort();
            ASSERT_EQ(sorted.size(), 2);
            // The stored sale leaves a new, empty sale; the refused one stays on the screen.
            EXPECT_EQ(sorted[0].toStdString(), "0");
            EXPECT_EQ(sorted[1].toStdString(), ("1|" + shortText).toStdString());
        });
}

MEMBERPOS_BOTH_ENGINES(PointsRace);

} // namespace
} // namespace memberpos::test
