// The return road as a cashier walks it, on both engines and through the program's own
// screens: the counter's return key asks the real staff confirmation for a manager, opens
// the real return screen, and a whole-bill return (refund split in the real refund
// dialog) and a single-line return are stored; a cashier or a cancel stops the key.
#include "core/accounts.h"
#include "counter/member_messages.h"
#include "counter_fixture.h"
#include "framework/stextbox.h"
#include "invoice/backoutp.h"
#include "invoice/backpay.h"
#include "invoice/register.h"
#include "invoice/settings_positions.h"
#include "ledger/settings_positions.h"
#include "support/staff_confirm.h"
#include "users/chklogin.h"
#include "users/keybtn.h"
#include "users/register.h"
#include "users/settings_positions.h"

#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

namespace memberpos::test {
namespace {

using invoice::Backoutp;
using invoice::Backpay;

// Used both for the program's setting and for the accounts added below, so the stored passwords
// and the check of a typed one go by the same count.
constexpr int kIterations = 1000;

// Drives several real screens nested in one another. The observer set in SetUp records each form's
// name and hands the form to the driver of that name, so a test states beforehand how the screens
// will be answered.
class ReturnRoad : public CounterTest {
protected:
    void SetUp() override
    {
        CounterTest::SetUp();
        if (!store)
            return;
        core::setPasswordIterations(kIterations);
        users::registerUsersForms();
        invoice::registerInvoiceForms();
        set(marks::qty_decimals, "0");
        set(marks::amount_decimals, "0");
        set(marks::sale_no_mode, "0");
        set(marks::sale_no_prefix, "A");
        set(marks::counter_auth_mode, "1"); // account and password
        db::Connection& c = *store->conn;
        addStaffAccounts(c, kIterations);
        c.exec("INSERT INTO sales (salesno, salesname) VALUES ('U01', '陳店長')");
        for (const char* g : {"G1", "G2", "G3"})
            addGoods({.goodno = g, .goodname = std::string("貨品") + g, .listprice = "100"});
        // The two sales below go straight into the tables and leave the stock at 10, which makes
        // 10 the base for the figures after the returns.
        c.exec("UPDATE goods SET quantity = 10");
        // Two stored sales of the card V1: B1 of two lines (300), B2 of one (30).
        c.exec("INSERT INTO vipcnast (vipno, ctmno, pointqty) VALUES ('V1', 'M1', 100)");
        sale("B1", {{"G1", 2, 100}, {"G2", 1, 100}});
        sale("B2", {{"G3", 1, 30}});
        // Every screen that opens is recorded, then driven by its driver (a screen left
        // open is rejected; a forgotten one after five seconds).
        framework::setOpenObserver([this](framework::Stdforms& f) {
            opened.push_back(f.formName().toLower());
            // f is the context object of both timers, so Qt drops a pending call once the form is
            // destroyed and the captured reference is not used after that.
            QTimer::singleShot(5000, &f, [&f] { f.reject(); });
            const auto it = drivers.find(f.formName().toLower());
            if (it == drivers.end())
                return;
            // The driver is copied because it runs later, from the event loop; by then the table
            // entry may have been replaced.
            auto drive = it->second;
            // The zero delay lets the opening finish before the form is driven. A click in a
            // driver may open a further form, whose own driver then runs inside that click.
            QTimer::singleShot(0, &f, [drive, &f] {
                drive(f);
                if (f.isVisible())
                    f.reject();
            });
        });
    }
    void TearDown() override
    {
        framework::setOpenObserver({});
        CounterTest::TearDown();
    }

