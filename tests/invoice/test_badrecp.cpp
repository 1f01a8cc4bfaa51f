// The void of sales driven through its widgets on both storage engines: the day's list,
// the void of a sale by its points settings (card, per points goods, deduction, no card,
// no store stock row), a second void and a bill with live returns refused, a failure at
// each write of the void leaving every table and the outbox as they were, the void data
// of the e-invoice, and with a central server of its own the cloud points and prepaid
// rows delivered once and a prepaid receipt voided on the server alone.
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "database/definitions.h"
#include "database/sys_tables.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/screenshots.h"
#include "framework/showgrid.h"
#include "input/adjustwindow.h"
#include "invoice/badrecp.h"
#include "invoice/register.h"
#include "invoice/voidsale.h"
#include "members/chip_messages.h"
#include "members/chipcard.h"
#include "members/disppoint.h"
#include "members/register.h"
#include "members/settings_positions.h"
#include "support/cloud_server.h"
#include "support/failing_connection.h"
#include "support/form_driver.h"
#include "support/recorded_form.h"
#include "support/store.h"
#include "support/vpcd_card_fixture.h"
#include "sync/outbox.h"
#include "sync/settings_positions.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace memberpos::test {
namespace {

using invoice::Badrecp;
using text::Decimal;
namespace marks = core::marks;

// The card in the test's reader: its UID and the card number that UID gives.
const QString kShopKey = QStringLiteral("ShopKey-0001");
// Read as a little-endian 32-bit number, the bytes 01 02 03 04 are 0x04030201 = 67305985, the
// vipno used in the tests' rows. A change here must be carried over to those literals.
const QString kUid = QStringLiteral("01020304");

// The parse result is dereferenced unchecked, so this is only for literals that are known to be
// decimals.
Decimal dec(const char* s)
{
    return *Decimal::parse(s);
}

// Runs each test once per storage engine on a store of its own. The helpers share store->conn for
// data, form for the window under test and drivers for the dialogs that open on top of it.
class BadrecpTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        store = std::make_unique<TestStore>(GetParam(), "bv");
        store->start({database::stDatabase(), database::mpDatabase()});
        auto& g = core::globals();
        // The same day as the tradedate that addSale stores, so the list for today finds the
        // sales. The void is also expected to leave this date in editdate.
        g._xtoday = QDate(2024, 5, 20);
        g._xtemppath = store->work.file("temp") + "/";
        QDir().mkpath(store->work.file("temp"));
        core::setMark(marks::qty_decimals, "0");
        core::setMark(marks::amount_decimals, "0");
        core::setMark(marks::base_currency, "NTD");
        invoice::registerInvoiceForms();
        // The chip card write is the program's own dialog over a card in the test's
        // reader: each opening is noted with its points and card, then written.
        members::registerMembersForms();
        core::setMark(marks::chip_card_key, kShopKey);
        core::setMark(marks::counter_card_machine, "0");
        disppoint2 = std::make_unique<RecordedForm>(QStringLiteral("disppoint2"));
        // Answers each opening of the chip dialog. The newest recorded call holds the points and
        // the card, noted as one line such as "disppoint2 -9.000 67305985", which the cases
        // compare and later split at the blanks.
        drivers[QStringLiteral("disppoint2")] = [this](framework::Stdforms& s) {
            const QVariantList a = disppoint2->calls.back();
            opened.push_back("disppoint2 " + a.value(0).toString() + " " + a.value(1).toString());
            click(dynamic_cast<members::Disppoint2&>(s).okButton());
        };
        // The e-invoice tests put their "brecprem" entry into drivers after this call and rely on
        // it being found when the dialog opens.
        driveOpenedForms(drivers, DriveOptions{.lowerCaseNames = false});
        exec("INSERT INTO goods (goodno, quantity) VALUES ('G1', 50), ('G2', 50)");
        // Only G1 has a stock row in store S1. G2 has none, so a void of its line shows whether a
        // missing row gets created.
        exec("INSERT INTO dgoods (stno, goodno, quantity) VALUES ('S1', 'G1', 5)");
        exec("INSERT INTO vipcnast (vipno, ctmno, pointqty) VALUES ('67305985', 'C1', 100)");
        // PG is the points goods that each line of addSale names. This balance moves only when
        // points are kept per goods, e.g. 40 - 9 = 31.
        exec("INSERT INTO goodpoint (vipno, goodno, pointqty) VALUES ('67305985', 'PG', 40)");
    }
    void TearDown() override
    {
        // The observer goes first because the drivers capture this fixture and read disppoint2.
        // The form goes before the store whose data it shows. googletest calls TearDown after a
        // skipped SetUp too, and resetting an empty pointer does nothing.
        framework::setOpenObserver({});
        disppoint2.reset();
        form.reset();
        store.reset();
    }

    void exec(const std::string& sql, const std::vector<db::Value>& params = {})
    {
        // store->conn is looked up at each call, so once the failed-write test swaps in its
        // failing connection this helper goes through that one as well.
        store->conn->exec(sql, params);
    }
    // A stored sale of 2 × G1 and 1 × G2 (3 points each, to the points goods PG).
    void addSale(const std::string& tradeno, const char* vipno, const char* addpoint,
                 const char* prepay = "0", const std::string& mtradeno = {}, int outmark = 0)
    {
        // A blank vipno also gives a blank ctmno, which makes a sale without a card. mtradeno
        // names the sale that a return belongs to, and outmark 1 stores the bill as already void.
        exec("INSERT INTO outp (tradeno, tradedate, stno, vipno, ctmno, addpoint, prepay, "
             "recpno, taxamount, mtradeno, outmark) VALUES (?, '2024-05-20', 'S1', ?, ?, ?, ?, "
             "'AB12345678', 300, ?, ?)",
             {tradeno, std::string(vipno), std::string(*vipno ? "C1" : ""), dec(addpoint),
              dec(prepay), mtradeno, std::int64_t(outmark)});
        int line = 1;
        // The lines are the same whatever addpoint says. Their points come to 2 × 3 + 1 × 3 = 9,
        // which matches the bills stored with addpoint 9, so the card and the points goods move by
        // the same amount there.
        for (const auto& [goodno, qty] : {std::pair{"G1", "2"}, std::pair{"G2", "1"}}) {
            exec("INSERT INTO opitem (tradeno, line_no, pkno, goodno, tradeqty, goodno2, "
                 "pointqty) VALUES (?, ?, ?, ?, ?, 'PG', 3)",
                 {tradeno, Decimal(line), std::int64_t(line), std::string(goodno), dec(qty)});
            ++line;
        }
    }
    std::string stored(const std::string& sql) const
    {
        // No row and an empty value both give "", so a caller that must tell them apart needs
        // another query.
        const auto r = store->column(sql);
        return r.empty() ? "" : r.front();
    }
    // Stock, balances and the bill's marks, as text.
    std::vector<std::string> tables() const
    {
        // With the rows of SetUp the positions are fixed: 0 and 1 goods, 3 store stock, 5 card, 7
        // points goods and from 9 on the bills, with "|" at 2, 4, 6 and 8. The void test reads the
        // result by these positions.
        std::vector<std::string> all;
        for (const char* sql :
             {"SELECT goodno || '=' || CAST(CAST(quantity AS INTEGER) AS TEXT) FROM goods ORDER "
              "BY goodno",
              "SELECT stno || goodno || '=' || CAST(CAST(quantity AS INTEGER) AS TEXT) FROM "
              "dgoods ORDER BY goodno",
              "SELECT vipno || '=' || CAST(CAST(pointqty AS INTEGER) AS TEXT) FROM vipcnast",
              "SELECT goodno || '=' || CAST(CAST(pointqty AS INTEGER) AS TEXT) FROM goodpoint",
              "SELECT tradeno || ':' || CAST(CAST(outmark AS INTEGER) AS TEXT) || "
              "CAST(CAST(stmark AS INTEGER) AS TEXT) || btime || "
              "'/' || badrem || '/' || brecpdate || '/' || editdate FROM outp ORDER BY tradeno"}) {
            for (const std::string& r : store->column(sql))
                all.push_back(r);
            // The mark ends each table's rows, so an extra or a missing row shifts the marks and
            // can't pass for a row of the next table.
            all.emplace_back("|");
        }
        return all;
    }

    Badrecp& openForm()
    {
        // The new form is built before the assignment destroys an old one, so the loops that open
        // a form per case reset it at the end of each pass.
        form = std::make_unique<Badrecp>(nullptr, QVariantList{});
        form->show();
        return *form;
    }
    // The field tapped in its active window, as the user's finger gives it the focus.
    static void focus(QWidget* w)
    {
        // Qt gives keyboard focus only within the active window. Without this the field would get
        // no focus event and would not fill in the time.
        QApplication::setActiveWindow(w->window());
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    static void click(QWidget* w)
    {
        // A failed ASSERT leaves only this helper. The test is marked as failed but goes on after
        // the call, with the button not pressed.
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    // The grid's row of `tradeno` tapped.
    void tapRow(const QString& tradeno)
    {
        QTableView* g = form->grid();
        for (int r = 0; r < form->rows(); ++r) {
            const QModelIndex i = g->model()->index(r, 0);
            // Cell texts are compared without outer blanks, since a stored number may come back
            // padded.
            if (g->model()->data(i).toString().trimmed() != tradeno)
                continue;
            // The row must be in view before its rectangle is taken, or the click point could lie
            // outside the viewport. The click goes to the viewport because that is the widget of a
            // Qt item view that receives the mouse.
            g->scrollTo(i);
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(i).center());
            return;
        }
        ADD_FAILURE() << "no row " << tradeno.toStdString();
    }
    std::vector<std::string> listed() const
    {
        std::vector<std::string> out;
        auto* m = form->grid()->model();
        out.reserve(std::size_t(form->rows()));
        for (int r = 0; r < form->rows(); ++r)
            out.push_back(m->data(m->index(r, 0)).toString().trimmed().toStdString());
        return out;
    }
    // Query, tap the bill's row, void it; the messages shown.
    std::vector<QString> voidThroughForm(const QString& tradeno)
    {
        // The scope spans the query as well as the void, so a message shown by the query also
        // lands in the returned list and fails a caller that expects only the void's messages.
        core::ScopedScriptedMessages said;
        click(form->button("cmdQuery"));
        tapRow(tradeno);
        // The void works on the number shown in this field, so the check proves that the tap
        // reached the right bill before the button is pressed.
        EXPECT_EQ(form->billField()->text(), tradeno);
        click(form->button("cmdVoid"));
        std::vector<QString> out;
        for (const auto& s : said->shown())
            out.push_back(s.text);
        return out;
    }

    std::unique_ptr<TestStore> store;
    std::unique_ptr<Badrecp> form;
    std::unique_ptr<RecordedForm> disppoint2;
    FormDrivers drivers;
    // One line per chip dialog opened, in order. The void test clears it before each case.
    std::vector<QString> opened;
};

