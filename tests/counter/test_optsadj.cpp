// The staff split of a stored bill, driven through its widgets on both storage engines:
// the shares replaced and numbered in list order, a bill of amount 0, rows without a
// staff number, a failure part way through the write, a bill changed by another
// workstation meanwhile, and a number that names no bill.
#include "counter/choosales.h"
#include "counter/messages.h"
#include "counter/optsadj.h"
#include "counter_fixture.h"
#include "framework/errorboundary.h"
#include "framework/formregistry.h"
#include "framework/lookupfields.h"
#include "framework/screenshots.h"
#include "support/failing_connection.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTableWidget>

#include <functional>

namespace memberpos::test {
namespace {

using counter::Choosales;
using counter::Optsadj;

// The forms under test open other forms, so each test first puts a callback into drivers under the
// name of the form it expects. runDialog does this for the split dialog and tickInPicker for the
// staff picker. SetUp hands the map over while it is still empty, so entries made later, inside a
// test, have to be seen when a form opens.
class OptsadjTest : public CounterTest {
protected:
    void SetUp() override
    {
        CounterTest::SetUp();
        // GTEST_SKIP in the base SetUp only returns from that function, so the check is repeated
        // here before store is used.
        if (IsSkipped())
            return;
        core::globals().camodec = 0;
        counter::registerStaffSplitForms();
        driveOpenedForms(drivers);
        addStaff("S1", "甲");
        addStaff("S2", "乙");
        addStaff("S3", "丙");
    }
    void TearDown() override
    {
        // The order matters: the caller may still hold the failing connection, and that one wraps
        // the store's connection, which the base class tears down last.
        framework::setOpenObserver({});
        caller.reset();
        failing.reset();
        CounterTest::TearDown();
    }