    struct Line {
        const char* goodno;
        int qty;
        int price;
    };
    // Stores a bill paid wholly in cash: the line totals are added up and written to amount,
    // tamount, moneypay and cashpay alike, and the line count to imaxno. B1 gives 2 x 100 + 1 x
    // 100 = 300 and 2. The lines go in first because the sum and the count come out of that loop.
    void sale(const std::string& tradeno, const std::vector<Line>& lines)
    {
        db::Connection& c = *store->conn;
        int amount = 0, n = 0;
        for (const Line& l : lines) {
            amount += l.qty * l.price;
            ++n;
            c.exec(
                "INSERT INTO opitem (tradeno, pkno, line_no, tradedate, ctmno, goodno, tradeqty, "
                "saleprice, vipno) VALUES (?, ?, ?, '2024-05-19', 'M1', ?, ?, ?, 'V1')",
                {tradeno, std::int64_t{n}, std::int64_t{n}, std::string(l.goodno),
                 std::int64_t{l.qty}, std::int64_t{l.price}});
        }
        c.exec("INSERT INTO outp (tradeno, tradedate, stno, ctmno, vipno, amount, tamount, "
               "moneypay, cashpay, schno, salesno, imaxno) VALUES (?, '2024-05-19', 'S1', 'M1', "
               "'V1', ?, ?, ?, ?, 'A', 'U01', ?)",
               {tradeno, std::int64_t{amount}, std::int64_t{amount}, std::int64_t{amount},
                std::int64_t{amount}, std::int64_t{n}});
    }

    // The staff confirmation as a person answers it.
    void confirmAs(const char* account, const char* password)
    {
        // Qualified, since this member would otherwise hide the test helper of the same name.
        drivers[QString::fromLatin1(users::kStaffDialogForm)] =
            test::confirmAs(QString::fromLatin1(account), QString::fromLatin1(password));
    }
    static void listGoods(Backoutp& f, const char* code)
    {
        typeInto(f.goodnoBox(), QString::fromLatin1(code));
        QTest::keyClick(f.goodnoBox(), Qt::Key_Return);
    }
    // Finds the first row with both the bill number and the goods name; the name, not the goods
    // code, is what the column shows. -1 means no such row.
    static int rowOf(Backoutp& f, const char* tradeno, const char* goods)
    {
        for (int r = 0; r < f.grid()->rowCount(); ++r)
            if (f.grid()->item(r, Backoutp::ColTradeno)->text() == QLatin1String(tradeno) &&
                f.grid()->item(r, Backoutp::ColGoods)->text() == QString::fromUtf8(goods))
                return r;
        return -1;
    }
    std::string rows(const std::string& sql)
    {
        std::string out;
        for (const std::string& r : store->column(sql))
            out += (out.empty() ? "" : ";") + r;
        return out;
    }