const QString kDone = QStringLiteral("作廢成功!");

TEST_P(BadrecpTest, AVoidPutsBackStockAndPointsByTheSettings)
{
    // perGoods goes into the point_balance_by mark and chip into chip_card_wizard. "after" is
    // compared entry by entry with the positions that tables() gives, and "opened" lists the chip
    // dialogs expected.
    struct Case {
        const char* name;
        const char* perGoods;
        const char* vipno;
        const char* addpoint;
        bool chip;
        std::vector<std::string> after; // goods, dgoods, card, goods balance
        std::vector<QString> opened;
    };
    // Each case starts with 100 points on the card and 40 on PG. A sale that gave 9 leaves 100 - 9
    // = 91, and with points per goods also 40 - 9 = 31. A sale that took 5 has addpoint -5 and
    // leaves 105. Stock comes back in each case, to 50 + 2 and 50 + 1 and to 5 + 2 in the store.
    const Case cases[] = {
        {"card, per card",
         "0",
         "67305985",
         "9",
         false,
         {"G1=52", "G2=51", "S1G1=7", "67305985=91", "PG=40"},
         {}},
        {"card, per points goods",
         "1",
         "67305985",
         "9",
         false,
         {"G1=52", "G2=51", "S1G1=7", "67305985=91", "PG=31"},
         {}},
        {"a deduction sale gives its points back",
         "0",
         "67305985",
         "-5",
         true,
         {"G1=52", "G2=51", "S1G1=7", "67305985=105", "PG=40"},
         {"disppoint2 5.000 67305985"}},
        {"no card: no balance moves",
         "1",
         "",
         "9",
         false,
         {"G1=52", "G2=51", "S1G1=7", "67305985=100", "PG=40"},
         {}},
        {"no points: no chip step",
         "0",
         "67305985",
         "0",
         true,
         {"G1=52", "G2=51", "S1G1=7", "67305985=100", "PG=40"},
         {}},
        {"chip step with the points taken back",
         "0",
         "67305985",
         "9",
         true,
         {"G1=52", "G2=51", "S1G1=7", "67305985=91", "PG=40"},
         {"disppoint2 -9.000 67305985"}},
    };
    // The card in the reader holds 100 points.
    ChipReaderRig rig;
    // The sector is keyed and the card inserted once for all cases. Only its record is written
    // anew in each pass.
    rig.keyRecordSector(members::kDefaultMifareKey);
    ASSERT_TRUE(rig.insert());
    const QString written = core::text(members::msg::noteWriteOk).mid(1).trimmed();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The record is encoded with the shop key and the card's UID, and decodeRecord below needs
        // the same pair. It starts at 100, level with the vipcnast balance.
        rig.putRecord(members::getmd5encry(Decimal(100), kShopKey, kUid));
        // The cases share one store, so bills, stock and balances are put back to their starting
        // numbers before each.
        for (const char* sql :
             {"DELETE FROM outp", "DELETE FROM opitem", "UPDATE goods SET quantity = 50",
              "UPDATE dgoods SET quantity = 5", "UPDATE vipcnast SET pointqty = 100",
              "UPDATE goodpoint SET pointqty = 40"})
            exec(sql);
        core::setMark(marks::point_balance_by, k.perGoods);
        core::setMark(marks::chip_card_wizard, k.chip ? "1" : "0");
        opened.clear();
        addSale("A00001", k.vipno, k.addpoint);
        // A second bill that is left alone. It must still be listed after the void, and as the
        // later number it keeps A00001 at position 9 of tables().
        addSale("A00002", "67305985", "1");
        openForm();
        // The card is written before the void is reported done.
        std::vector<QString> said{kDone};
        if (!k.opened.empty())
            said.insert(said.begin(), written);
        EXPECT_EQ(voidThroughForm(QStringLiteral("A00001")), said);
        auto after = tables();
        EXPECT_EQ(std::vector<std::string>(after.begin(), after.begin() + 2),
                  (std::vector<std::string>{k.after[0], k.after[1]}));
        EXPECT_EQ(after[3], k.after[2]) << "no store row was made for G2";
        EXPECT_EQ(after[4], "|");
        EXPECT_EQ(after[5], k.after[3]);
        EXPECT_EQ(after[7], k.after[4]);
        // After the colon come outmark 1 and stmark 1, then an empty btime, badrem and brecpdate
        // between the slashes, then the edit date.
        EXPECT_EQ(after[9], "A00001:11///2024-05-20") << "no void data without e-invoices";
        EXPECT_EQ(opened, k.opened);
        if (!k.opened.empty()) {
            // The card was written its balance with the points given back or taken.
            const auto d = members::decodeRecord(rig.record(), kShopKey, kUid);
            // The second word of the noted line is the change in points: "-9.000" gives 100 - 9 =
            // 91 and "5.000" gives 105, the same balances the card's row in the store ends with.
            EXPECT_EQ(d.balance(),
                      Decimal(100) +
                          *Decimal::parse(k.opened[0].section(u' ', 1, 1).toStdString()));
        }
        EXPECT_EQ(listed(), std::vector<std::string>{"A00002"}) << "the list is queried again";
        // The number stays in the field after a void, so a second press of the button is possible
        // without a new tap. ASecondVoidAndABillWithLiveReturnsChangeNothing uses this.
        EXPECT_EQ(form->billField()->text(), QStringLiteral("A00001"));
        form.reset();
    }
}

