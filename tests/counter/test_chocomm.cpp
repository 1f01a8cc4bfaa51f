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

#include <QCheckBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <functional>
#include <map>

namespace memberpos::test {
namespace {

using counter::Chocomm;
using counter::Choosales;

class ChocommTest : public CounterTest {
protected:
    void SetUp() override
    {
        CounterTest::SetUp();
        if (IsSkipped())
            return;
        counter::registerStaffSplitForms();
        framework::setOpenObserver([this](framework::Stdforms& f) {
            QTimer::singleShot(5000, &f, [&f] { f.reject(); });
            const auto it = drivers.find(f.formName().toLower());
            if (it != drivers.end()) {
                auto drive = it->second;
                QTimer::singleShot(0, &f, [drive, &f] {
                    drive(f);
                    if (f.isVisible())
                        f.reject();
                });
            }
        });
    }
    void TearDown() override
    {
        framework::setOpenObserver({});
        CounterTest::TearDown();
    }

    void addStaff(const std::string& no, const std::string& name, const std::string& dept = {})
    {
        store->conn->exec("INSERT INTO sales (salesno, salesname, deptno) VALUES (?, ?, ?)",
                          {no, name, dept});
    }
    // The multi-picker ticks the rows at these places (all when empty) and confirms.
    void tickInPicker(std::vector<int> rows = {})
    {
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
        drivers[QStringLiteral("chocomm")] = [drive](framework::Stdforms& f) {
            drive(static_cast<Chocomm&>(f));
        };
        return framework::openForm(QStringLiteral("chocomm"), {kind}, form.get()).value_or("?");
    }
    void setAmount(const char* amount)
    {
        form->header().setValue("amount", *text::Decimal::parse(amount));
    }
    std::vector<std::string> shares(const char* f, int decimals = 2)
    {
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
        QTableView* grid = d.xbrowse1->grid();
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(grid->model()->rowCount() - 1, 2));
        QTest::keyClick(grid, Qt::Key_Down);
    }

    std::map<QString, std::function<void(framework::Stdforms&)>> drivers;
};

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
    EXPECT_EQ(shares("salesno"), (std::vector<std::string>{"S1", "S1"}));
}

TEST_P(ChocommTest, CancelKeepsTheEditedRowsAndAnswersNothing)
{
    addStaff("S1", "甲");
    addStaff("S2", "乙");
    open();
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
    EXPECT_EQ(answer.size(), 10) << "accepted with both fields blank";
    EXPECT_EQ(form->shares().rowCount(), 0);
}

TEST_P(ChocommTest, Screenshots)
{
    if (framework::shotsFolder().isEmpty())
        GTEST_SKIP() << "no screenshot run";
    addStaff("S1", "王小明", "D1");
    addStaff("S2", "李大華", "D1");
    open();
    setAmount("1000");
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

INSTANTIATE_TEST_SUITE_P(Sqlite, ChocommTest, ::testing::Values(db::Engine::Sqlite), engineName);

} // namespace
} // namespace memberpos::test
