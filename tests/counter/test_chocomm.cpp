// The staff split of the open sale and the staff multi-picker, driven through their
// widgets over the counter's open sale: the equal split and its check, blank rows, a staff
// member added twice, the initial fields, and cancel.
#include "counter/chocomm.h"
#include "counter/choosales.h"
#include "counter/messages.h"
#include "counter_fixture.h"
#include "framework/detailgrid.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/lookupfields.h"
#include "framework/screenshots.h"
#include "input/keyboard.h"
#include "masters/register.h"
#include "support/picker_driver.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <functional>

namespace memberpos::test {
namespace {

using counter::Chocomm;
using counter::Choosales;

// Fixture for tests that act from inside modal forms. A test stores a function under a form's name
// in `drivers`, then opens the dialog; the observer hands the opened form to that function, and
// the test goes on when the dialog has returned its answer. An entry therefore has to be in place
// before its form opens.
class ChocommTest : public CounterTest {
protected:
    void SetUp() override
    {
        CounterTest::SetUp();
        // A skip in the base SetUp returns from that function only, so it is asked for here before
        // anything uses the store.
        if (IsSkipped())
            return;
        counter::registerStaffSplitForms();
        // The map is still empty at this point; the tests fill it later, some of them several
        // times.
        driveOpenedForms(drivers);
    }
    void TearDown() override
    {
        // The observer outlives the test while `drivers` is a member of it, so it goes before the
        // fixture does.
        framework::setOpenObserver({});
        CounterTest::TearDown();
    }

    // Without `dept` the member is stored with an empty department, which the department lookup
    // leaves out.
    void addStaff(const std::string& no, const std::string& name, const std::string& dept = {})
    {
        store->conn->exec("INSERT INTO sales (salesno, salesname, deptno) VALUES (?, ?, ?)",
                          {no, name, dept});
    }
    // The multi-picker ticks the rows at these places (all when empty) and confirms.
    void tickInPicker(const std::vector<int>& rows = {})
    {
        // `rows` is captured by value because the driver runs long after this call has returned.
        // It stays in the map, so every later opening of the picker in the test gets the same
        // ticks.
        drivers[QStringLiteral("choosales")] = [rows](framework::Stdforms& f) {
            auto& p = static_cast<Choosales&>(f);
            if (rows.empty())
                click(p.allbtn);
            for (int r : rows)
                click(qobject_cast<QCheckBox*>(p.grid1->cellWidget(r, 0)));
            click(p.okbtn);
        };
    }
    // Opens the dialog over the open sale, runs `drive` in it and returns its answer.
    QString runDialog(const std::function<void(Chocomm&)>& drive, const QString& kind = {})
    {
        // Replaces the driver of an earlier call, so a loop over cases gets its own `drive` each
        // time.
        drivers[QStringLiteral("chocomm")] = [drive](framework::Stdforms& f) {
            drive(static_cast<Chocomm&>(f));
        };
        // A form that gives no value at all reads "?", which keeps it apart from the empty string
        // of a cancelled dialog.
        return framework::openForm(QStringLiteral("chocomm"), {kind}, form.get()).value_or("?");
    }
    void setAmount(const char* amount)
    {
        // The parse result is used unchecked, so `amount` has to be a well-formed number.
        form->header().setValue("amount", *text::Decimal::parse(amount));
    }
    std::vector<std::string> shares(const char* f, int decimals = 2)
    {
        // Reads the open sale's own share rows, not the dialog's widgets, so it works after the
        // dialog is gone. Numbers come out with fixed decimals (25 reads "25.00"); other values
        // come out as text, so the same call serves `comm` and `salesno`.
        std::vector<std::string> out;
        db::View& v = form->shares();
        for (int i = 0; i < v.rowCount(); ++i) {
            const db::Value& x = v.valueAt(i, v.fieldIndex(f));
            out.push_back(std::holds_alternative<text::Decimal>(x)
                              ? std::get<text::Decimal>(x).toString(decimals)
                              : db::asText(x));
        }
        return out;
    }
    // Moves down past the last row of the grid: the grid adds a blank row.
    static void blankRowPastEnd(Chocomm& d)
    {
        // Needs at least one row in the grid: with none, the index asked for would be row -1 and
        // there would be no current cell to move down from.
        QTableView* grid = d.xbrowse1->grid();
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(grid->model()->rowCount() - 1, 2));
        QTest::keyClick(grid, Qt::Key_Down);
    }