// What decides is the outmark of the return: R00001 with 0 blocks the void of A00001, while R00002
// with 1 does not block A00002. The snapshots hold all four bills, so a change to a return would
// show too.
TEST_P(BadrecpTest, ASecondVoidAndABillWithLiveReturnsChangeNothing)
{
    addSale("A00001", "67305985", "9");
    addSale("R00001", "67305985", "-3", "0", "A00001"); // a live return of A00001
    addSale("A00002", "67305985", "6");
    addSale("R00002", "67305985", "-2", "0", "A00002", 1); // a void return of A00002
    openForm();
    const auto before = tables();
    EXPECT_EQ(voidThroughForm(QStringLiteral("A00001")),
              std::vector<QString>{
                  QStringLiteral("此銷貨單已有銷貨退回單,請先作廢退回單,再作廢銷貨單!")});
    EXPECT_EQ(tables(), before);

    EXPECT_EQ(voidThroughForm(QStringLiteral("A00002")), std::vector<QString>{kDone});
    const auto once = tables();
    // Guards the last comparison: "nothing moved twice" means something only if the first void did
    // move the tables.
    EXPECT_NE(once, before);
    // The number still shown, pressed again: told, and nothing moves twice.
    core::ScopedScriptedMessages said;
    click(form->button("cmdVoid"));
    // Must be an ASSERT, because the next line reads the first message and would run past an empty
    // list.
    ASSERT_EQ(said->shown().size(), 1u);
    EXPECT_EQ(said->shown()[0].text, QStringLiteral("此單據已作廢,不可重複作廢!"));
    EXPECT_EQ(tables(), once);
}