    void addStaff(const std::string& no, const std::string& name)
    {
        store->conn->exec("INSERT INTO sales (salesno, salesname) VALUES (?, ?)", {no, name});
    }
    // The operator is S2 and the bonus kind K1 for every bill made here, which is what the tests
    // compare with after a refused write. The amounts must be valid decimal text, since the parse
    // result is dereferenced unchecked.
    void addBill(const std::string& tradeno, const char* amount,
                 const std::vector<std::tuple<std::string, const char*, int>>& shares)
    {
        store->conn->exec(
            "INSERT INTO outp (tradeno, salesno, bonkind, amount) VALUES (?, 'S2', 'K1', ?)",
            {tradeno, *text::Decimal::parse(amount)});
        for (const auto& [salesno, comm, pkno] : shares)
            store->conn->exec(
                "INSERT INTO opitems (tradeno, salesno, comm, pkno) VALUES (?, ?, ?, ?)",
                {tradeno, salesno, *text::Decimal::parse(comm), std::int64_t(pkno)});
    }
    // Puts the position first, so a row reads "1 S1 60" and one comparison covers numbering, staff
    // and amount together.
    std::vector<std::string> storedShares(const std::string& tradeno = "T1")
    {
        std::vector<std::string> out;
        auto cur = store->conn->query(
            "SELECT pkno, salesno, comm FROM opitems WHERE tradeno = ? ORDER BY pkno", {tradeno});
        while (cur->next())
            out.push_back(std::to_string(db::asInt(cur->value(0))) + " " +
                          db::asText(cur->value(1)) + " " +
                          db::asDecimal(cur->value(2)).toString(0));
        return out;
    }
    // The field goes into the SQL text as it is, so it must be a column name of outp. A result of
    // "(none)" is kept apart from "", which stands for a blank column.
    std::string bill(const char* field, const std::string& tradeno = "T1")
    {
        auto v = store->conn->scalar(
            std::string("SELECT ") + field + " FROM outp WHERE tradeno = ?", {tradeno});
        if (!v)
            return "(none)";
        // Numeric columns are printed without decimals, so that an amount compares as "100"
        // whatever scale the engine returns.
        if (const auto* d = std::get_if<text::Decimal>(&*v))
            return d->toString(0);
        return db::asText(*v);
    }
    // Opens the dialog for the bill from a stand-in of the adjustment form working on
    // `connection` (the store's, or one that fails), runs `drive` in it.
    void runDialog(const QString& tradeno, const std::function<void(Optsadj&)>& drive,
                   db::Connection* connection = nullptr)
    {
        caller = std::make_unique<framework::Stdforms>(QStringLiteral("outpadj"));
        caller->useConnection(connection ? *connection : *store->conn);
        // The callback keeps its own copy of drive. The static_cast holds because only the form
        // opened under this name is passed to it.
        drivers[QStringLiteral("optsadj")] = [drive](framework::Stdforms& f) {
            EXPECT_TRUE(showAndActivate(f));
            drive(static_cast<Optsadj&>(f));
        };
        framework::openForm(QStringLiteral("optsadj"), {tradeno}, caller.get());
    }
    // Has to be called before the click on addbtn that opens the picker. Rows count from 0 in the
    // picker's order, so {2} ticks S3 of the three staff added in SetUp.
    void tickInPicker(std::vector<int> rows)
    {
        drivers[QStringLiteral("choosales")] = [rows](framework::Stdforms& f) {
            auto& p = static_cast<Choosales&>(f);
            for (int r : rows)
                click(qobject_cast<QCheckBox*>(p.grid1->cellWidget(r, 0)));
            click(p.okbtn);
        };
    }
    // Types an amount into a row's cell, as a user does, and leaves it with Enter.
    static void typeAmount(Optsadj& d, int row, const QString& amount)
    {
        d.grid1->setCurrentCell(row, 2);
        d.grid1->editItem(d.grid1->item(row, 2));
        // The in-place editor is a child of the viewport and exists only while a cell is being
        // edited. The ASSERT leaves this helper alone; the calling test runs on.
        auto* editor = d.grid1->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        typeInto(editor, amount);
        QTest::keyClick(editor, Qt::Key_Return);
        // The grid takes the typed value in once the key's event is done.
        EXPECT_TRUE(QTest::qWaitFor(
            [&d] { return d.grid1->viewport()->findChild<QLineEdit*>() == nullptr; }, 2000));
    }
    // Reads the grid as the user sees it: staff number, name and amount, joined by blanks.
    static std::vector<QString> listed(Optsadj& d)
    {
        std::vector<QString> out;
        for (int r = 0; r < d.grid1->rowCount(); ++r)
            out.push_back(d.grid1->item(r, 0)->text() + u' ' + d.grid1->item(r, 1)->text() + u' ' +
                          d.grid1->item(r, 2)->text());
        return out;
    }

