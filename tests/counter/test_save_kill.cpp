// Saves of sales that are killed part way, and saves of four workstations at once, on
// both storage engines: a counter started as another process saves sales in a loop and
// is killed (SIGKILL) at random points; afterwards every bill is whole or absent, the
// bill numbers run without a gap and the counter holds the highest, and stock, the
// card's balance and the outbox rows add up to the bills stored. Four such processes
// saving on the same goods and card end at the exact sums.
#include "counter_fixture.h"
#include "invoice/settings_positions.h"
#include "ledger/settings_positions.h"
#include "support/workers.h"

#include <QFile>
#include <QProcess>

namespace memberpos::test {
namespace {

constexpr char kWorkerVariable[] = "MEMBERPOS_SAVE_WORKER";

// The settings of the parent and of every worker (settings live in the process).
void saleSettings()
{
    const auto set = [](core::MarkPos at, const char* v) {
        core::setMark(at, QString::fromUtf8(v));
    };
    set(marks::sale_no_mode, "0");
    set(marks::sale_no_prefix, "A");
    set(marks::amount_decimals, "0");
    set(marks::qty_decimals, "0");
    set(marks::cloud_prepaid_wizard, "1"); // each bill queues its prepaid share
    auto& g = core::globals();
    g._xnowuser = QStringLiteral("U01");
    g._xschno = QStringLiteral("A");
    g._checkmode = 1;
}

class SaveProcesses : public CounterTest {
protected:
    void SetUp() override
    {
        CounterTest::SetUp();
        if (IsSkipped())
            return;
        saleSettings();
        addGoods({.goodno = "G1",
                  .goodname = "可樂",
                  .pointtype = 2,
                  .pointqty = "2",
                  .listprice = "30"});
        addGoods({.goodno = "G2", .goodname = "咖啡", .listprice = "50"});
        addPage("P", "1", "頁", {"G1", "G2"});
        store->conn->exec("UPDATE goods SET quantity = 100000");
        store->conn->exec("INSERT INTO dgoods (stno, goodno, quantity) VALUES ('S1', 'G1', 0)");
        store->conn->exec("INSERT INTO vipcnast (vipno, ctmno, pointqty) VALUES ('V1', 'C1', 0)");
        database::ensureSysTables(*store->conn);
    }
    std::unique_ptr<QProcess> startWorker(const QString& name, int sales)
    {
        return startKillWorker({kWorkerVariable, "SaveWorker.Sales"}, *store, name, sales);
    }
    long long number(const std::string& sql)
    {
        const auto v = store->conn->scalar(sql);
        return v ? db::asDecimal(*v).toInt() : 0;
    }
    // What every stored bill must add up to; `bills` the count expected (-1: any).
    void expectConsistent(long long bills = -1)
    {
        const long long n = number("SELECT count(*) FROM outp");
        if (bills >= 0) {
            EXPECT_EQ(n, bills);
        }
        EXPECT_EQ(number("SELECT count(*) FROM outp o WHERE (SELECT count(*) FROM opitem i WHERE "
                         "i.tradeno = o.tradeno) <> 2 OR (SELECT count(*) FROM opitems s WHERE "
                         "s.tradeno = o.tradeno) <> 1"),
                  0)
            << "a bill without its lines or share";
        EXPECT_EQ(number("SELECT count(*) FROM opitem WHERE tradeno NOT IN (SELECT tradeno FROM "
                         "outp)"),
                  0);
        // Numbers without a gap: a killed save used none.
        const auto numbers = store->column("SELECT tradeno FROM outp ORDER BY tradeno");
        for (std::size_t i = 0; i < numbers.size(); ++i)
            ASSERT_EQ(numbers[i], QString("A%1").arg(i + 1, 5, 10, QChar('0')).toStdString());
        const auto counter = store->column("SELECT outseqno FROM seqno");
        EXPECT_EQ(counter, numbers.empty() ? std::vector<std::string>{}
                                           : std::vector<std::string>{numbers.back()});
        EXPECT_EQ(number("SELECT quantity FROM goods WHERE goodno = 'G1'"), 100000 - n);
        EXPECT_EQ(number("SELECT quantity FROM dgoods WHERE goodno = 'G2'"), -n);
        EXPECT_EQ(number("SELECT pointqty FROM vipcnast"), 2 * n);
        EXPECT_EQ(number("SELECT count(*) FROM cloudoutbox WHERE tradeno IN (SELECT tradeno FROM "
                         "outp)"),
                  n);
        EXPECT_EQ(number("SELECT count(*) FROM cloudoutbox"), n);
    }
};

TEST_P(SaveProcesses, ASaveKilledAtAnyPointLeavesTheBillWholeOrAbsent)
{
    constexpr int kRounds = 100;
    long long committed = 0;
    ASSERT_NO_FATAL_FAILURE(committed = killWorkersAfterCommits(
                                [this](const QString& name) { return startWorker(name, 0); },
                                *store, kRounds, 20241203, 120, [this] { expectConsistent(); }));
    const long long saved = number("SELECT count(*) FROM outp");
    EXPECT_GT(saved, kRounds / 2) << "the workers saved";
    // Every save reported is stored; a kill between a commit and its report adds one.
    EXPECT_GE(saved, committed);
    EXPECT_LE(saved, committed + kRounds);
    expectConsistent();
}

TEST_P(SaveProcesses, FourWorkstationsSavingAtOnceEndAtTheExactSums)
{
    constexpr int kWorkers = 4, kSales = 8;
    ASSERT_NO_FATAL_FAILURE(runWorkersToTheEnd(
        [this](const QString& name, int sales) { return startWorker(name, sales); }, kWorkers,
        kSales));
    expectConsistent(kWorkers * kSales);
}

MEMBERPOS_BOTH_ENGINES(SaveProcesses);

// A counter of another process: saves `sales` sales of two lines to card V1, or saves on
// until it is killed (0). The file named is written once the counter is open.
TEST(SaveWorker, Sales)
{
    const auto worker = killWorkerArgs(kWorkerVariable);
    if (!worker)
        GTEST_SKIP() << "runs only as a worker process of the save tests";
    const QStringList& args = *worker;
    resetSettings(args[1]);
    saleSettings();
    core::ScopedScriptedMessages msgs;
    openKillWorkerStore(args);
    std::unique_ptr<counter::Output4> form(counter::Output4::create());
    form->saveHooks = {};
    KillWorkerProgress progress(args);
    const int sales = args[4].toInt();
    for (int n = 0; sales == 0 || n < sales; ++n) {
        QTest::mouseClick(form->tile(1)->touchArea(), Qt::LeftButton);
        QTest::mouseClick(form->tile(2)->touchArea(), Qt::LeftButton);
        form->header().setValue("vipno", std::string("V1"));
        form->header().setValue("stno", std::string("S1"));
        form->header().setValue("prepay", text::Decimal(10));
        int tries = 0;
        // A save refused by a busy store keeps the sale for another try.
        while (!form->savebtn())
            ASSERT_LT(++tries, 50) << msgs->last().text.toStdString();
        progress.committed();
    }
}

} // namespace
} // namespace memberpos::test