TEST_P(BadrecpTest, NoRowPickedAndAnEmptyDay)
{
    addSale("A00001", "67305985", "9");
    openForm();
    // The day after the bill's date, so the list is empty. One message is counted over both button
    // presses, which also shows that an empty day is not reported by the query itself.
    form->dateField()->setText(QStringLiteral("2024-05-21"));
    core::ScopedScriptedMessages said;
    click(form->button("cmdQuery"));
    EXPECT_TRUE(listed().empty());
    click(form->button("cmdVoid"));
    ASSERT_EQ(said->shown().size(), 1u);
    EXPECT_EQ(said->shown()[0].text, QStringLiteral("未選擇單據!"));
}

// With e-invoices on, the void waits for its void data: a cancel or a blank field
// changes nothing; the time the field fills on focus is stored as 'HH:MM'.
TEST_P(BadrecpTest, TheVoidDataOfTheEinvoice)
{
    core::setMark(marks::einvoice_wizard, "1");
    addSale("A00001", "67305985", "9");
    openForm();
    const auto before = tables();
    const QString missing = QStringLiteral("發票作廢須填寫作廢資料,請確認!");
    struct Case {
        const char* name;
        bool ok;
        const char* reason;
        bool time;
    };
    // Each case misses just one thing: the first fills in everything but cancels, the second has a
    // blank reason, the third never touches the time field. All three end in the same message from
    // the form.
    for (const Case& k : {Case{"cancelled", false, "開錯", true}, Case{"no reason", true, "", true},
                          Case{"no time", true, "開錯", false}}) {
        SCOPED_TRACE(k.name);
        // k is captured by value, because the driver stays in the map beyond this pass of the
        // loop.
        drivers[QStringLiteral("brecprem")] = [k](framework::Stdforms& f) {
            auto& d = static_cast<invoice::Brecprem&>(f);
            // The time is never set by the test. Giving the field the focus fills it in, so
            // leaving out the tap is what makes the "no time" case.
            if (k.time)
                focus(d.timeField()->text1());
            d.reasonField()->setText(QString::fromUtf8(k.reason));
            click(f.findChild<QPushButton*>(QLatin1String(k.ok ? "cmdOk" : "cmdCancel")));
        };
        EXPECT_EQ(voidThroughForm(QStringLiteral("A00001")), std::vector<QString>{missing});
        EXPECT_EQ(tables(), before);
    }
    QString shownTime;
    drivers[QStringLiteral("brecprem")] = [&shownTime](framework::Stdforms& f) {
        auto& d = static_cast<invoice::Brecprem&>(f);
        EXPECT_EQ(f.findChild<framework::Getkey*>(QStringLiteral("txtTradeno"))->text(),
                  QStringLiteral("A00001"));
        focus(d.timeField()->text1());
        shownTime = d.timeField()->text();
        // A day other than today, so that the stored brecpdate can only be the one entered in the
        // dialog.
        d.dateField()->setText(QStringLiteral("2024-05-19"));
        d.reasonField()->setText(QStringLiteral("客戶退貨"));
        click(f.findChild<QPushButton*>(QStringLiteral("cmdOk")));
    };
    EXPECT_EQ(voidThroughForm(QStringLiteral("A00001")), std::vector<QString>{kDone});
    // The field shows hours, minutes and seconds in eight characters while the bill keeps the
    // first five, e.g. 14:37:21 is stored as 14:37.
    ASSERT_EQ(shownTime.size(), 8) << shownTime.toStdString();
    EXPECT_EQ(stored("SELECT btime || '/' || badrem || '/' || brecpdate FROM outp"),
              (shownTime.left(5) + QStringLiteral("/客戶退貨/2024-05-19")).toStdString());
}