    FormDrivers drivers;
    std::vector<QString> opened;
};

// A refused confirmation says so and opens no return screen; a manager's opens it.
TEST_P(ReturnRoad, TheReturnKeyAsksTheRealConfirmationForAManager)
{
    struct Case {
        const char* name;
        const char* account;
        const char* password;
        bool opens;
    };
    const Case cases[] = {
        {"cancelled", "", "", false},
        {"a cashier", "C01", "clerk", false},
        {"a manager, wrong password", "M01", "nope", false},
        {"a manager", "M01", "boss", true},
    };
    set(marks::counter_auth_mode, "1");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        confirmAs(k.account, k.password);
        // Closing at once is enough: the observer has noted the name before the driver runs.
        drivers[QStringLiteral("backoutp")] = [](framework::Stdforms& f) { f.reject(); };
        // Starts a new list per case; the staff dialog must be its first entry, ahead of the
        // return screen.
        opened.clear();
        open();
        forget();
        press("Shape39");
        ASSERT_FALSE(opened.empty());
        EXPECT_EQ(opened.front(), QStringLiteral("chklogin2"));
        const bool reached =
            std::find(opened.begin(), opened.end(), QStringLiteral("backoutp")) != opened.end();
        EXPECT_EQ(reached, k.opens);
        if (!k.opens) {
            ASSERT_FALSE(shown().empty());
            EXPECT_EQ(shown().back(), boxText(counter::msg::notManager));
        }
    }
}

// The whole of B1 back with its refund split 200 cash and 100 card in the refund dialog,
// then B2's one line back on its own: three bills stored, the stock back on the shelf.
TEST_P(ReturnRoad, AWholeBillAndASingleLineAreStoredWithTheirRefunds)
{
    confirmAs("M01", "boss");
    bool split = false;
    drivers[QStringLiteral("backpay")] = [&split](framework::Stdforms& s) {
        auto& d = dynamic_cast<Backpay&>(s);
        EXPECT_EQ(d.totalBox()->text(), QStringLiteral("300"));
        typeInto(d.tenderBox(0), QStringLiteral("200"));
        typeInto(d.tenderBox(3), QStringLiteral("100"));
        click(d.okButton());
        // The dialog closes on OK when it accepts the split, so its visibility is the result. 200
        // + 100 meets the total of 300.
        split = !d.isVisible();
    };
    drivers[QStringLiteral("backoutp")] = [this](framework::Stdforms& s) {
        auto& f = dynamic_cast<Backoutp&>(s);
        listGoods(f, "G2");
        const int row = rowOf(f, "B1", "貨品G2");
        // A failed ASSERT leaves just this lambda. The observer's callback then rejects the open
        // screen, the key press returns, and the checks below fail in turn.
        ASSERT_GE(row, 0);
        QTest::mouseClick(f.grid()->viewport(), Qt::LeftButton, {},
                          f.grid()->visualItemRect(f.grid()->item(row, 0)).center());
        ASSERT_EQ(f.billBox()->text(), QStringLiteral("B1"));
        click(f.button("whole"));
    };
    open();
    press("Shape39");
    EXPECT_TRUE(split) << "the refund dialog took the split";
    // The return is a bill of its own with negated amounts, tied to B1 by mtradeno. Tender box 0
    // ends up in cashpay and box 3 in crdpay.
    EXPECT_EQ(rows("SELECT CAST(tamount AS INTEGER) || '|' || CAST(cashpay AS INTEGER) || '|' || "
                   "CAST(crdpay AS INTEGER) || '|' || salesno FROM outp WHERE mtradeno = 'B1'"),
              "-300|-200|-100|U01");
    EXPECT_EQ(rows("SELECT goodno || '|' || CAST(tradeqty AS INTEGER) FROM opitem WHERE tradeno IN "
                   "(SELECT tradeno FROM outp WHERE mtradeno = 'B1') ORDER BY pkno"),
              "G1|-2;G2|-1");
    EXPECT_EQ(form->lines().rowCount(), 0) << "the counter's sale stays empty";

    drivers[QStringLiteral("backoutp")] = [this](framework::Stdforms& s) {
        auto& f = dynamic_cast<Backoutp&>(s);
        listGoods(f, "G3");
        const int row = rowOf(f, "B2", "貨品G3");
        ASSERT_GE(row, 0);
        const QRect cell = f.grid()->visualItemRect(f.grid()->item(row, Backoutp::ColTick));
        // Clicks ten pixels in from the left edge of the tick cell, not at its middle as for the
        // whole bill above, where column 0 of the row is hit.
        QTest::mouseClick(f.grid()->viewport(), Qt::LeftButton, {},
                          QPoint(cell.left() + 10, cell.center().y()));
        click(f.button("single"));
    };
    opened.clear();
    press("Shape39");
    EXPECT_EQ(opened,
              (std::vector<QString>{QStringLiteral("chklogin2"), QStringLiteral("backoutp")}))
        << "a single line is refunded in cash without the refund dialog";
    EXPECT_EQ(rows("SELECT CAST(tamount AS INTEGER) || '|' || CAST(cashpay AS INTEGER) FROM outp "
                   "WHERE mtradeno = 'B2'"),
              "-30|-30");
    // From 10 each: G1 gets 2 back, G2 1 and G3 1. A return that missed the stock, or booked it
    // twice, changes one of the figures.
    EXPECT_EQ(rows("SELECT goodno || '|' || CAST(quantity AS INTEGER) FROM goods ORDER BY goodno"),
              "G1|12;G2|11;G3|11");
}

MEMBERPOS_BOTH_ENGINES(ReturnRoad);

} // namespace
} // namespace memberpos::test