    FormDrivers drivers;
};

// One split: `expected` lists the shares in row order as two-decimal text, with an entry for the
// blank row when there is one.
struct SplitCase {
    const char* name;
    const char* decimals;
    const char* amount;
    int staff;
    bool blankRow;
    std::vector<std::string> expected;
};

TEST_P(ChocommTest, EqualSplitAddsUpAndPassesItsOwnCheck)
{
    // The shares are rounded to the sale's decimals and the last row takes the rest. 100 over
    // three at 0 decimals: 33 + 33, then 100 - 66 = 34. The blank row counts as a fourth: 10 / 4 =
    // 2.5 rounds to 3, three rows take 9 and the last gets 1.
    const std::vector<SplitCase> cases = {
        {"100 over three at 0 decimals", "0", "100", 3, false, {"33.00", "33.00", "34.00"}},
        {"100 over three at 2 decimals", "2", "100", 3, false, {"33.33", "33.33", "33.34"}},
        {"10 over three staff and a blank row",
         "0",
         "10",
         3,
         true,
         {"3.00", "3.00", "3.00", "1.00"}},
    };
    addStaff("S1", "甲");
    addStaff("S2", "乙");
    addStaff("S3", "丙");
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        set(marks::amount_decimals, c.decimals);
        open();
        setAmount(c.amount);
        forget();
        tickInPicker();
        const QString answer = runDialog([&](Chocomm& d) {
            click(d.addbtn);
            if (c.blankRow)
                blankRowPastEnd(d);
            click(d.splitbtn);
            click(d.okbtn);
        });
        EXPECT_EQ(shares("comm"), c.expected);
        EXPECT_EQ(shown(), std::vector<QString>{}) << "the split passes the dialog's own check";
        // Only the operator's part at the head of the answer is compared; the bonus kind follows
        // it.
        EXPECT_EQ(answer.left(3), QStringLiteral("U01"));
    }
}

TEST_P(ChocommTest, OkRefusesSharesThatDoNotAddUp)
{
    addStaff("S1", "甲");
    open();
    setAmount("100");
    forget();
    tickInPicker();
    bool stayed = false;
    const QString answer = runDialog([&](Chocomm& d) {
        click(d.addbtn);
        click(d.okbtn); // 0 of 100
        // Read inside the drive, because the dialog no longer exists once runDialog returns.
        stayed = d.isVisible();
    });
    EXPECT_TRUE(stayed);
    EXPECT_EQ(shown(), std::vector<QString>{boxText(counter::msg::sharesMismatch)});
    EXPECT_EQ(answer, QString()) << "a cancel after a refused OK answers nothing";
}

TEST_P(ChocommTest, AStaffMemberAddedTwiceGetsTwoRows)
{
    addStaff("S1", "甲", "D1");
    addStaff("S2", "乙", "D2");
    addStaff("U01", "店長", "D1");
    open();
    tickInPicker({0}); // the department's first: S1
    runDialog([&](Chocomm& d) {
        EXPECT_EQ(d.deptno->text(), QStringLiteral("D1")) << "the logged-in user's department";
        click(d.addbtn);
        click(d.addbtn);
    });
    // The second add appends a row of its own; it neither merges with the first nor is dropped.
    EXPECT_EQ(shares("salesno"), (std::vector<std::string>{"S1", "S1"}));
}

TEST_P(ChocommTest, CancelKeepsTheEditedRowsAndAnswersNothing)
{
    addStaff("S1", "甲");
    addStaff("S2", "乙");
    open();
    // Values unlike the dialog's own defaults, so a cancel that wrote anything back into the sale
    // would show at the end.
    form->header().setValue("salesno", std::string("OLD"));
    form->header().setValue("bonkind", std::string("K9"));
    setAmount("50");
    tickInPicker();
    const QString answer = runDialog(
        [&](Chocomm& d) {
            EXPECT_EQ(d.salesno->text(), QStringLiteral("U01"))
                << "the logged-in user, whoever the sale's operator is";
            EXPECT_EQ(d.bonkind->text(), QStringLiteral("K9")) << "the sale's own bonus kind";
            click(d.addbtn);
            click(d.splitbtn);
            click(d.cancelbtn);
        },
        QStringLiteral("DEFAULT"));
    EXPECT_EQ(answer, QString());
    // The dialog edits the sale's share rows directly, so the split of 50 into 25 and 25 survives
    // the cancel; only the answer is dropped.
    EXPECT_EQ(shares("comm"), (std::vector<std::string>{"25.00", "25.00"}));
    EXPECT_EQ(head("salesno"), "OLD");
    EXPECT_EQ(head("bonkind"), "K9");
}

TEST_P(ChocommTest, TheDefaultBonusKindFillsABlankOneAndClearEmptiesAll)
{
    addStaff("S1", "甲");
    open();
    setAmount("0");
    tickInPicker();
    const QString answer = runDialog(
        [&](Chocomm& d) {
            EXPECT_EQ(d.bonkind->text(), QStringLiteral("DEFAULT"));
            click(d.addbtn);
            click(d.clearbtn);
            EXPECT_EQ(d.salesno->text(), QString());
            click(d.okbtn); // amount 0, no rows: accepted
        },
        QStringLiteral("DEFAULT"));
    EXPECT_EQ(counter::chocommAnswer(answer).lcSalesno.trimmed(), QString());
    // An accepted answer keeps its full width in blanks, which is how it differs from the empty
    // answer of a cancel.
    EXPECT_EQ(answer.size(), 10) << "accepted with both fields blank";
    EXPECT_EQ(form->shares().rowCount(), 0);
}