// The time the tap filled in gives way to the one the cashier types: a time is kept as
// typed (to its minutes, as the bill holds it), anything else is refused by the dialog,
// which stays open.
TEST_P(BadrecpTest, ATypedVoidTimeIsKeptAndAnythingElseRefused)
{
    core::setMark(marks::einvoice_wizard, "1");
    addSale("A00001", "67305985", "9");
    openForm();
    const auto before = tables();
    const QString refused = QStringLiteral("作廢時間須為時:分(例如 14:05),請重新輸入");
    const QString missing = QStringLiteral("發票作廢須填寫作廢資料,請確認!");
    struct Case {
        const char* typed;
        const char* stored; // empty: refused, then cancelled
    };
    // The refused inputs must come first: they are compared with the snapshot taken before the
    // loop, and a successful void moves stock and points for good. 25:10 has no such hour, 1437
    // has no colon and ab:cd no digits. Seconds are dropped and 9:05 gets its leading zero.
    for (const Case& k :
         {Case{"25:10", ""}, Case{"1437", ""}, Case{"ab:cd", ""}, Case{"14:37:21", "14:37"},
          Case{"9:05", "09:05"}, Case{"14:37", "14:37"}}) {
        SCOPED_TRACE(k.typed);
        bool stayedOpen = false;
        // The locals are captured by reference, so this driver may run only during the
        // voidThroughForm call of the same pass.
        drivers[QStringLiteral("brecprem")] = [&](framework::Stdforms& f) {
            auto& d = static_cast<invoice::Brecprem&>(f);
            d.reasonField()->setText(QStringLiteral("客戶退貨"));
            focus(d.timeField()->text1());
            // Lets events queued by the focus run before the field is read and typed into.
            QApplication::processEvents();
            EXPECT_FALSE(d.timeField()->text().trimmed().isEmpty()) << "the tap fills the clock in";
            // Nothing is cleared first. The typed keys have to replace the filled-in clock by
            // themselves, or the stored time would not equal the typed one.
            QTest::keyClicks(d.timeField()->text1(), QString::fromLatin1(k.typed));
            click(f.findChild<QPushButton*>(QStringLiteral("cmdOk")));
            // Still visible after OK means that the input was refused. The dialog is then
            // cancelled, which brings the form's own message about missing void data as the second
            // one.
            stayedOpen = f.isVisible();
            if (stayedOpen)
                click(f.findChild<QPushButton*>(QStringLiteral("cmdCancel")));
        };
        if (*k.stored == '\0') {
            EXPECT_EQ(voidThroughForm(QStringLiteral("A00001")),
                      (std::vector<QString>{refused, missing}));
            EXPECT_TRUE(stayedOpen);
            EXPECT_EQ(tables(), before);
            continue;
        }
        EXPECT_EQ(voidThroughForm(QStringLiteral("A00001")), std::vector<QString>{kDone});
        EXPECT_FALSE(stayedOpen);
        EXPECT_EQ(stored("SELECT btime FROM outp"), k.stored);
        // Makes the bill voidable again for the next case. Stock and points are not put back, as
        // the remaining cases look only at btime.
        exec("UPDATE outp SET outmark = 0, btime = ''");
    }
}

