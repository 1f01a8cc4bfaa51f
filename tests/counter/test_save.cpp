// The save of a sale at the counter on both storage engines: the whole bill in one
// transaction (header, lines, shares, stock, points, booking, last top-up date), the
// steps after the commit in their order, a failed write that leaves every table as it
// was and the sale on the screen, the discount spread, generated cards, and the
// store-value and deduct-points keys.
#include "counter/messages.h"
#include "counter/payform.h"
#include "counter/settings_positions.h"
#include "counter_fixture.h"
#include "database/sys_tables.h"
#include "framework/formregistry.h"
#include "framework/stextbox.h"
#include "input/touchwidgets.h"
#include "instalments/outinstpay.h"
#include "invoice/settings_positions.h"
#include "ledger/settings_positions.h"
#include "members/chipcard.h"
#include "members/disppoint.h"
#include "members/lookup_messages.h"
#include "members/register.h"
#include "members/settings_positions.h"
#include "sale/messages.h"
#include "sale/save_rules.h"
#include "sale/settings_positions.h"
#include "support/cloud_server.h"
#include "support/failing_connection.h"
#include "support/recorded_form.h"
#include "support/vpcd_card_fixture.h"
#include "sync/outbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QJsonObject>
#include <QPushButton>
#include <QTimer>

namespace memberpos::test {
namespace {

using text::Decimal;

// The parse result is dereferenced unchecked, so the text must be a valid number. The tests pass
// literals such as "100" or "-10", and a table entry that may be blank is tested for that before
// it is handed over.
Decimal dec(const char* s)
{
    return *Decimal::parse(s);
}

// Fixture for saving through a real counter form. The tests ring up lines, call savebtn() or press
// a key, then compare the stored rows with the screen. What ran after the commit is read from
// `steps`, which the hooks and the open observer fill in the order they are called.
class Save : public CounterTest {
protected:
    void SetUp() override
    {
        CounterTest::SetUp();
        // A skip raised in the base SetUp ends only that function, so it has to be asked for again
        // here before anything touches the store.
        if (IsSkipped())
            return;
        set(marks::sale_no_mode, "0");
        set(marks::sale_no_prefix, "A");
        set(marks::amount_decimals, "0");
        set(marks::qty_decimals, "0");
        set(marks::discount_goodno, "D");
        // The goods differ in what they do to points: G1 earns 3 a unit beside its price of 100,
        // G2 none, P1 is a points goods worth 10, and P2, of point type 3, takes 5 away.
        addGoods({.goodno = "G1",
                  .goodname = "可樂",
                  .pointtype = 2,
                  .pointqty = "3",
                  .listprice = "100",
                  .kindno = "K1"});
        addGoods({.goodno = "G2", .goodname = "咖啡", .listprice = "100"});
        addGoods({.goodno = "D", .goodname = "折讓", .listprice = "-100"});
        addGoods({.goodno = "P1", .goodname = "點數", .pointtype = 2, .pointqty = "10"});
        addGoods({.goodno = "P2", .goodname = "扣點", .pointtype = 3, .pointqty = "5"});
        // The two costs differ on purpose: a stored line cost of 45 shows that scost was taken,
        // where 40 would show cost. The quantity of 50 is the base for the stock figures in the
        // tests. Goods added after this statement do not get it.
        store->conn->exec("UPDATE goods SET quantity = 50, cost = 40, scost = 45");
        // P1 and P2 share one points goods code, so their points meet in a single goodpoint
        // balance, PG. G1 has no such code, and its points are booked under a blank one when
        // balances are kept per goods.
        store->conn->exec("UPDATE goods SET pgoodno = 'PG' WHERE goodno IN ('P1', 'P2')");
        addPage("P", "1", "頁", {"G1", "G2", "D", "P1", "P2"});
        // The card starts with 100 points, so a balance after a save reads directly as 100 plus or
        // minus the bill's points.
        store->conn->exec("INSERT INTO vipcnast (vipno, ctmno, pointqty) VALUES ('V1', 'C1', 100)");
        store->conn->exec("INSERT INTO ctm (ctmno, ctmname) VALUES ('C1', '王')");
        // The shop S1 has a stock row for G1 alone. A sale of any other goods there has to create
        // its row.
        store->conn->exec("INSERT INTO dgoods (stno, goodno, quantity) VALUES ('S1', 'G1', 5)");
        // The chip card write is the program's own dialog: its turn is noted with the bill
        // it was opened for, then the card in the reader is written.
        members::registerMembersForms();
        disppoint = std::make_unique<RecordedForm>(QStringLiteral("disppoint"));
        // The instalment entry is the program's own, filled in by the test's planEntry.
        instalments::registerOutinstpay();
        planForm = std::make_unique<RecordedForm>(QStringLiteral("outinstpay"));
        // The observer is handed each form as it opens and works the two dialogs the tests let
        // run; other forms pass through untouched. Each of the two also gets a five-second timer
        // that rejects it, so a dialog nobody answers fails the test instead of blocking it. The
        // form is the timers' context object, so they do not fire once it is destroyed.
        framework::setOpenObserver([this](framework::Stdforms& f) {
            if (auto* e = dynamic_cast<instalments::Outinstpay*>(&f)) {
                QTimer::singleShot(5000, &f, [&f] { f.reject(); });
                // A zero timer puts the input off until the event loop runs, so the entry is
                // filled in while the dialog is running and not from inside the observer's own
                // call.
                QTimer::singleShot(0, &f, [this, e] {
                    // Without a planEntry the dialog is left alone, and the reject timer above
                    // ends it.
                    if (planEntry)
                        planEntry(*e);
                });
                return;
            }
            auto* d = dynamic_cast<members::Disppoint*>(&f);
            if (!d)
                return;
            // The first argument of the recorded call is the bill number, which gives a step such
            // as "disppoint A00002".
            steps.push_back("disppoint " + disppoint->calls.back().value(0).toString());
            QTimer::singleShot(5000, &f, [&f] { f.reject(); });
            QTimer::singleShot(0, &f, [d] { QTest::mouseClick(d->okButton(), Qt::LeftButton); });
        });
    }
    void TearDown() override
    {
        // The observer captures this fixture and uses both recorders, so it is removed before they
        // are destroyed.
        framework::setOpenObserver({});
        disppoint.reset();
        planForm.reset();
        framework::unregisterForm(QStringLiteral("outinstpay"));
        CounterTest::TearDown();
    }