TEST_P(ChocommTest, TheKeyboardFillsTheFieldOrAmountCellThatLastHadTheFocus)
{
    addStaff("S1", "甲");
    addStaff("U01", "店長"); // the operator field lets the focus go only with a staff number
    open();
    setAmount("80");
    tickInPicker();
    int opened = 0;
    QString typed;
    QTimer poll;
    poll.setInterval(10);
    // The keyboard is modal, so the click that opens it does not return until it closes. The timer
    // fires inside that wait, types the current value of `typed` and confirms; `typed` has to be
    // set before the click.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* k = qobject_cast<input::Kvkeyboard*>(QApplication::activeModalWidget())) {
            ++opened;
            k->editBox()->setText(typed);
            QTest::mouseClick(k->key(42), Qt::LeftButton); // OK
        }
    });
    poll.start();
    runDialog([&](Chocomm& d) {
        ASSERT_TRUE(showAndActivate(d));
        click(d.keybtn);
        // Had this press opened a keyboard, the timer would have counted it.
        EXPECT_EQ(opened, 0) << "nothing had the focus yet";
        typed = QStringLiteral("D7");
        d.deptno->text1()->setFocus();
        click(d.keybtn);
        EXPECT_EQ(d.deptno->text(), QStringLiteral("D7"));
        click(d.addbtn);
        ASSERT_TRUE(showAndActivate(d)); // back from the picker
        // Equal to the sale's amount, so the OK below passes the sum check with the single row.
        typed = QStringLiteral("80");
        d.xbrowse1->grid()->setFocus();
        click(d.keybtn);
        click(d.okbtn);
    });
    poll.stop();
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(shares("comm"), std::vector<std::string>{"80.00"});
}

TEST_P(ChocommTest, TheClassAndDepartmentLookupsFillTheirFields)
{
    // The program's own pickers; the cashier taps the first code of the list, or the
    // cancel key on an empty list.
    masters::registerMastersForms();
    for (const char* name : {"lookkind", "lookdept"})
        drivers[QString::fromLatin1(name)] = [](framework::Stdforms& f) {
            auto& p = dynamic_cast<framework::Pickerform&>(f);
            // An empty list has no cell to tap, so the driver has to leave by the cancel key.
            if (p.showgrid1()->model()->rowCount() == 0)
                pickerAct(p, PickAct::CancelButton, 0, 0);
            else
                pickerAct(p, PickAct::TapCell, 0, 0);
        };
    addStaff("U01", "店長");
    open();
    forget();
    runDialog([&](Chocomm& d) {
        click(d.kindSearch);
        click(d.deptSearch); // only the logged-in user, without a department
        EXPECT_EQ(d.bonkind->text(), QString());
        // Stored out of order and with one item of no class: K1 as the first code shows that the
        // list sorts by code and does not start with the blank class.
        addGoods({.goodno = "G2", .kindno = "K2"});
        addGoods({.goodno = "G1", .kindno = "K1"});
        addGoods({.goodno = "G0"});
        addStaff("S1", "甲", "D5");
        click(d.kindSearch);
        click(d.deptSearch);
        EXPECT_EQ(d.bonkind->text(), QStringLiteral("K1")) << "the classes in code order";
        EXPECT_EQ(d.deptno->text(), QStringLiteral("D5")) << "the blank department left out";
    });
    // One message for the first class lookup, made before any goods existed; the empty department
    // list adds none.
    EXPECT_EQ(shown(), (std::vector<QString>{boxText(counter::msg::noGoodsAtAll)}));
}

TEST_P(ChocommTest, Screenshots)
{
    if (framework::shotsFolder().isEmpty())
        GTEST_SKIP() << "no screenshot run";
    addStaff("S1", "王小明", "D1");
    addStaff("S2", "李大華", "D1");
    open();
    setAmount("1000");
    // Set by hand instead of through tickInPicker, since the picture has to be taken between the
    // tick and the confirmation.
    drivers[QStringLiteral("choosales")] = [](framework::Stdforms& f) {
        auto& p = static_cast<Choosales&>(f);
        click(qobject_cast<QCheckBox*>(p.grid1->cellWidget(0, 0)));
        framework::takeShot(&p, QStringLiteral("choosales"));
        click(p.allbtn);
        click(p.okbtn);
    };
    runDialog([&](Chocomm& d) {
        click(d.addbtn);
        click(d.splitbtn);
        framework::takeShot(&d, QStringLiteral("chocomm"));
    });
}

MEMBERPOS_BOTH_ENGINES(ChocommTest);

} // namespace
} // namespace memberpos::test