// A write refused at each statement of the void in turn: bill, stock, balances and
// outbox stay as they were and the form says so; then the void goes through whole.
TEST_P(BadrecpTest, AFailedWriteLeavesBillStockBalancesAndOutboxUnchanged)
{
    // Points per goods and a prepaid amount of 30 make the void write to as many places as it can
    // here: bill, stock, card, points goods and outbox.
    core::setMark(marks::point_balance_by, "1");
    core::setMark(marks::cloud_prepaid_wizard, "1");
    addSale("A00001", "67305985", "9", "30");
    // Creates the system tables while no write is being refused. The outbox is read after each
    // failed attempt, so its table has to exist by then.
    database::ensureSysTables(*store->conn);
    auto failing = std::make_unique<FailingConnection>(store->open());
    FailingConnection* f = failing.get();
    db::setDefaultConnection(std::move(failing));
    // The default connection now owns the failing one, and f and store->conn merely point to it.
    // From here on exec and tables use the same connection as the void.
    store->conn = f;
    const auto before = tables();
    int at = 1;
    // Each pass refuses the next write: failAt 1 the first, failAt 2 the second and so on. The
    // first pass that doesn't throw has gone beyond the last write, so "at" ends one above the
    // number of writes.
    for (;; ++at) {
        SCOPED_TRACE(at);
        // Ends the loop if the void never succeeds.
        ASSERT_LT(at, 60);
        f->writes = 0;
        f->failAt = at;
        bool threw = false;
        try {
            invoice::voidSale(*f, QStringLiteral("A00001"), {}, QDate(2024, 5, 20));
        } catch (const db::DbError&) {
            threw = true;
        }
        if (!threw)
            break;
        EXPECT_EQ(tables(), before);
        // No row may be left here either: the outbox row has to vanish together with the refused
        // bill, or the server would later get the prepaid share of a void that never happened.
        EXPECT_TRUE(sync::allRows(*f).empty());
    }
    f->failAt = 0;
    // A lower bound only. If each of the eight parts named is one write, the loop stops at 9.
    EXPECT_GE(at, 7) << "bill, two goods, a store row, card, two goods balances, outbox";
    EXPECT_NE(tables(), before);
    EXPECT_EQ(sync::allRows(*f).size(), 1u) << "the prepaid tender waits in the outbox";

    // The form's own message for a failed void.
    exec("UPDATE outp SET outmark = 0");
    core::setMark(marks::cloud_prepaid_wizard, "0"); // no server to test the link against
    openForm();
    click(form->button("cmdQuery"));
    tapRow(QStringLiteral("A00001"));
    core::ScopedScriptedMessages said;
    // The counter has gone on since the loop, so it is set to zero again for failAt 1 to meet the
    // first write of the button press.
    f->writes = 0;
    f->failAt = 1;
    click(form->button("cmdVoid"));
    f->failAt = 0;
    ASSERT_EQ(said->shown().size(), 1u);
    EXPECT_EQ(said->shown()[0].text, QStringLiteral("作廢不成功,請重存!"));
    EXPECT_EQ(stored("SELECT CAST(CAST(outmark AS INTEGER) AS TEXT) FROM outp"), "0");
}