    FormDrivers drivers;
    std::unique_ptr<framework::Stdforms> caller;
    // Stays null except in the test that makes a write fail.
    std::unique_ptr<FailingConnection> failing;
};

TEST_P(OptsadjTest, ReplacesTheSharesNumberedInListOrder)
{
    // Positions 7 and 3 are neither consecutive nor in entry order. The dialog lists by position,
    // so S2 (3) comes before S1 (7); after the save the remaining S1 and the added S3 must be
    // numbered 1 and 2.
    addBill("T1", "100", {{"S1", "60", 7}, {"S2", "40", 3}});
    tickInPicker({2}); // S3
    bool closed = false;
    runDialog(QStringLiteral("T1"), [&](Optsadj& d) {
        EXPECT_EQ(d.salesno->text(), QStringLiteral("S2"));
        EXPECT_EQ(d.bonkind->text(), QStringLiteral("K1"));
        EXPECT_EQ(listed(d),
                  (std::vector<QString>{QStringLiteral("S2 乙 40"), QStringLiteral("S1 甲 60")}));
        click(d.removebtn); // S2, the current row
        click(d.addbtn);
        typeAmount(d, 1, QStringLiteral("40"));
        d.salesno->setText(QStringLiteral("S3"));
        d.bonkind->setText(QString());
        // Drops the messages collected so far, so that shown() afterwards holds only what the OK
        // key caused.
        forget();
        click(d.okbtn);
        // Noted inside the callback, where the dialog is certain to exist.
        closed = !d.isVisible();
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(shown(), std::vector<QString>{boxText(counter::msg::splitStored)});
    EXPECT_EQ(storedShares(), (std::vector<std::string>{"1 S1 60", "2 S3 40"}));
    EXPECT_EQ(bill("salesno"), "S3");
    EXPECT_EQ(bill("bonkind"), "") << "written as it stands, blank included";
    EXPECT_EQ(bill("amount"), "100");
}

TEST_P(OptsadjTest, ABillOfAmountZeroTakesAnySplitAndKeepsZero)
{
    // The typed shares add up to 200 + 300 = 500. With any other bill amount than 0 that total
    // would have to match; here it is accepted and the amount stays 0.
    addBill("T1", "0", {});
    tickInPicker({0});
    runDialog(QStringLiteral("T1"), [&](Optsadj& d) {
        EXPECT_EQ(d.grid1->rowCount(), 0);
        d.grid1->setFocus(); // the grid adds a blank row over an empty list
        ASSERT_EQ(d.grid1->rowCount(), 1);
        typeAmount(d, 0, QStringLiteral("200"));
        click(d.addbtn);
        typeAmount(d, 1, QStringLiteral("300"));
        forget();
        click(d.okbtn);
    });
    EXPECT_EQ(shown(), std::vector<QString>{boxText(counter::msg::splitStored)});
    EXPECT_EQ(bill("amount"), "0") << "a store-value bill gains no sales";
    // The stored row is numbered 1 although it was second in the grid: a row that is not stored
    // takes no number.
    EXPECT_EQ(storedShares(), std::vector<std::string>{"1 S1 300"})
        << "the row without a staff number counts but is not stored";
}

struct RefusalCase {
    const char* name;
    const char* tradeno;
    const char* typed; // the amount typed over the first row, or nullptr
    const core::Message* message;
};

TEST_P(OptsadjTest, OkRefusesAndWritesNothing)
{
    addBill("T1", "100", {{"S1", "100", 1}});
    const std::vector<RefusalCase> cases = {
        {"shares short of the amount", "T1", "90", &counter::msg::sharesMismatch},
        {"a number that names no bill", "NOPE", nullptr, &counter::msg::splitNoBill},
    };
    // The cases share one bill, which works only because a refusal leaves it untouched; a stray
    // write in the first would also show in the second.
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        bool stayed = false;
        runDialog(QString::fromLatin1(c.tradeno), [&](Optsadj& d) {
            if (c.typed)
                typeAmount(d, 0, QString::fromLatin1(c.typed));
            else
                EXPECT_EQ(d.salesno->text(), QString());
            forget();
            click(d.okbtn);
            stayed = d.isVisible();
        });
        EXPECT_TRUE(stayed);
        EXPECT_EQ(shown(), std::vector<QString>{boxText(*c.message)});
        EXPECT_EQ(storedShares(), std::vector<std::string>{"1 S1 100"});
        EXPECT_EQ(bill("salesno"), "S2");
        // Saving under an unknown number must not create a bill for it.
        EXPECT_EQ(store->column("SELECT tradeno FROM outp"), std::vector<std::string>{"T1"});
    }
}

// The delete of the old shares has already succeeded when the third write fails, so finding both
// old shares and operator S2 afterwards shows that the whole write was undone.
TEST_P(OptsadjTest, AFailureDuringTheWriteLeavesTheBillAsItWas)
{
    addBill("T1", "100", {{"S1", "60", 1}, {"S2", "40", 2}});
    failing = std::make_unique<FailingConnection>(*store->conn);
    bool stayed = false;
    runDialog(
        QStringLiteral("T1"),
        [&](Optsadj& d) {
            d.salesno->setText(QStringLiteral("S1"));
            forget();
            // The bill's row, the old shares' delete, then the first new share fails.
            failing->writes = 0;
            // The count starts anew just before the click, so that writes made earlier through
            // this connection do not shift which one fails.
            failing->failAt = 3;
            click(d.okbtn);
            failing->failAt = 0;
            stayed = d.isVisible();
        },
        failing.get());
    EXPECT_TRUE(stayed);
    // Built from an error of the same kind, then cut to the form in which shown() records a box:
    // without the first character and the blanks around the rest.
    const QString failed =
        framework::errorMessage(db::DbError(db::DbError::Kind::Other, "x")).mid(1).trimmed();
    EXPECT_EQ(shown(), std::vector<QString>{failed});
    EXPECT_EQ(storedShares(), (std::vector<std::string>{"1 S1 60", "2 S2 40"}));
    EXPECT_EQ(bill("salesno"), "S2");
}

struct ConflictCase {
    const char* name;
    const char* change;
    std::vector<std::string> shares; // as the other workstation left them
    const char* salesno;
};

// The dialog loads the bill first, then a second connection changes it, and only then is OK
// pressed. The dialog's own shares still add up to 60 + 40 = 100, so the refusal comes from the
// changed data and not from the sum check.
TEST_P(OptsadjTest, ABillChangedByAnotherWorkstationIsRefused)
{
    const std::vector<std::string> two{"1 S1 60", "2 S2 40"};
    const std::vector<ConflictCase> cases = {
        {"its operator", "UPDATE outp SET salesno = 'S9' WHERE tradeno = 'T1'", two, "S9"},
        {"its bonus kind", "UPDATE outp SET bonkind = 'K7' WHERE tradeno = 'T1'", two, "S2"},
        {"a share",
         "UPDATE opitems SET comm = 55 WHERE tradeno = 'T1' AND salesno = 'S1'",
         {"1 S1 55", "2 S2 40"},
         "S2"},
        {"a share added",
         "INSERT INTO opitems (tradeno, salesno, comm, pkno) VALUES ('T1', 'S3', 0, 3)",
         {"1 S1 60", "2 S2 40", "3 S3 0"},
         "S2"},
    };
    for (const ConflictCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case leaves the other workstation's change in the tables, so each case
        // starts from a new bill.
        store->conn->exec("DELETE FROM outp");
        store->conn->exec("DELETE FROM opitems");
        addBill("T1", "100", {{"S1", "60", 1}, {"S2", "40", 2}});
        bool stayed = false;
        runDialog(QStringLiteral("T1"), [&](Optsadj& d) {
            store->open()->exec(c.change);
            d.salesno->setText(QStringLiteral("S1"));
            forget();
            click(d.okbtn);
            stayed = d.isVisible();
        });
        EXPECT_TRUE(stayed);
        const std::vector<QString> boxes = shown();
        ASSERT_EQ(boxes.size(), 1u);
        // The box names outp even where only a row of opitems was changed.
        EXPECT_TRUE(boxes[0].contains(QStringLiteral("outp"))) << boxes[0].toStdString();
        EXPECT_EQ(storedShares(), c.shares) << "the other workstation's change stands";
        // Either S9 or the original S2, never the S1 typed into the dialog.
        EXPECT_EQ(bill("salesno"), c.salesno);
    }
}

TEST_P(OptsadjTest, Screenshots)
{
    // Pictures are taken for one engine only, and only when a folder for them is set.
    if (framework::shotsFolder().isEmpty() || GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "no screenshot run";
    addBill("T1", "1000", {{"S1", "600", 1}, {"S2", "400", 2}});
    runDialog(QStringLiteral("T1"),
              [&](Optsadj& d) { framework::takeShot(&d, QStringLiteral("optsadj")); });
}

MEMBERPOS_BOTH_ENGINES(OptsadjTest);

} // namespace
} // namespace memberpos::test
