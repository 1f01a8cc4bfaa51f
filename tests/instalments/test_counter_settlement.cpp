// The instalment settlement opened from the counter's day panel on both storage engines,
// driven through its "選取" buttons and pictures: a mark toggled twice, two periods of
// several plans settled on the working date, a future period settled in advance, cancel,
// and a period another workstation settled meanwhile, which keeps its own date and is
// named in the closing message while the others are settled in the same transaction.
#include "counter/counter_fixture.h"
#include "counter/dateopt.h"
#include "counter/register.h"
#include "database/sys_tables.h"
#include "framework/screenshots.h"
#include "input/touchwidgets.h"
#include "instalments/lookoutinstpay.h"
#include "instalments/messages.h"
#include "instalments/register.h"
#include "ledger/savecheck.h"
#include "support/failing_connection.h"
#include "support/lost_commit.h"

#include <QPushButton>
#include <QTableWidget>

namespace memberpos::test {
namespace {

namespace imsg = instalments::msg;

class Settlement : public CounterTest, protected FormDriver {
protected:
    void SetUp() override
    {
        CounterTest::SetUp();
        if (IsSkipped())
            return;
        counter::registerCounterForms();
        instalments::registerInstalmentForms();
        set(marks::installment_wizard, "1");
        set(marks::amount_decimals, "0");
        exec("INSERT INTO goods (goodno, goodname) VALUES ('G1', '跑步機'), ('G2', '按摩椅')");
        // Two plans of C1 with the same keys and due dates, one period settled already,
        // and a plan of another member.
        exec("INSERT INTO instpitem (tradeno, tradedate, month, goodno, ctmno, pkno, amount, "
             "paymark, paydate) VALUES "
             "('700001', '2024-04-20', '01', 'G1', 'C1', 1, 400, 1, '2024-04-20'), "
             "('700001', '2024-05-20', '02', 'G1', 'C1', 2, 300, 0, ''), "
             "('700001', '2024-06-20', '03', 'G1', 'C1', 3, 300, 0, ''), "
             "('700002', '2024-05-20', '02', 'G2', 'C1', 2, 500, 0, ''), "
             "('700002', '2024-04-20', '01', 'G2', 'C1', 1, 500, 0, ''), "
             "('700003', '2024-05-20', '01', 'G1', 'C2', 1, 900, 0, '')");
        drivers["dateopt"] = [](framework::Stdforms& f) {
            auto& d = dynamic_cast<counter::Dateopt&>(f);
            click(d.button(11));
            click(d.button(2));
        };
        driveForms();
    }
    void TearDown() override
    {
        stopDrivingForms();
        CounterTest::TearDown();
    }
    void exec(const std::string& sql) { store->conn->exec(sql); }
    // The day panel of a counter whose sale has member C1, its settlement driven by `act`.
    void settle(const std::function<void(instalments::Lookoutinstpay&)>& act)
    {
        drivers["lookoutinstpay"] = [act](framework::Stdforms& f) {
            act(dynamic_cast<instalments::Lookoutinstpay&>(f));
        };
        open();
        form->header().setValue("ctmno", std::string("C1"));
        forget();
        press("Shape45");
    }
    // "plan/key:paymark:paydate" of every period, in plan and key order.
    std::vector<std::string> periods()
    {
        return store->column("SELECT tradeno || '/' || CAST(pkno AS TEXT) || ':' || CAST(paymark "
                             "AS TEXT) || ':' || paydate FROM instpitem ORDER BY tradeno, pkno");
    }
    static std::vector<std::string> unchanged()
    {
        return {"700001/1:1:2024-04-20", "700001/2:0:", "700001/3:0:",
                "700002/1:0:",           "700002/2:0:", "700003/1:0:"};
    }
};

// The list holds the member's unpaid periods of every plan, each plan's in due order; a
// row toggled twice ends unmarked; two marked periods (one of them due next month) are
// settled on the working date and nothing else changes.
TEST_P(Settlement, TheMarkedPeriodsAreSettledOnTheWorkingDate)
{
    std::vector<std::string> listed;
    QString marks;
    settle([&](instalments::Lookoutinstpay& w) {
        framework::takeShots(&w, QStringLiteral("lookoutinstpay"));
        for (int r = 0; r < w.grid->rowCount(); ++r)
            listed.push_back((w.grid->item(r, 1)->text() + u' ' + w.grid->item(r, 2)->text() +
                              u' ' + w.grid->item(r, 4)->text() + u' ' + w.grid->item(r, 5)->text())
                                 .toStdString());
        click(w.selectButton(0)); // 700001 period 02
        click(w.selectButton(1)); // 700001 period 03, due next month
        click(w.selectButton(2)); // 700002 period 01: marked, then
        click(w.selectButton(2)); // unmarked again
        for (int r = 0; r < w.grid->rowCount(); ++r)
            marks += w.mark(r).isEmpty() ? u'.' : w.mark(r).at(0);
        click(w.okImage);
    });
    // Due dates in the date layout of the settings.
    EXPECT_EQ(listed,
              (std::vector<std::string>{"05/20/24 02 跑步機 300", "06/20/24 03 跑步機 300",
                                        "04/20/24 01 按摩椅 500", "05/20/24 02 按摩椅 500"}));
    EXPECT_EQ(marks, QStringLiteral("VV.."));
    EXPECT_EQ(shown(), std::vector<QString>{boxText(imsg::settleDone)});
    EXPECT_EQ(periods(), (std::vector<std::string>{"700001/1:1:2024-04-20", "700001/2:1:2024-05-20",
                                                   "700001/3:1:2024-05-20",
                                                   "700002/1:0:", "700002/2:0:", "700003/1:0:"}));
}

// Cancel after marking, and confirm with nothing marked, write nothing; the paging
// pictures move the current row.
TEST_P(Settlement, CancelAndAnEmptyConfirmWriteNothing)
{
    settle([&](instalments::Lookoutinstpay& w) {
        click(w.selectButton(0));
        click(w.endButton);
        EXPECT_EQ(w.grid->currentRow(), 3);
        click(w.topButton);
        EXPECT_EQ(w.grid->currentRow(), 0);
        click(w.cancelImage);
    });
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(periods(), unchanged());
    settle([&](instalments::Lookoutinstpay& w) { click(w.okImage); });
    EXPECT_EQ(shown(), std::vector<QString>{boxText(imsg::settleDone)});
    EXPECT_EQ(periods(), unchanged());
}

// A period another workstation settled after the list was read keeps its date; the
// other marked period is settled, and the message names the one left alone.
TEST_P(Settlement, APeriodSettledElsewhereMeanwhileKeepsItsDate)
{
    settle([&](instalments::Lookoutinstpay& w) {
        click(w.selectButton(0)); // 700001 period 02
        click(w.selectButton(3)); // 700002 period 02
        auto other = store->open();
        other->exec("UPDATE instpitem SET paymark = 1, paydate = '2024-05-18' WHERE tradeno = "
                    "'700002' AND pkno = 2");
        click(w.okImage);
    });
    EXPECT_EQ(shown(), std::vector<QString>{
                           boxText(imsg::settleDoneExcept)
                               .arg(core::text(imsg::settlePeriod)
                                        .arg(QStringLiteral("700002"), QStringLiteral("02")))});
    EXPECT_EQ(periods(), (std::vector<std::string>{"700001/1:1:2024-04-20", "700001/2:1:2024-05-20",
                                                   "700001/3:0:", "700002/1:0:",
                                                   "700002/2:1:2024-05-18", "700003/1:0:"}));
}

// A write that fails half way through the marked periods leaves every period as it was,
// says so, and keeps the window open to try again or cancel.
TEST_P(Settlement, AFailureHalfWayLeavesEveryPeriodAsItWas)
{
    auto failing = std::make_unique<FailingConnection>(store->open());
    FailingConnection* f = failing.get();
    db::setDefaultConnection(std::move(failing));
    store->conn = f;
    bool openAfter = false;
    std::vector<QString> told;
    settle([&](instalments::Lookoutinstpay& w) {
        click(w.selectButton(0));
        click(w.selectButton(1));
        f->writes = 0;
        f->failAt = 2;
        forget();
        click(w.okImage);
        told = shown();
        openAfter = w.isVisible();
        f->failAt = 0;
        click(w.cancelImage);
    });
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].startsWith(boxText(imsg::settleFailed).section(u'%', 0, 0)))
        << told[0].toStdString();
    EXPECT_TRUE(openAfter);
    EXPECT_EQ(periods(), unchanged());
}