TEST_P(BadrecpTest, Screenshots)
{
    if (framework::shotsFolder().isEmpty())
        GTEST_SKIP() << "no screenshot run";
    addSale("A00001", "67305985", "9");
    addSale("A00002", "", "0");
    openForm();
    click(form->button("cmdQuery"));
    tapRow(QStringLiteral("A00002"));
    EXPECT_EQ(framework::takeShots(form.get(), "badrecp"), 3);
    // Built directly with the bill number as its argument, not opened through a void, so no driver
    // answers it and it stays as filled in for the shots.
    invoice::Brecprem d(nullptr, {QStringLiteral("A00001")});
    d.reasonField()->setText(QStringLiteral("開立錯誤"));
    EXPECT_EQ(framework::takeShots(&d, "brecprem"), 3);
    input::AdjustWindow w(input::AdjustSpec{"scr_badrecp", false, {}}, nullptr,
                          {QStringLiteral("badrecp")});
    EXPECT_EQ(framework::takeShots(&w, "scr_badrecp"), 3);
}

MEMBERPOS_BOTH_ENGINES(BadrecpTest);

// With a central server of its own: the cloud points and prepaid shares of a void go out
// once through the outbox after the commit, and a prepaid receipt is voided on the
// server alone.
class BadrecpCloud : public BadrecpTest {
protected:
    void SetUp() override
    {
        // Checked before the base SetUp, so that a machine without ODBC starts no store.
        MEMBERPOS_REQUIRE_ODBC();
        BadrecpTest::SetUp();
        // A skip inside the base SetUp returns only from that function. Without this check the
        // lines below would use a store that was never made.
        if (IsSkipped())
            return;
        // Set before the installation is written, and unset in TearDown because the environment
        // belongs to the whole process and would reach the next test.
        qputenv("MEMBERPOS_KEY_FILE", store->work.file("key/install.key").toUtf8());
        server = std::make_unique<CloudServer>();
        server->createTables({"mp_ctmdata", "st_cprepay", "st_preout", sync::kAppliedKeyTable});
        server->writeInstallation(store->work.path());
        server->pointBlock(core::links::cloudpointconn);
        server->pointBlock(core::links::cloudpreconn);
        database::ensureSysTables(*store->conn);
    }
    void TearDown() override
    {
        form.reset();
        server.reset();
        auto& g = core::globals();
        // The link ids outlive the fixture in the globals. Left set, they would point the next
        // test to a connection of the server just removed.
        g._xcloudpointconnid.reset();
        g._xcloudcpreconnid.reset();
        core::resetLinkDefaults();
        qunsetenv("MEMBERPOS_KEY_FILE");
        BadrecpTest::TearDown();
    }
    QStringList column(const char* sql) { return server->column(QString::fromLatin1(sql)); }
    std::unique_ptr<CloudServer> server;
};