    // The counter open with stand-ins for the steps after the commit that note their turn.
    counter::Output4& openCounter()
    {
        open();
        // The hooks belong to the form, so every newly opened counter needs them set again. A test
        // that resets the form has to come back through openCounter(), or its steps would not be
        // noted.
        auto& h = form->saveHooks;
        h.receipt = [this] {
            steps.push_back(QStringLiteral("receipt ") + QString::fromStdString(head("tradeno")));
        };
        h.drawer = [this] { steps.push_back(QStringLiteral("drawer")); };
        h.invoice = [this] { steps.push_back(QStringLiteral("invoice")); };
        // The hook notes two numbers: the bill it was called for and the one on the screen at that
        // moment. "dispret A00001 next A00002" therefore proves that the next sale was set up
        // before this step ran, whereas the receipt hook still finds the stored bill's number on
        // the screen.
        h.dispret = [this](const QString& t, bool) {
            steps.push_back("dispret " + t + " next " + QString::fromStdString(head("tradeno")));
        };
        h.dispret2 = [this](const QString& t, bool) { steps.push_back("dispret2 " + t); };
        return *form;
    }
    // Lines by their tiles (1 G1, 2 G2, 3 D, 4 P1, 5 P2), the card and member on the sale.
    void ringUp(const std::vector<int>& tiles, const char* vipno = "V1", const char* ctmno = "C1")
    {
        for (int t : tiles)
            touchTile(t);
        // The card, customer and shop go straight into the header, without the card entry of the
        // form. An empty tile list is allowed and sets just these values, which some tests use to
        // put a card on lines entered another way.
        form->header().setValue("vipno", std::string(vipno));
        form->header().setValue("ctmno", std::string(ctmno));
        form->header().setValue("stno", std::string("S1"));
        // The customer number goes into its input box as well, so that the box and the header
        // agree when the sale is saved.
        form->findChild<QLineEdit*>(QStringLiteral("Fgetkey2"))
            ->setText(QString::fromLatin1(ctmno));
    }
    std::vector<std::string> rows(const std::string& sql) { return store->column(sql); }
    // The tables a save writes, as text, to compare before and after.
    std::vector<std::string> tables()
    {
        std::vector<std::string> all;
        // The list covers the bill, stock, points, number, customer, booking and instalment
        // tables. The cloud outbox is not in it, and the failure test checks that one separately.
        // A table that a save newly writes has to be added here, or a partial write to it would go
        // unnoticed.
        for (const char* sql :
             {"SELECT tradeno FROM outp", "SELECT tradeno || goodno FROM opitem",
              "SELECT tradeno || salesno FROM opitems", "SELECT goodno, quantity FROM goods",
              "SELECT stno || goodno, quantity FROM dgoods", "SELECT vipno, pointqty FROM vipcnast",
              "SELECT vipno, pointqty FROM goodpoint", "SELECT outseqno FROM seqno",
              "SELECT ctmno || lastadd FROM ctm", "SELECT tradeno || chkmk FROM rsalc",
              "SELECT tradeno FROM instpay", "SELECT tradeno || month FROM instpitem"}) {
            for (const std::string& r : rows(sql))
                all.push_back(r);
            // The mark closes each table's rows, so a row lost from one table cannot be balanced
            // by the same text turning up in the next.
            all.emplace_back("|");
        }
        return all;
    }
    // Gives the first row, or "" when there is none, so a blank value and an absent row look the
    // same. Where that difference matters the tests compare rows() instead.
    std::string stored(const char* sql) { return rows(sql).empty() ? "" : rows(sql).front(); }

    // The instalment entry taking a plan of two monthly periods of the sale's goods and
    // amount, the first settled at once when `firstPaid`. The plan number it takes is not
    // one of the save's writes: `failing` (when given) is disarmed while it is taken.
    void planDialog(bool firstPaid = false, FailingConnection* failing = nullptr)
    {
        // The function is stored here and runs later, inside the save, when the observer sees the
        // entry open. It therefore captures its arguments by value, and `failing` has to outlive
        // the save.
        planEntry = [firstPaid, failing](instalments::Outinstpay& e) {
            typeInto(e.periods, QStringLiteral("2"));
            if (firstPaid)
                click(e.firstPaid);
            // The position and the count are both kept and put back around the click that takes
            // the plan number. With failAt at 5 and 4 writes counted, the next write of the save
            // is still the fifth one afterwards, however many the entry made itself.
            const int armed = failing ? failing->failAt : 0;
            const int written = failing ? failing->writes : 0;
            if (failing)
                failing->failAt = 0;
            click(e.okImage);
            if (failing) {
                failing->writes = written;
                failing->failAt = armed;
            }
        };
    }