// A confirm whose commit answer was lost while the store was gone cannot say whether the
// periods are settled: the window stays, its marks fixed. Once the store is back the next
// confirm asks it first: a settlement it holds is told as done (not as settled elsewhere)
// and written no second time; one it does not hold is saved then.
TEST_P(Settlement, AConfirmWhoseCommitAnswerWasLostIsLookedUpByTheNext)
{
    FailingConnection* f = failingDefaultConnection(*store);
    const LostCommitAnswers answers;
    const QString& unknown = answers.unknown;
    for (const auto lost :
         {FailingConnection::LostCommit::Stored, FailingConnection::LostCommit::NotStored}) {
        SCOPED_TRACE(int(lost));
        exec(
            "UPDATE instpitem SET paymark = 0, paydate = '' WHERE tradeno = '700001' AND pkno = 2");
        std::vector<QString> first, second;
        bool openAfter = false, marksFixed = false, closedAfter = false;
        settle([&](instalments::Lookoutinstpay& w) {
            click(w.selectButton(0)); // 700001 period 02
            f->loseCommit = lost;
            f->goneAfterLostCommit = true;
            click(w.okImage);
            first = shown();
            forget();
            openAfter = w.isVisible();
            click(w.selectButton(1));
            marksFixed = w.mark(1).isEmpty();
            f->goneAfterLostCommit = false;
            f->failReads = false;
            click(w.okImage);
            second = shown();
            closedAfter = !w.isVisible();
            if (!closedAfter)
                click(w.cancelImage);
        });
        EXPECT_EQ(first, std::vector<QString>{unknown});
        EXPECT_TRUE(openAfter);
        EXPECT_TRUE(marksFixed) << "the marks stay as they were saved";
        EXPECT_EQ(second, std::vector<QString>{boxText(imsg::settleDone)});
        EXPECT_TRUE(closedAfter);
        EXPECT_EQ(periods(), (std::vector<std::string>{
                                 "700001/1:1:2024-04-20", "700001/2:1:2024-05-20",
                                 "700001/3:0:", "700002/1:0:", "700002/2:0:", "700003/1:0:"}));
    }
}

MEMBERPOS_BOTH_ENGINES(Settlement);

} // namespace
} // namespace memberpos::test