TEST_P(BadrecpCloud, CloudPointsAndPrepaidGoOutOnce)
{
    struct Case {
        const char* name;
        const char* perGoods;
        QStringList ledger;
    };
    // The nine points of the two lines leave one row either way: 100 - 9 = 91 on the card's row
    // without goods, or 40 - 9 = 31 on the row of PG, since both lines name PG.
    const Case cases[] = {
        {"per card", "0", {"67305985/=91"}},
        {"per card and points goods: a row per line", "1", {"67305985/PG=31"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        for (const char* sql :
             {"DELETE FROM outp", "DELETE FROM opitem", "DELETE FROM cloudoutbox"})
            exec(sql);
        server->exec(QStringLiteral("DELETE FROM mp_ctmdata"));
        server->exec(QStringLiteral("DELETE FROM st_cprepay"));
        // The card's one row, or its row of the points goods (the server pads member codes).
        server->exec(*k.perGoods == '0'
                         ? QStringLiteral("INSERT INTO mp_ctmdata (vipno, ctmno, pointqty) VALUES "
                                          "('67305985', 'C1', 100)")
                         : QStringLiteral("INSERT INTO mp_ctmdata (vipno, ctmno, pointqty, "
                                          "goodno) VALUES ('67305985', 'C1', 40, 'PG')"));
        // The member code is padded to ten characters as on the server. The void gives the 30
        // prepaid of the sale back: 70 + 30 = 100.
        server->exec(QStringLiteral(
            "INSERT INTO st_cprepay (ctmno, curtype, prepay) VALUES ('C1        ', 'NTD', 70)"));
        core::setMark(marks::point_balance_by, k.perGoods);
        addSale("A00001", "67305985", "9", "30");
        openForm();
        EXPECT_EQ(voidThroughForm(QStringLiteral("A00001")), std::vector<QString>{kDone});
        // coalesce turns a missing goodno into an empty text, because joining a null would make
        // the whole line null.
        const QStringList ledger =
            column("SELECT vipno || '/' || coalesce(goodno, '') || '=' || "
                   "CAST(CAST(pointqty AS integer) AS text) FROM mp_ctmdata ORDER BY 1");
        // Per card the whole bill's points leave the card's one row; per points goods
        // the line's points leave the row of (card, points goods).
        const QStringList& wanted = k.ledger;
        EXPECT_EQ(ledger, wanted);
        EXPECT_EQ(column("SELECT CAST(CAST(prepay AS integer) AS text) FROM st_cprepay"),
                  QStringList{QStringLiteral("100")});
        // Nothing is waiting any more when the button press returns, so the rows went out as part
        // of the void and not at some later send.
        EXPECT_TRUE(sync::pendingRows(*store->conn).empty());
        EXPECT_EQ(stored("SELECT CAST(CAST(pointqty AS INTEGER) AS TEXT) FROM vipcnast"), "100")
            << "the local card is not the ledger with cloud points";
        // Sending again applies nothing twice.
        sync::OutboxSender again(*store->conn, [](const QString& kind) {
            const auto& g = core::globals();
            return (kind == QLatin1String(sync::kOutboxPoints) ? g._xcloudpointconnid
                                                               : g._xcloudcpreconnid)
                .value_or(-1);
        });
        again.sendPending();
        EXPECT_EQ(column("SELECT vipno || '/' || coalesce(goodno, '') || '=' || "
                         "CAST(CAST(pointqty AS integer) AS text) FROM mp_ctmdata ORDER BY 1"),
                  wanted);
        form.reset();
    }
}

TEST_P(BadrecpCloud, APrepaidReceiptIsVoidedOnTheServerAlone)
{
    core::setMark(marks::dept_code, "D1");
    server->exec(QStringLiteral(
        "INSERT INTO st_cprepay (ctmno, curtype, prepay) VALUES ('C1        ', 'NTD', 500)"));
    // Only P001 fits both the department D1 and the day. P002 belongs to D2 and P003 to the day
    // before, so neither may be listed.
    server->exec(QStringLiteral(
        "INSERT INTO st_preout (cashino, ctmno, preamt, datadate, deptno, outmark, recpno) VALUES "
        "('P001', 'C1        ', 200, '20240520', 'D1', 0, 'AB00000009'), "
        "('P002', 'C1', 50, '20240520', 'D2', 0, ''), "
        "('P003', 'C1', 60, '20240519', 'D1', 0, '')"));
    addSale("A00001", "67305985", "0");
    openForm();
    const auto before = tables();
    click(form->button("cmdQuery"));
    EXPECT_EQ(listed(), (std::vector<std::string>{"A00001", "P001"}));
    EXPECT_EQ(voidThroughForm(QStringLiteral("P001")), std::vector<QString>{kDone});
    // Voiding a receipt goes the other way from voiding a sale: the 200 paid in is taken off
    // again, 500 - 200 = 300.
    EXPECT_EQ(column("SELECT CAST(CAST(prepay AS integer) AS text) FROM st_cprepay"),
              QStringList{QStringLiteral("300")});
    EXPECT_EQ(column("SELECT cashino FROM st_preout WHERE outmark = 1"),
              QStringList{QStringLiteral("P001")});
    EXPECT_EQ(listed(), std::vector<std::string>{"A00001"});
    EXPECT_EQ(tables(), before);
    // allRows and not just the pending ones: this void writes to the server directly and never
    // queues a row.
    EXPECT_TRUE(sync::allRows(*store->conn).empty());
}

TEST_P(BadrecpCloud, ALinkDownListsAndVoidsNothing)
{
    server->writeInstallation(store->work.path(), QStringLiteral("1"));
    addSale("A00001", "67305985", "9");
    openForm();
    core::ScopedScriptedMessages said;
    // A00001 is in the local store and would be listed with the link up. With it down even local
    // bills stay out of the list, so there is nothing to pick and void.
    click(form->button("cmdQuery"));
    EXPECT_TRUE(listed().empty());
    ASSERT_EQ(said->shown().size(), 1u);
    EXPECT_EQ(said->shown()[0].text, QStringLiteral("與雲端主機離線,故無法作廢"));
}

// Needed besides the one for BadrecpTest, as a derived fixture is a suite of its own in
// googletest. The base class's tests are not run again here.
MEMBERPOS_BOTH_ENGINES(BadrecpCloud);

} // namespace
} // namespace memberpos::test