    // Filled by the hooks and the observer and not cleared between sales. A test that saves more
    // than once clears it before each sale it wants to compare.
    std::vector<QString> steps;
    std::unique_ptr<RecordedForm> disppoint;
    std::unique_ptr<RecordedForm> planForm;
    // Called when the instalment entry opens; empty unless the test has called planDialog().
    std::function<void(instalments::Outinstpay&)> planEntry;
};

TEST_P(Save, TheBillIsStoredWholeAndTheNextSaleStarts)
{
    set(marks::cost_method, "1");
    openCounter();
    // Two G1, one G2 and the discount make 300 - 100 = 200. With 5% tax that is 210, and the 50
    // set as debtamt below leaves the 160 expected in moneypay.
    ringUp({1, 1, 2, 3});
    // The change does not alter the amount paid; it reappears as the figure at the end of the
    // bill's remark.
    form->header().setValue("retcash", Decimal(20));
    form->header().setValue("debtamt", Decimal(50));
    ASSERT_TRUE(form->savebtn());
    EXPECT_TRUE(shown().empty());

    EXPECT_EQ(rows("SELECT tradeno FROM outp"), std::vector<std::string>{"A00001"});
    EXPECT_EQ(stored("SELECT tkname FROM outp"), "前台收銀");
    EXPECT_EQ(stored("SELECT remark FROM outp"), "前檯收銀找零:20");
    // The total with 5% tax on top, less the charge-account tender.
    EXPECT_EQ(stored("SELECT moneypay FROM outp"), "160");
    EXPECT_EQ(stored("SELECT bonkind FROM outp"), "K1");
    EXPECT_EQ(stored("SELECT tradedate2 FROM outp"), "2024-05-20");
    // One discount of -100 over three lines of 100: 33, 33 and the rest on the last.
    EXPECT_EQ(rows("SELECT goodno || ':' || CAST(CAST(disprice AS INTEGER) AS TEXT) || ':' || "
                   "goodname2 || ':' || CAST(CAST(cost AS INTEGER) AS TEXT) FROM opitem ORDER BY "
                   "line_no"),
              (std::vector<std::string>{"G1:33:可樂:45", "G1:33:可樂:45", "G2:34:咖啡:45",
                                        "D:0:折讓:45"}));
    EXPECT_EQ(rows("SELECT tradeno || '/' || salesno || '/' || CAST(pkno AS TEXT) FROM opitems"),
              std::vector<std::string>{"A00001/U01/1"});
    // Stock by relative changes; a store without a row of G2 gets one.
    EXPECT_EQ(rows("SELECT goodno || '=' || CAST(CAST(quantity AS INTEGER) AS TEXT) FROM goods "
                   "WHERE goodno IN ('G1', 'G2') ORDER BY goodno"),
              (std::vector<std::string>{"G1=48", "G2=49"}));
    // G1 goes from 5 to 3. G2 and the discount D had no row in this shop and start from nothing,
    // so one unit each leaves -1: stock may go negative, and a discount line moves stock like any
    // other line.
    EXPECT_EQ(rows("SELECT goodno || '=' || CAST(CAST(quantity AS INTEGER) AS TEXT) FROM dgoods "
                   "ORDER BY goodno"),
              (std::vector<std::string>{"D=-1", "G1=3", "G2=-1"}));
    // Two units of G1 earn 3 points each, so 100 becomes 106; G2 and the discount add none.
    EXPECT_EQ(rows("SELECT CAST(CAST(pointqty AS INTEGER) AS TEXT) FROM vipcnast"),
              std::vector<std::string>{"106"});
    EXPECT_EQ(stored("SELECT lastadd FROM ctm"), "2024-05-20");
    // seqno holds the last number used, not the one on the screen. The next sale already shows
    // A00002 while the table stays at A00001 until that sale is stored.
    EXPECT_EQ(rows("SELECT outseqno FROM seqno"), std::vector<std::string>{"A00001"});
    // The next sale is open with the next number.
    EXPECT_EQ(head("tradeno"), "A00002");
    EXPECT_EQ(form->lines().rowCount(), 0);
    EXPECT_EQ(box("Stextbox8"), QStringLiteral("0"));
}

TEST_P(Save, StepsAfterTheCommitRunInTheirOrder)
{
    set(marks::drawer_on_receipt, "1");
    openCounter();
    // With Print chosen the invoice step runs after the drawer. The second sale of this test
    // chooses NoPrint, and there the receipt step is still called but the invoice step is not.
    form->decision().printChoice = sale::PrintChoice::Print;
    ringUp({1});
    ASSERT_TRUE(form->savebtn());
    EXPECT_EQ(steps, (std::vector<QString>{"receipt A00001", "drawer", "invoice",
                                           "dispret A00001 next A00002"}));
    EXPECT_TRUE(form->pshowpoint);

    // In chip mode the chip-card dialog opens for a bill with points, not the display;
    // the walk-in card gets the display. The card in the reader (its UID gives the number
    // 67305985) holds 100 points.
    const QString shopKey = QStringLiteral("ShopKey-0001");
    // The four UID bytes are read with the lowest first: 01 02 03 04 becomes 0x04030201, which is
    // 67305985, the card number inserted below. The UID is also needed to write and to decode the
    // record, so both calls must get the same one.
    const QString uid = QStringLiteral("01020304");
    core::setMark(marks::chip_card_key, shopKey);
    // The database balance of this card is 0 while the chip holds 100. The expected sum further
    // down can therefore come only from the record on the card.
    store->conn->exec("INSERT INTO vipcnast (vipno, ctmno, pointqty) VALUES ('67305985', 'C1', 0)");
    ChipReaderRig rig;
    rig.keyRecordSector(members::kDefaultMifareKey);
    rig.putRecord(members::getmd5encry(text::Decimal(100), shopKey, uid));
    ASSERT_TRUE(rig.insert());
    set(marks::chip_card_wizard, "1");
    set(marks::walkin_card_no, "WALK");
    set(marks::drawer_on_receipt, "0");
    // The counter has stayed open while the settings changed, so this sale also shows that they
    // take effect without opening it again.
    form->decision().printChoice = sale::PrintChoice::NoPrint;
    steps.clear();
    ringUp({1}, "67305985");
    ASSERT_TRUE(form->savebtn());
    EXPECT_EQ(steps, (std::vector<QString>{"receipt A00002", "disppoint A00002"}));
    // The card holds what it held with the bill's points.
    const members::DecodedRecord written = members::decodeRecord(rig.record(), shopKey, uid);
    EXPECT_EQ(written.mark, QStringLiteral("1"));
    const auto addpoint = text::Decimal::parse(stored("SELECT CAST(CAST(addpoint AS INTEGER) AS "
                                                      "TEXT) FROM outp WHERE tradeno = 'A00002'"));
    ASSERT_TRUE(addpoint);
    // A bill without points would let the balance check below pass even if the card had never been
    // rewritten.
    EXPECT_NE(*addpoint, text::Decimal());
    EXPECT_EQ(written.balance(), text::Decimal(100) + *addpoint);
    EXPECT_EQ(form->inputMode(), core::text(members::msg::modeCardSearch));
    steps.clear();
    // The walk-in card needs a row of its own. Chip mode is still on for this sale, so it is the
    // card number alone that brings back the display step.
    store->conn->exec("INSERT INTO vipcnast (vipno, pointqty) VALUES ('WALK', 0)");
    ringUp({1}, "WALK");
    ASSERT_TRUE(form->savebtn());
    EXPECT_EQ(steps, (std::vector<QString>{"receipt A00003", "dispret A00003 next A00004"}));
}

TEST_P(Save, AFailedWriteLeavesEveryTableAndTheSaleOnTheScreen)
{
    set(marks::booking_wizard, "1");
    set(marks::point_balance_by, "1");
    set(marks::cloud_prepaid_wizard, "1");
    set(marks::installment_wizard, "1");
    set(marks::counter_installment_input, "1");
    store->conn->exec("INSERT INTO rsalc (tradeno, chkmk) VALUES ('B1', 0)");
    // The counter's connection fails at the write the test names.
    auto failing = std::make_unique<FailingConnection>(store->open());
    // Ownership moves to the default connection below, so a plain pointer is kept to arm the
    // failures. The fixture's queries go through the same object, which means an armed failure can
    // hit them as well.
    FailingConnection* f = failing.get();
    db::setDefaultConnection(std::move(failing));
    store->conn = f;
    planDialog(false, f);
    openCounter();
    // G1 and P1 bring points for two different balances, G1's 3 under the blank code and P1's 10
    // under PG. Together with G2 they give the save several line, stock and point writes to fail
    // at.
    ringUp({1, 4, 2});
    // These header values each pull another part into the transaction: the booking to check in,
    // the prepaid amount for the outbox and the amount to be paid by instalments. Without them
    // their writes would not be among those refused.
    form->header().setValue("btradeno", std::string("B1"));
    form->header().setValue("retcash", Decimal(7));
    form->header().setValue("prepay", Decimal(30));
    form->header().setValue("othpay1", Decimal(100));
    const auto before = tables();
    const int lines = form->lines().rowCount();
    int at = 1;
    // Each round refuses one write further on. If a save makes n writes, rounds 1 to n fail and
    // round n + 1 finds nothing left to refuse, so the save succeeds and the loop ends. The number
    // of writes need not be known, and a write added to the save is covered without a change here.
    for (;; ++at) {
        SCOPED_TRACE(at);
        // Stops the test if the save keeps failing for a reason other than the armed write, which
        // would otherwise loop for ever.
        ASSERT_LT(at, 100);
        // The count has to start again for each try, because the position is counted from the
        // start of the save and earlier tries have already moved it.
        f->writes = 0;
        f->failAt = at;
        forget();
        if (form->savebtn())
            break;
        EXPECT_EQ(tables(), before);
        // The outbox row for the prepaid share belongs to the same transaction. If one survived a
        // failed save, an amount would be sent for a bill that does not exist.
        EXPECT_TRUE(sync::allRows(*f).empty());
        EXPECT_EQ(form->lines().rowCount(), lines);
        EXPECT_EQ(decimalText(form->header(), "retcash", 0), "7");
        EXPECT_EQ(decimalText(form->header(), "prepay", 0), "30");
        EXPECT_EQ(head("vipno"), "V1");
        // The form has to stay in its adding state, or the next round's savebtn() would not be
        // saving the same sale.
        EXPECT_EQ(form->pcondflag(), framework::kAdding);
        const auto said = shown();
        ASSERT_EQ(said.size(), 1u);
        EXPECT_TRUE(said[0].contains(QStringLiteral("write refused (test)")))
            << said[0].toStdString();
    }
    // The last position was never reached, so it is still armed. It is cleared before the
    // connection is used for anything else.
    f->failAt = 0;
    // The loop would also end at once if no write were ever refused; this bound shows that at
    // least eight of them were.
    EXPECT_GT(at, 8) << "every write of the save was tried";
    // The refused tries used up no bill number: the sale that finally goes through still gets the
    // first one.
    EXPECT_EQ(rows("SELECT tradeno FROM outp"), std::vector<std::string>{"A00001"});
    EXPECT_EQ(rows("SELECT CAST(chkmk AS TEXT) FROM rsalc"), std::vector<std::string>{"1"});
    EXPECT_EQ(rows("SELECT goodno || '=' || CAST(CAST(pointqty AS INTEGER) AS TEXT) FROM goodpoint "
                   "ORDER BY goodno"),
              (std::vector<std::string>{"=3", "PG=10"}));
    EXPECT_EQ(sync::allRows(*f).size(), 1u) << "the prepaid share waits in the outbox";
    // The plan has two periods, so two rows mean that just the plan of the successful try was
    // kept.
    EXPECT_EQ(rows("SELECT count(*) FROM instpitem"), std::vector<std::string>{"2"});
    framework::unregisterForm(QStringLiteral("outinstpay"));
}

// A step after the commit that fails (a print, the next sale's set-up on a connection that
// is gone) says that the bill is stored, under its number; the stored sale leaves the
// screen, and while it cannot, checking it out again stores nothing a second time.
TEST_P(Save, AStepAfterTheCommitThatFailsLeavesTheBillStoredOnce)
{
    auto failing = std::make_unique<FailingConnection>(store->open());
    FailingConnection* f = failing.get();
    db::setDefaultConnection(std::move(failing));
    store->conn = f;
    openCounter();
    // Builds the message a failed step is expected to show: the stored bill's number, the name of
    // the step and the text of the exception. shownText() brings it into the form in which shown()
    // returns it.
    const auto told = [](const core::Message& step, const char* cause) {
        return core::shownText(
            core::text(counter::msg::storedStepFailed)
                .arg(QStringLiteral("A00001"), core::text(step), QString::fromUtf8(cause)));
    };
    struct Case {
        const char* name;
        std::function<void()> receipt;
        QString said;
        bool movesOn; // the next sale is set up at once
    };
    const Case cases[] = {
        {"the receipt print fails", [] { throw std::runtime_error("printer gone"); },
         told(counter::msg::stepReceipt, "printer gone"), true},
        {"the store is gone after the commit", [f] { f->failReads = true; },
         told(counter::msg::stepNextSale, "read refused (test)"), false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        store->conn->exec("DELETE FROM outp");
        store->conn->exec("DELETE FROM opitem");
        // The bills, the stock and the number go back to their start, so both cases can expect
        // A00001 and a stock of 50. newbtn() then sets up a sale from the reset tables.
        store->conn->exec("UPDATE seqno SET outseqno = ''");
        store->conn->exec("UPDATE goods SET quantity = 50");
        form->newbtn();
        form->saveHooks.receipt = k.receipt;
        ringUp({1, 2});
        forget();
        // The save reports success although a later step failed, and the exception does not leave
        // it. A false here would tell the caller that the bill was not stored.
        EXPECT_NO_THROW(EXPECT_TRUE(form->savebtn()));
        // The checks below read through the same connection, so reads have to work again first.
        f->failReads = false;
        EXPECT_EQ(shown(), std::vector<QString>{k.said});
        EXPECT_EQ(rows("SELECT tradeno FROM outp"), std::vector<std::string>{"A00001"});
        // After a failed print the next sale is set up as usual. With the store gone it cannot be,
        // so the two lines of the stored sale are still on the screen.
        EXPECT_EQ(form->lines().rowCount(), k.movesOn ? 0 : 2);

        // Checked out again: the stored sale is not saved a second time, the next sale
        // begins with the next number.
        form->saveHooks.receipt = {};
        if (!k.movesOn) {
            forget();
            // False means that this call stored nothing. It shows the notice with the stored
            // number and then starts the next sale, which is why the screen is empty and at A00002
            // below.
            EXPECT_FALSE(form->savebtn());
            EXPECT_EQ(shown(),
                      std::vector<QString>{core::shownText(
                          core::text(counter::msg::storedNotAgain).arg(QStringLiteral("A00001")))});
        }
        EXPECT_EQ(form->lines().rowCount(), 0);
        EXPECT_EQ(head("tradeno"), "A00002");
        EXPECT_EQ(rows("SELECT tradeno FROM outp"), std::vector<std::string>{"A00001"});
        // One unit of each was sold, so 50 becomes 49; a second save of the same sale would have
        // left 48.
        EXPECT_EQ(rows("SELECT goodno || '=' || CAST(CAST(quantity AS INTEGER) AS TEXT) FROM "
                       "goods WHERE goodno IN ('G1', 'G2') ORDER BY goodno"),
                  (std::vector<std::string>{"G1=49", "G2=49"}))
            << "stock moved once";
        EXPECT_EQ(rows("SELECT outseqno FROM seqno"), std::vector<std::string>{"A00001"});
        ringUp({1});
        ASSERT_TRUE(form->savebtn());
        EXPECT_EQ(rows("SELECT tradeno FROM outp ORDER BY tradeno"),
                  (std::vector<std::string>{"A00001", "A00002"}));
    }
}

// A sale whose commit answer was lost is looked up: stored, the counter goes on as after
// any stored sale; not stored, the sale stays on the screen and can be saved.
TEST_P(Save, ASaleWhoseCommitAnswerWasLostIsLookedUp)
{
    auto failing = std::make_unique<FailingConnection>(store->open());
    FailingConnection* f = failing.get();
    db::setDefaultConnection(std::move(failing));
    store->conn = f;
    database::ensureSysTables(*f); // the commit armed below is the sale's
    openCounter();
    ringUp({1});
    // The commit takes effect but its answer is lost. The save has to find the bill in the store,
    // so the user sees no message and the later steps run as usual.
    f->loseCommit = FailingConnection::LostCommit::Stored;
    forget();
    ASSERT_TRUE(form->savebtn());
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(steps, (std::vector<QString>{"receipt A00001", "dispret A00001 next A00002"}));
    EXPECT_EQ(form->lines().rowCount(), 0);
    EXPECT_EQ(rows("SELECT tradeno FROM outp"), std::vector<std::string>{"A00001"});

    ringUp({1, 2});
    // This time the commit did not take effect, and the look-up must not find the bill. The
    // failure applies to one commit: the retry below goes through without it being cleared.
    f->loseCommit = FailingConnection::LostCommit::NotStored;
    forget();
    EXPECT_FALSE(form->savebtn());
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(form->lines().rowCount(), 2);
    EXPECT_EQ(rows("SELECT tradeno FROM outp"), std::vector<std::string>{"A00001"});
    EXPECT_EQ(rows("SELECT outseqno FROM seqno"), std::vector<std::string>{"A00001"});
    ASSERT_TRUE(form->savebtn());
    EXPECT_EQ(rows("SELECT tradeno FROM outp ORDER BY tradeno"),
              (std::vector<std::string>{"A00001", "A00002"}));
    // G1 was sold in both stored bills and G2 in the second, hence 48 and 49. The lost attempt
    // took nothing from stock.
    EXPECT_EQ(rows("SELECT goodno || '=' || CAST(CAST(quantity AS INTEGER) AS TEXT) FROM goods "
                   "WHERE goodno IN ('G1', 'G2') ORDER BY goodno"),
              (std::vector<std::string>{"G1=48", "G2=49"}));
}

TEST_P(Save, ABookingIsCheckedInByOneCounterOnly)
{
    set(marks::booking_wizard, "1");
    // The booking is already marked, as if another counter had checked it in. The same save goes
    // through when chkmk is 0, and it then sets the mark to 1 itself.
    store->conn->exec("INSERT INTO rsalc (tradeno, chkmk) VALUES ('B1', 1)");
    openCounter();
    ringUp({1});
    form->header().setValue("btradeno", std::string("B1"));
    EXPECT_FALSE(form->savebtn());
    EXPECT_EQ(shown(), std::vector<QString>{boxText(sale::msg::bookingCheckedIn)});
    EXPECT_TRUE(rows("SELECT tradeno FROM outp").empty());
    EXPECT_TRUE(rows("SELECT outseqno FROM seqno").empty()) << "no number was used";
    EXPECT_EQ(form->lines().rowCount(), 1);
}

TEST_P(Save, StoreValueAndDeductPoints)
{
    struct Case {
        const char* name;
        const char* key;
        const char* perGoods; // point_balance_by
        const char* check;    // point_short_check
        const char* p1Points; // points per unit of P1
        std::vector<int> tiles;
        const char* card;  // balance of V1 before
        const char* goods; // goodpoint V1/PG before ("" none)
        std::vector<QString> said;
        bool stored;
        const char* billPoints;
        const char* cardAfter;
        const char* goodsAfter;
    };
    using counter::msg::pointsShortBill;
    // The figures are the points of the bill, two P1 at -10 each, and the 15 on the card.
    const QString shortBill = boxText(pointsShortBill).arg("-20", "15");
    const QString shortLine = boxText(sale::msg::pointsShortLine).arg("1", "點數");
    // Store value adds the size of each line, 10 + 5 = 15, so 100 becomes 115; deducting takes the
    // same 15 away and leaves 85. With two P1 against a card of 15, check 1 refuses, 2 warns but
    // stores and leaves -5, and 0 says nothing. Per goods, two lines of 40 each fit into 60 alone
    // but not together, so their sum of 80 is what counts. With 80 there the PG balance ends at 0,
    // while the card itself goes to -80 without a refusal.
    const Case cases[] = {
        {"store value turns deductions round",
         "Shape7",
         "0",
         "1",
         "10",
         {4, 5},
         "100",
         "",
         {},
         true,
         "15",
         "115",
         ""},
        {"deduct points", "Shape9", "0", "1", "10", {4, 5}, "100", "", {}, true, "-15", "85", ""},
        {"deduct too many, refused",
         "Shape9",
         "0",
         "1",
         "10",
         {4, 4},
         "15",
         "",
         {shortBill},
         false,
         "",
         "15",
         ""},
        {"deduct too many, warned",
         "Shape9",
         "0",
         "2",
         "10",
         {4, 4},
         "15",
         "",
         {shortBill},
         true,
         "-20",
         "-5",
         ""},
        {"deduct too many, not checked",
         "Shape9",
         "0",
         "0",
         "10",
         {4, 4},
         "15",
         "",
         {},
         true,
         "-20",
         "-5",
         ""},
        {"per goods, the lines of a points goods summed",
         "Shape9",
         "1",
         "1",
         "40",
         {4, 4},
         "0",
         "60",
         {shortLine},
         false,
         "",
         "0",
         "60"},
        {"per goods, enough",
         "Shape9",
         "1",
         "1",
         "40",
         {4, 4},
         "0",
         "80",
         {},
         true,
         "-80",
         "-80",
         "0"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Clearing seqno along with the bills makes every case start at A00001, which the expected
        // steps rely on.
        for (const char* t : {"outp", "opitem", "opitems", "goodpoint", "seqno"})
            store->conn->exec(std::string("DELETE FROM ") + t);
        store->conn->exec("UPDATE vipcnast SET pointqty = ?", {dec(k.card)});
        store->conn->exec("UPDATE goods SET pointqty = ? WHERE goodno = 'P1'", {dec(k.p1Points)});
        // No row is inserted for a blank entry, so the case starts without a points goods balance.
        if (*k.goods)
            store->conn->exec("INSERT INTO goodpoint (vipno, goodno, pointqty) VALUES "
                              "('V1', 'PG', ?)",
                              {dec(k.goods)});
        set(marks::point_balance_by, k.perGoods);
        set(marks::point_short_check, k.check);
        openCounter();
        ringUp({k.tiles});
        forget();
        steps.clear();
        press(k.key);
        EXPECT_EQ(shown(), k.said);
        EXPECT_EQ(!rows("SELECT tradeno FROM outp").empty(), k.stored);
        if (k.stored) {
            EXPECT_EQ(stored("SELECT CAST(CAST(addpoint AS INTEGER) AS TEXT) FROM outp"),
                      k.billPoints);
            // These keys end in dispret2 where savebtn() ends in dispret. The steps are compared
            // just for balances kept per card.
            if (*k.perGoods == '0') {
                EXPECT_EQ(steps, (std::vector<QString>{"receipt A00001", "dispret2 A00001"}));
            }
        } else {
            EXPECT_EQ(form->lines().rowCount(), int(k.tiles.size())) << "the sale stays";
        }
        EXPECT_EQ(stored("SELECT CAST(CAST(pointqty AS INTEGER) AS TEXT) FROM vipcnast WHERE "
                         "vipno = 'V1'"),
                  k.cardAfter);
        EXPECT_EQ(stored("SELECT CAST(CAST(pointqty AS INTEGER) AS TEXT) FROM goodpoint"),
                  k.goodsAfter);
        // The counter is closed so that the next case opens one under its own settings.
        form.reset();
    }
}

TEST_P(Save, PointsOnlyKeysRefuseOrHandOver)
{
    openCounter();
    int checkouts = 0;
    // Counts clicks on the checkout key itself, which shows that the points key hands the sale
    // over by pressing it rather than by saving on its own.
    QObject::connect(key("Shape6"), &QAbstractButton::clicked, [&] { ++checkouts; });
    press("Shape7");
    EXPECT_EQ(shown(), std::vector<QString>{boxText(counter::msg::cardNotEntered)});
    forget();
    // The card is now present but there are no lines. The first press had neither, so the card is
    // asked for before the lines.
    ringUp({}, "V1");
    press("Shape9");
    EXPECT_EQ(shown(), std::vector<QString>{boxText(counter::msg::noSaleLines)});
    forget();
    ringUp({4, 1}); // a priced line: the checkout takes over
    // The checkout's payment dialog is cancelled, so nothing is saved.
    QTimer::singleShot(0, [] {
        if (auto* pay = qobject_cast<counter::Payform*>(QApplication::activeModalWidget()))
            QTest::mouseClick(pay->area(1), Qt::LeftButton);
    });
    press("Shape7");
    EXPECT_EQ(checkouts, 1);
    EXPECT_TRUE(shown().empty());
    EXPECT_TRUE(rows("SELECT tradeno FROM outp").empty());
    // Cloud points with the link down refuse both keys.
    set(marks::cloud_point_wizard, "1");
    form.reset();
    openCounter();
    // A sale of points goods alone would not go to the checkout, so the refusal seen here comes
    // from the link. The first key leaves the sale in place, and the second meets the same line.
    ringUp({4});
    forget();
    press("Shape7");
    press("Shape9");
    EXPECT_EQ(shown(), (std::vector<QString>{boxText(counter::msg::cloudStoreValueFailed),
                                             boxText(counter::msg::cloudDeductFailed)}));
    EXPECT_TRUE(rows("SELECT tradeno FROM outp").empty());
}

TEST_P(Save, ASaleOfPointsGoodsIssuesACardPerLine)
{
    set(marks::point_balance_by, "1");
    set(marks::point_counter_wizard, "1");
    set(marks::sale_creates_card, "1");
    // The validity runs from the day of sale: 2024-05-20 plus 30 days is 2024-06-19. P2 has no
    // days set, so its card ends on the day it is issued.
    store->conn->exec("UPDATE goods SET effdays = 30 WHERE goodno = 'P1'");
    openCounter();
    ringUp({4, 1, 5}); // two points goods lines and one without a points goods code
    ASSERT_TRUE(form->savebtn());
    // Numbers are the date followed by a five-digit count. The G1 line uses up 00002 without
    // getting a card, which is why the two cards below are 00001 and 00003.
    EXPECT_EQ(rows("SELECT seqno FROM gseqno"), std::vector<std::string>{"2024052000003"})
        << "a number for every line";
    EXPECT_EQ(rows("SELECT vipno || ' ' || ctmno || ' ' || salesno || ' ' || issueday || ' ' || "
                   "eatvdate FROM vipcnast WHERE vipno <> 'V1' ORDER BY vipno"),
              (std::vector<std::string>{"2024052000001 C1 U01 2024-05-20 2024-06-19",
                                        "2024052000003 C1 U01 2024-05-20 2024-05-20"}));
    EXPECT_EQ(rows("SELECT vipno || '/' || goodno || '=' || CAST(CAST(pointqty AS INTEGER) AS "
                   "TEXT) FROM goodpoint ORDER BY vipno"),
              (std::vector<std::string>{"2024052000001/PG=10", "2024052000003/PG=-5"}));
    // The bill's points are 10 + 3 - 5 = 8, so 100 becomes 108. The goods balances went to the new
    // cards.
    EXPECT_EQ(stored("SELECT CAST(CAST(pointqty AS INTEGER) AS TEXT) FROM vipcnast WHERE vipno = "
                     "'V1'"),
              "108")
        << "the sale's own card gets the bill's points, no goods points";
}

TEST_P(Save, CourseClassCheckOfADeductingSale)
{
    struct Case {
        const char* check;
        bool stored;
    };
    // Setting 1 tells the user and stores the sale, 2 tells the user and stops it, and 0 does not
    // ask at all.
    const Case cases[] = {{"1", true}, {"2", false}, {"0", true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.check);
        for (const char* t : {"outp", "opitem", "opitems", "seqno"})
            store->conn->exec(std::string("DELETE FROM ") + t);
        set(marks::course_class_check, k.check);
        openCounter();
        ringUp({5}); // P2 deducts points; the member has no stored course class
        forget();
        EXPECT_EQ(form->savebtn(), k.stored);
        const std::vector<QString> said =
            *k.check == '0' ? std::vector<QString>{}
                            : std::vector<QString>{
                                  boxText(*k.check == '1' ? counter::msg::courseClassMissingSale
                                                          : counter::msg::courseClassMissingStop)};
        EXPECT_EQ(shown(), said);
        EXPECT_EQ(rows("SELECT tradeno FROM outp").size(), k.stored ? 1u : 0u);
        form.reset();
    }
    // With a course class stored for the member, no question.
    store->conn->exec("UPDATE goods SET ckindno = 'YOGA' WHERE goodno = 'P2'");
    set(marks::course_class_check, "2");
    // The strictest setting is used here, so a sale that goes through in silence shows that the
    // class given to P2's goods row satisfied the check.
    openCounter();
    ringUp({5});
    forget();
    EXPECT_TRUE(form->savebtn());
    EXPECT_TRUE(shown().empty());
}

TEST_P(Save, TypedBillNumbersAreCheckedBeforeAnythingIsWritten)
{
    set(marks::sale_no_mode, "1");
    store->conn->exec("INSERT INTO outp (tradeno) VALUES ('X1')");
    openCounter();
    auto* number = form->findChild<QLineEdit*>(QStringLiteral("Fgetkey1"));
    // A blank number and one that already exists are refused with different messages. X1 was
    // inserted above without any lines, so the count of opitem stays at 0 for as long as nothing
    // is saved.
    const std::pair<const char*, const core::Message*> refused[] = {
        {"", &counter::msg::typedNumberBlank}, {"X1", &counter::msg::typedNumberStored}};
    for (const auto& [typed, message] : refused) {
        ringUp({1});
        number->setText(QString::fromLatin1(typed));
        forget();
        EXPECT_FALSE(form->savebtn());
        EXPECT_EQ(shown(), std::vector<QString>{boxText(*message)});
        EXPECT_EQ(rows("SELECT count(*) FROM opitem"), std::vector<std::string>{"0"});
        // Every goods starts at a quantity of 50, so any other value would mean that stock moved
        // for a refused bill.
        EXPECT_EQ(rows("SELECT count(*) FROM goods WHERE quantity <> 50"),
                  std::vector<std::string>{"0"});
    }
    number->setText(QStringLiteral("X2"));
    EXPECT_TRUE(form->savebtn());
    EXPECT_EQ(rows("SELECT tradeno FROM outp ORDER BY tradeno"),
              (std::vector<std::string>{"X1", "X2"}));
    // Typed numbers leave the automatic count alone; no row is made for it.
    EXPECT_TRUE(rows("SELECT outseqno FROM seqno").empty());
}

TEST_P(Save, EInvoiceAmountsOfATwoPartBillWithABuyerNumber)
{
    set(marks::einvoice_wizard, "1");
    set(marks::einvoice_format, "1");
    set(marks::tax_type, "1"); // two-part
    // A price of 105 that includes 5% tax splits into 100 net and 5 tax without rounding. Two
    // units then give the 200 and 10 expected on the bill.
    store->conn->exec("UPDATE goods SET listprice = 105 WHERE goodno = 'G2'");
    openCounter();
    ringUp({2, 2});
    form->header().setValue("idno", std::string("12345678"));
    ASSERT_TRUE(form->savebtn());
    EXPECT_EQ(rows("SELECT CAST(CAST(tax2price AS INTEGER) AS TEXT) FROM opitem"),
              (std::vector<std::string>{"100", "100"}));
    EXPECT_EQ(stored("SELECT CAST(CAST(saleamo AS INTEGER) AS TEXT) || '/' || "
                     "CAST(CAST(tax3 AS INTEGER) AS TEXT) || '/' || CAST(CAST(tax AS INTEGER) AS "
                     "TEXT) || '/' || CAST(CAST(taxmark AS INTEGER) AS TEXT) FROM outp"),
              "200/10/0/2");
}

TEST_P(Save, TheInstalmentPlanIsWrittenByTheSavesTransaction)
{
    set(marks::installment_wizard, "1");
    set(marks::counter_installment_input, "1");
    planDialog(true);
    openCounter();
    ringUp({1, 2});
    // This amount is what the instalment entry is opened with, and not the total of the sale.
    form->header().setValue("othpay1", Decimal(1200));
    ASSERT_TRUE(form->savebtn());
    ASSERT_EQ(planForm->calls.size(), 1);
    // The entry receives the customer, the goods and the amount. The sale has two goods, and the
    // first line's number is the one passed.
    EXPECT_EQ(planForm->calls[0],
              (QVariantList{QStringLiteral("C1"), QStringLiteral("G1"), QStringLiteral("1200")}));
    // The plan under the first plan number the entry took, with the sale's goods.
    EXPECT_EQ(rows("SELECT tradeno || goodno FROM instpay"), std::vector<std::string>{"000001G1"});
    // The plan has two periods. Settling the first at once marks month 01 as paid and leaves 02
    // open.
    EXPECT_EQ(rows("SELECT month || '/' || CAST(paymark AS TEXT) FROM instpitem ORDER BY month"),
              (std::vector<std::string>{"01/1", "02/0"}));
    framework::unregisterForm(QStringLiteral("outinstpay"));
}

// The instalment entry gets the sale's goods as the goods table holds it, a blank head
// and all (the goods scanned by its barcode), and the plan stores it so.
TEST_P(Save, TheInstalmentPlanKeepsAGoodsNumberWithABlankHead)
{
    // The blank is part of the key. If any step between the scan and the plan trimmed it, " 00005"
    // would become a number that the goods table does not hold.
    addGoods({.goodno = " 00005",
              .goodname = "划船機",
              .listprice = "1200",
              .kindno = "K1",
              .gbarcode = "4710005"});
    set(marks::installment_wizard, "1");
    set(marks::counter_installment_input, "1");
    planDialog();
    openCounter();
    // Key events are sent to the input box below, so the window has to be shown and active first.
    ASSERT_TRUE(showAndActivate(*form));
    press("Container1");
    typeInto(form->inputBox(), QStringLiteral("4710005"));
    QTest::keyClick(form->inputBox(), Qt::Key_Return);
    ASSERT_EQ(form->lines().rowCount(), 1);
    // No tiles: the scanned line stays as it is, and just the card, customer and shop are put on
    // the sale.
    ringUp({});
    form->header().setValue("othpay1", Decimal(1200));
    ASSERT_TRUE(form->savebtn());
    ASSERT_EQ(planForm->calls.size(), 1);
    EXPECT_EQ(planForm->calls[0].value(1).toString(), QStringLiteral(" 00005"));
    // The join finds the goods only if the plan stored the number exactly as it stands in the
    // goods table, blank included.
    EXPECT_EQ(rows("SELECT g.goodname FROM instpay i JOIN goods g ON g.goodno = i.goodno"),
              std::vector<std::string>{"划船機"});
    // This goods was added after SetUp gave the others their 50, so one unit sold leaves -1.
    EXPECT_EQ(stored("SELECT CAST(CAST(quantity AS INTEGER) AS TEXT) FROM goods WHERE goodno = "
                     "' 00005'"),
              "-1");
    framework::unregisterForm(QStringLiteral("outinstpay"));
}

// Runs each TEST_P of this fixture on both engines. It does not cover derived fixtures, which need
// a line of their own.
MEMBERPOS_BOTH_ENGINES(Save);

// Where a sale's points go, by cloud points, the link and balances per card or per points
// goods, against a central server of its own. The card has 5 points queued from a sale
// made offline; the sale earns 10.
class SavePoints : public Save {
protected:
    void SetUp() override
    {
        MEMBERPOS_REQUIRE_ODBC();
        Save::SetUp();
        if (IsSkipped())
            return;
        // The key file is placed in the test's own work directory. The variable holds for the
        // whole process, so TearDown has to unset it or later tests would inherit the path.
        qputenv("MEMBERPOS_KEY_FILE", store->work.file("key/install.key").toUtf8());
        server = std::make_unique<CloudServer>();
        server->createTables({"mp_ctmdata", sync::kAppliedKeyTable});
        database::ensureSysTables(*store->conn);
    }
    void TearDown() override
    {
        // The form is closed first, while the server it may be linked to is still there. The
        // global connection and the link defaults outlive a test, so they are reset by hand.
        form.reset();
        server.reset();
        auto& g = core::globals();
        g._xcloudpointconnid.reset();
        core::resetLinkDefaults();
        qunsetenv("MEMBERPOS_KEY_FILE");
        Save::TearDown();
    }
    // The central server's postings as text, "V1/PG=10" for points of a goods and "V1/=15" for
    // points of the card. coalesce is needed because joining a null goods number would turn the
    // whole text into null.
    QStringList ledger()
    {
        return server->column(
            QStringLiteral("SELECT vipno || '/' || coalesce(goodno, '') || '=' || "
                           "CAST(CAST(pointqty AS integer) AS text) FROM mp_ctmdata ORDER BY 1"));
    }
    std::unique_ptr<CloudServer> server;
};

TEST_P(SavePoints, EachSettingPostsToItsBalances)
{
    struct Case {
        const char* name;
        const char* cloud;
        bool up;
        const char* perGoods;
        const char *addpoint, *paddpoint; // stored on the bill
        const char* card;                 // vipcnast V1
        std::vector<std::string> goodpoint;
        const char* queued; // ctmpoint V1
        std::size_t outbox; // rows left unsent
        QStringList ledger;
    };
    // Per card with the link up, the bill takes the queued 5 along: it posts 10 + 5 = 15, records
    // the 5 as paddpoint and empties the queue. With the link down its 10 join the queue, 5 + 10 =
    // 15, and the bill shows 0. Per points goods the queue is left alone: the 10 go to PG on the
    // server, or wait as one outbox row. The local card changes just when cloud points are off.
    const Case cases[] = {
        {"local, per card", "0", false, "0", "10", "0", "110", {}, "5", 0, {}},
        {"local, per points goods", "0", false, "1", "10", "0", "110", {"PG=10"}, "5", 0, {}},
        {"cloud up, per card", "1", true, "0", "15", "5", "100", {}, "0", 0, {"V1/=15"}},
        {"cloud up, per points goods", "1", true, "1", "10", "0", "100", {}, "5", 0, {"V1/PG=10"}},
        {"cloud down, per card", "1", false, "0", "0", "0", "100", {}, "15", 0, {}},
        {"cloud down, per points goods", "1", false, "1", "10", "0", "100", {}, "5", 1, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        for (const char* sql : {"DELETE FROM outp", "DELETE FROM opitem", "DELETE FROM opitems",
                                "DELETE FROM goodpoint", "DELETE FROM ctmpoint",
                                "DELETE FROM cloudoutbox", "UPDATE vipcnast SET pointqty = 100"})
            store->conn->exec(sql);
        store->conn->exec("INSERT INTO ctmpoint (vipno, paddpoint) VALUES ('V1', 5)");
        server->exec(QStringLiteral("DELETE FROM mp_ctmdata"));
        server->writeInstallation(store->work.path(), k.up ? QString() : QStringLiteral("1"));
        // The case's own setting is written after this call, or the two local cases would run with
        // cloud points on.
        server->pointBlock(core::links::cloudpointconn); // switches cloud points on
        set(marks::cloud_point_wizard, k.cloud);
        set(marks::point_balance_by, k.perGoods);
        openCounter();
        // The server alone does not connect the counter: the link has to be up and cloud points
        // on. Checked first so that wrong figures below are not due to a wrong start.
        ASSERT_EQ(form->pconnectpmk(), k.up && *k.cloud == '1');
        forget();
        ringUp({4});
        ASSERT_TRUE(form->savebtn());
        EXPECT_EQ(stored("SELECT CAST(CAST(addpoint AS INTEGER) AS TEXT) FROM outp"), k.addpoint);
        EXPECT_EQ(stored("SELECT CAST(CAST(paddpoint AS INTEGER) AS TEXT) FROM outp"), k.paddpoint);
        EXPECT_EQ(stored("SELECT CAST(CAST(pointqty AS INTEGER) AS TEXT) FROM vipcnast WHERE "
                         "vipno = 'V1'"),
                  k.card);
        EXPECT_EQ(rows("SELECT goodno || '=' || CAST(CAST(pointqty AS INTEGER) AS TEXT) FROM "
                       "goodpoint"),
                  k.goodpoint);
        EXPECT_EQ(stored("SELECT CAST(CAST(paddpoint AS INTEGER) AS TEXT) FROM ctmpoint"),
                  k.queued);
        EXPECT_EQ(sync::pendingRows(*store->conn).size(), k.outbox);
        EXPECT_EQ(ledger(), k.ledger);
        form.reset();
    }
}

TEST_P(SavePoints, ACloudFailureAfterTheCommitKeepsTheChangeAndTheNextSaleStarts)
{
    set(marks::cloud_point_wizard, "1");
    server->writeInstallation(store->work.path());
    server->pointBlock(core::links::cloudpointconn);
    openCounter();
    ASSERT_TRUE(form->pconnectpmk());
    // The table is taken away after the counter has connected, so the link still counts as up and
    // the failure comes when the points are posted.
    server->exec(QStringLiteral("ALTER TABLE mp_ctmdata RENAME TO mp_ctmdata_away"));
    ringUp({4});
    ASSERT_TRUE(form->savebtn());
    EXPECT_EQ(steps, (std::vector<QString>{"receipt A00001", "dispret A00001 next A00002"}));
    ASSERT_EQ(sync::pendingRows(*store->conn).size(), 1u) << "kept for the next send";
    server->exec(QStringLiteral("ALTER TABLE mp_ctmdata_away RENAME TO mp_ctmdata"));
    // The second sale finds the table back and sends its own 10 points together with the 10 kept
    // from the first, which makes the 20 below and empties the outbox.
    ringUp({4});
    ASSERT_TRUE(form->savebtn());
    EXPECT_TRUE(sync::pendingRows(*store->conn).empty());
    EXPECT_EQ(ledger(), QStringList{"V1/=20"}) << "both bills";
}

TEST_P(SavePoints, TheRewardNoticeCountsTheCardsEarlierDeductions)
{
    server->createTables({"st_outp", "st_adpoint"});
    // Deducted before: 60 by a bill up to the sale's day, 30 by a point change; a bill
    // after the day and one that adds points do not count.
    server->exec(
        QStringLiteral("INSERT INTO st_outp (tradeno, cardno, tradedate, addpoint) VALUES "
                       "('OLD1', 'V1', '20240501', -60), ('OLD2', 'V1', '20240601', -500), "
                       "('OLD3', 'V1', '20240502', 40), ('OLD4', 'V2', '20240502', -500)"));
    server->exec(QStringLiteral("INSERT INTO st_adpoint (tradeno, cardno, tradedate, usepoint) "
                                "VALUES ('N1', 'V1', '20240510', -30)"));
    set(marks::cloud_deduct_remind, "1");
    set(marks::cloud_deduct_remind_mode, "0");
    server->writeInstallation(store->work.path());
    server->pointBlock(core::links::cloudpointconn);
    struct Case {
        const char* threshold;
        std::vector<QString> said;
    };
    // The point change's deduction is stored negative and lowers the figure: 60 - 30 = 30,
    // and this bill's 20 reach 50.
    const Case cases[] = {
        {"50", {boxText(counter::msg::rewardDue).arg("50")}}, {"60", {}}, {"0", {}}};
    // The bills saved by earlier rounds do not enter the figure. If the 20 from the first round
    // counted, the second would reach 70 and show a notice at the threshold of 60.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.threshold);
        set(marks::cloud_deduct_threshold, k.threshold);
        openCounter();
        ASSERT_TRUE(form->pconnectpmk());
        // Two P1 at 10 points each are the 20 that the key deducts.
        ringUp({4, 4});
        forget();
        press("Shape9");
        EXPECT_EQ(shown(), k.said);
        form.reset();
    }
    // The notice does not decide anything: all three bills were stored, with it or without.
    EXPECT_EQ(rows("SELECT count(*) FROM outp"), std::vector<std::string>{"3"});
}

MEMBERPOS_BOTH_ENGINES(SavePoints);

TEST(SaveRules, DiscountLinesSpreadOverTheGoodsLinesBeforeThem)
{
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>>
            lines; // price, quantity; "D..." a discount
        std::vector<const char*> shares;
    };
    // A discount is shared among the goods lines above it, and the last of them takes what
    // rounding leaves: 100 over three is 33, 33, 34. With two discounts, the first puts 10 on the
    // 100. The second then shares 30 over 90 and 2 x 50 = 100: 30 x 90 / 190 rounds to 14 and the
    // rest is 16, which gives 24 and 16 in all. A discount with no goods above it is shared with
    // nobody.
    const Case cases[] = {
        {"three lines of 100, one discount",
         {{"100", "1"}, {"100", "1"}, {"100", "1"}, {"D-100", "1"}},
         {"33", "33", "34", "0"}},
        {"a discount before every goods line", {{"D-50", "1"}, {"100", "1"}}, {"0", "0"}},
        {"two discounts, the second on the net amounts",
         {{"100", "1"}, {"D-10", "1"}, {"50", "2"}, {"D-30", "1"}},
         {"24", "0", "16", "0"}},
        {"a discount's quantity is not applied", {{"100", "1"}, {"D-10", "3"}}, {"10", "0"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<sale::SpreadLine> lines;
        for (const auto& [price, qty] : k.lines) {
            // The leading D is only a mark of this table; it is skipped before parsing, so "D-100"
            // becomes a discount line of -100.
            const bool discount = price[0] == 'D';
            lines.push_back({discount, dec(discount ? price + 1 : price), dec(qty), {}});
        }
        sale::spreadDiscounts(lines, 0);
        std::vector<std::string> got, want;
        for (const auto& l : lines)
            got.push_back(l.disprice.toString(0));
        for (const char* s : k.shares)
            want.emplace_back(s);
        EXPECT_EQ(got, want);
    }
}

TEST(SaveRules, RewardNoticeByThresholdAndMode)
{
    struct Case {
        const char* before;
        const char* deducted;
        bool multiples;
        const char* shown; // "" none
    };
    // The threshold is 100. Without multiples the notice comes when the sum first reaches it: 90 +
    // 20 = 110 shows, while 100 + 20 does not, as 100 was reached before. With multiples each
    // further hundred counts: 150 + 50 = 200 shows. A start of 50 shows nothing in that mode, even
    // when the sum is 100 or 250, whereas a start of 0 does show 150.
    const Case cases[] = {
        {"90", "20", false, "110"}, {"100", "20", false, ""}, {"150", "60", true, "210"},
        {"150", "50", true, "200"}, {"50", "50", true, ""},   {"50", "200", true, ""},
        {"0", "150", true, "150"},  {"-10", "100", true, ""},
    };
    for (const Case& k : cases) {
        const auto r =
            sale::rewardNotice(dec(k.before), dec(k.deducted), Decimal(100), k.multiples);
        // No notice is an empty result, which is compared as "" so that one column of the table
        // can hold both outcomes.
        EXPECT_EQ(r ? r->toString(0) : std::string(), k.shown) << k.before << "/" << k.deducted;
    }
    EXPECT_FALSE(sale::rewardNotice(Decimal(90), Decimal(20), Decimal(), false))
        << "a threshold of 0 shows nothing";
}

} // namespace
} // namespace memberpos::test
