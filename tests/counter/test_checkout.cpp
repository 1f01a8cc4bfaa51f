// The checkout through its tile on both storage engines: the refusals before the payment
// dialog, a cancelled payment, the invoice numbers each layout takes inside the save (and
// none when the save is refused), the roll checks, the printer probe against a printer at
// the far end of a pty pair, and the drawer kicked only after the commi
#include "counter/errorhint.h"
#include "counter/member_messages.h"
#include "counter/messages.h"
#include "counter/payform.h"
#include "counter/settings_positions.h"
#include "counter_fixture.h"
#include "framework/screenshots.h"
#include "input/touchwidgets.h"
#include "invoice/settings_positions.h"
#include "ledger/messages.h"
#include "ledger/settings_positions.h"
#include "platform/db/locks.h"
#include "platform/device/kvmscom.h"
#include "platform/device/rawprinter.h"
#include "sale/checkout_messages.h"
#include "sale/checkout_rules.h"
#include "sale/messages.h"
#include "sale/settings_positions.h"
#include "support/cloud_server.h"
#include "support/payform_driver.h"
#include "support/ptypair.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

#include <deque>

namespace memberpos::test {
namespace {

using text::Decimal;

// The printer output recorded, with the bills stored at the moment of each send.
class RecordingPrinter : public device::RawPrinter {
public:
    // The callback runs inside send(), so billsStored is the count at that moment and not at the
    // end of the test. That is how a test can tell a kick before the commit from one after it.
    explicit RecordingPrinter(std::function<long long()> bills) : bills_(std::move(bills)) {}
    bool send(const QString& printer, const QByteArray& bytes, const QString&) override
    {
        sends.push_back({printer, bytes, bills_()});
        return true;
    }
    struct Sent {
        QString printer;
        QByteArray bytes;
        long long billsStored;
    };
    std::vector<Sent> sends;

private:
    std::function<long long()> bills_;
};

// A test sets its marks and its invoice roll, opens the counter with openCounter(), puts lines on
// the sale with ringUp() and touches the checkout tile with checkoutTile(). The modal driver
// answers the dialogs that open meanwhile, so the outcome can be read straight afterwards from
// shown(), the tables and the driver's counts.
class Checkout : public CounterTest {
protected:
    void SetUp() override
    {
        CounterTest::SetUp();
        if (IsSkipped())
            return;
        counter::registerCounterForms();
        baseSettings();
        addGoods({.goodno = "G1", .goodname = "可樂", .listprice = "100"});
        addGoods({.goodno = "P3", .goodname = "扣 點", .pointtype = 3, .pointqty = "40"});
        addGoods({.goodno = "P2", .goodname = "加點", .pointtype = 2, .pointqty = "5"});
        // Both points goods share the goods number PG, under which the card's points by goods are
        // kept. The card V1 therefore has two balances: 30 on the card itself and 60 for PG.
        store->conn->exec("UPDATE goods SET pgoodno = 'PG' WHERE goodno IN ('P2', 'P3')");
        // The order of the codes decides the tiles: 1 is G1 at 100, 2 is P3, which deducts 40
        // points, and 3 is P2, which adds 5.
        addPage("P", "1", "頁", {"G1", "P3", "P2"});
        store->conn->exec("INSERT INTO vipcnast (vipno, ctmno, pointqty) VALUES ('V1', 'C1', 30)");
        store->conn->exec(
            "INSERT INTO goodpoint (vipno, goodno, pointqty) VALUES ('V1', 'PG', 60)");
    }
    // The plain starting point: bill numbers with prefix A, invoices off, no invoice printer.
    // Tests switch on what they need afterwards, and loops over cases call it again to undo the
    // case before.
    void baseSettings()
    {
        set(marks::sale_no_mode, "0");
        set(marks::sale_no_prefix, "A");
        set(marks::amount_decimals, "0");
        set(marks::qty_decimals, "0");
        set(marks::invoice_wizard, "0");
        set(marks::inv2_printer_on, "0");
        set(marks::inv3_printer_on, "0");
        set(marks::invoice_serial, "R1");
        set(marks::tax_type, "0");
    }
    void TearDown() override
    {
        driver.reset();
        // The tests register a printer that lives on their own stack, so the global pointer is
        // cleared here before the next test can use it.
        device::setRawPrinter(nullptr);
        CounterTest::TearDown();
    }
    // One roll R1, the serial named in baseSettings(), valid from ROC 11303 to `months`. Both
    // tracks run from 1 to 50, and the current number is the last one taken: 00000000 makes
    // 00000001 the next, 00000050 means used up. With the clock at 2024-05-20 (11305), a `months`
    // of 11304 puts the roll out of its period.
    void addRoll(const char* rphead3 = "AB", const char* rphead2 = "CD", int rfixmark = 0,
                 const char* nowcount3 = "00000000", const char* nowcount2 = "00000000",
                 const char* months = "11305")
    {
        store->conn->exec(
            "INSERT INTO recpseq (tradeno, titleno, brecpmoth, erecpmoth, rphead3, rphead2, "
            "init3, init2, final3, final2, nowcount3, nowcount2, rfixmark, clsmark) VALUES "
            "('R1', 'T1', ?, ?, ?, ?, '00000001', '00000001', '00000050', '00000050', ?, ?, ?, 0)",
            {std::string("11303"), std::string(months), std::string(rphead3), std::string(rphead2),
             std::string(nowcount3), std::string(nowcount2), std::int64_t(rfixmark)});
    }
    counter::Output4& openCounter()
    {
        open();
        // Hooks have to be set by a test after this call, since they are emptied here.
        form->saveHooks = {};
        // A new driver starts its dialog counts at 0, so a test that opens the counter several
        // times can check the counts per opening.
        driver = std::make_unique<ModalDriver>();
        forget();
        return *form;
    }
    // Touching one tile repeatedly makes separate lines, so `lines` is also the number of rows.
    // The card is written straight into the header, which bypasses the card look-up and its
    // messages; an empty `vipno` leaves the sale without a card.
    void ringUp(int lines, int tile = 1, const char* vipno = "V1")
    {
        for (int i = 0; i < lines; ++i)
            touchTile(tile);
        form->header().setValue("vipno", std::string(vipno));
        form->header().setValue("ctmno", std::string("C1"));
    }
    // The answers are used up one per payment dialog: with CloseOnly and then Cancel, the dialog
    // opens twice.
    void checkoutTile(std::deque<Pay> pays = {Pay::ExactCash})
    {
        driver->pays = std::move(pays);
        press("Shape6");
    }
    std::vector<std::string> rows(const std::string& sql) { return store->column(sql); }
    long long count(const char* table)
    {
        return db::asDecimal(*store->conn->scalar(std::string("SELECT count(*) FROM ") + table))
            .toInt();
    }
    // One text per roll: current three-part number, current two-part number, closed mark.
    // "00000003/00000000/0" is a roll with three numbers taken from the three-part track that is
    // still open.
    std::vector<std::string> roll()
    {
        return rows("SELECT nowcount3 || '/' || nowcount2 || '/' || CAST(clsmark AS TEXT) FROM "
                    "recpseq");
    }

    std::unique_ptr<ModalDriver> driver;
};

// Every refusal before the payment dialog: its message, no dialog, nothing stored.
TEST_P(Checkout, TheChecksRefuseBeforeThePaymentDialog)
{
    struct Case {
        const char* name;
        // Runs after the counter is open, so it can work on the open sale as well as on the
        // settings.
        std::function<void()> arrange;
        const core::Message& message;
        bool dialogOpens; // a warning lets the checkout go on
    };
    const std::vector<Case> cases = {
        {"no card", [this] { ringUp(1, 1, ""); }, counter::msg::cardNotEntered, false},
        {"no operator",
         [this] {
             // The operator is removed from the box as well as from the header, so neither place
             // can supply one.
             ringUp(1);
             form->findChild<QLineEdit*>(QStringLiteral("Getkey9"))->clear();
             form->header().setValue("salesno", std::string());
         },
         sale::msg::operatorNotEntered, false},
        {"no bonus kind", [this] { ringUp(1); }, sale::msg::bonusKindNotEntered, false},
        {"shares not the amount",
         [this] {
             // A bonus kind is given here so that the check before this one passes, and the shares
             // of 99 are then compared with a line priced at 100.
             ringUp(1);
             form->header().setValue("bonkind", std::string("K"));
             form->shares().append();
             form->shares().setValue("salesno", std::string("U01"));
             form->shares().setValue("comm", Decimal(99));
         },
         sale::msg::sharesNotAmount, false},
        {"per card short, refuse", [this] { ringUp(1, 2); }, sale::msg::pointsShortSale, false},
        {"per card short, warn",
         [this] {
             set(marks::point_short_check, "2");
             // One P3 line deducts 40 points against 30 on the card. With the check at "2" this is
             // told but the payment dialog still opens; the cancelled payment is what keeps the
             // bill from being stored.
             ringUp(1, 2);
         },
         sale::msg::pointsShortSale, true},
        {"per goods summed",
         [this] {
             set(marks::point_balance_by, "1");
             ringUp(2, 2); // two lines of -40 against 60
         },
         sale::msg::pointsShortLine, false},
        {"cloud points down with points",
         [this] {
             set(marks::cloud_point_wizard, "1");
             // Tile 3 adds points, so this refusal concerns sales that give points too and not
             // just those that deduct them.
             ringUp(1, 3);
         },
         sale::msg::cloudPointsLinkDown, false},
        {"no lines", [this] { ringUp(0); }, counter::msg::noSaleLines, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Wipes what the previous case set, such as the warning mode or the balance by goods,
        // before the common settings are laid down again.
        resetSettingsStrings();
        baseSettings();
        set(marks::point_short_check, "1");
        set(marks::point_balance_by, "0");
        // The case's name decides whether the commission settings are on, so renaming a case can
        // change what it tests.
        if (std::string(c.name).find("operator") != std::string::npos ||
            std::string(c.name).find("bonus") != std::string::npos ||
            std::string(c.name).find("shares") != std::string::npos) {
            set(marks::commission_wizard, "1");
            set(marks::operator_required, "1");
        }
        openCounter();
        c.arrange();
        // Boxes that came up while the sale was being arranged are dropped, which leaves the first
        // box after this to the checkout.
        forget();
        checkoutTile({Pay::Cancel});
        const auto boxes = shown();
        ASSERT_FALSE(boxes.empty());
        // Messages with placeholders are compared up to their first '%', because the box shows
        // figures in their place. The first box alone is checked, since a warning lets the
        // checkout go on and may be followed by others.
        EXPECT_TRUE(boxes.front().startsWith(boxText(c.message).section(u'%', 0, 0)))
            << boxes.front().toStdString();
        EXPECT_EQ(driver->payforms, c.dialogOpens ? 1 : 0);
        EXPECT_EQ(count("outp"), 0);
        form.reset();
        driver.reset();
        store->conn->exec("DELETE FROM recpseq");
    }
}

// The walk-in card is a card like any other at the counter: the card look-up finds only a
// card that belongs to a member, so a card opened without one is refused, and once it is
// opened for a member kept for walk-in customers it is read and sold to; the sale to it
// ends with the change display.
TEST_P(Checkout, TheWalkInCardIsReadAndSoldToOnceItBelongsToAMember)
{
    set(marks::walkin_card_no, "WALK");
    db::Connection& c = *store->conn;
    // The blank member number is what makes the look-up refuse this card at first.
    c.exec("INSERT INTO vipcnast (vipno, ctmno, pointqty) VALUES ('WALK', '', 0)");
    openCounter();
    ASSERT_TRUE(showAndActivate(*form));
    QStringList displays;
    form->saveHooks.dispret = [&displays](const QString& tradeno, bool) { displays << tradeno; };
    // Reads the card as a cashier does, by mode key, typing and Return. This needs the window
    // active, hence the activation above.
    const auto readCard = [this] {
        press("sr1");
        typeInto(form->inputBox(), QStringLiteral("WALK"));
        QTest::keyClick(form->inputBox(), Qt::Key_Return);
    };

    readCard();
    EXPECT_EQ(shown(), std::vector<QString>{boxText(counter::msg::noSuchCard)});
    EXPECT_EQ(head("vipno"), "");
    // The tile is touched directly because ringUp() would write a card into the header and hide
    // the refusal under test.
    touchTile(1);
    forget();
    checkoutTile();
    EXPECT_EQ(shown(), std::vector<QString>{boxText(counter::msg::cardNotEntered)});
    EXPECT_EQ(count("outp"), 0);

    c.exec("INSERT INTO ctm (ctmno, ctmname) VALUES ('WALKIN', '散客')");
    c.exec("UPDATE vipcnast SET ctmno = 'WALKIN' WHERE vipno = 'WALK'");
    forget();
    readCard();
    EXPECT_EQ(shown(), std::vector<QString>{});
    EXPECT_EQ(head("vipno"), "WALK");
    EXPECT_EQ(box("Getkey4"), QStringLiteral("散客"));
    // The line touched before the refused checkout is still on the sale, so nothing is rung up
    // again. The bill gets A00001, which shows that the refusal used up no number.
    checkoutTile();
    EXPECT_EQ(shown(), std::vector<QString>{});
    EXPECT_EQ(rows("SELECT tradeno || '|' || vipno || '|' || ctmno FROM outp"),
              std::vector<std::string>{"A00001|WALK|WALKIN"});
    EXPECT_EQ(displays, QStringList{QStringLiteral("A00001")});
}

TEST_P(Checkout, TheShortageMessagesNameTheFigures)
{
    set(marks::point_short_check, "1");
    openCounter();
    ringUp(2, 2); // -80 against 30
    checkoutTile();
    // By card, the lines are summed: 2 x 40 = 80 against the card's 30.
    EXPECT_EQ(shown(), std::vector<QString>{"本張合計需扣點:-80>剩餘點數:30"});
    forget();
    set(marks::point_balance_by, "1");
    // The same open sale is checked again, now by goods: 80 against the 60 kept for PG. The sum
    // passes the balance at the second line, yet the message names the first line of those goods.
    checkoutTile();
    EXPECT_EQ(shown(), std::vector<QString>{"項次:1 品名:扣點，剩餘點數不足"})
        << "the first line of the goods, the name without blanks";
    EXPECT_EQ(count("outp"), 0);
}

TEST_P(Checkout, ACancelledPaymentTakesNoNumberKicksNothingAndSavesNothing)
{
    RecordingPrinter printer([this] { return count("outp"); });
    device::setRawPrinter(&printer);
    set(marks::drawer_on, "1");
    set(marks::drawer_via_printer, "1");
    set(marks::receipt1_on, "1");
    set(marks::receipt1_printer, "/dev/null");
    set(marks::invoice_wizard, "1");
    set(marks::inv2_printer_on, "1");
    // The roll is usable and the drawer is on, so the cancelled payment is the one thing that can
    // hold back a number or a kick.
    addRoll();
    openCounter();
    ringUp(2);
    checkoutTile({Pay::CloseOnly, Pay::Cancel});
    EXPECT_EQ(driver->payforms, 2) << "a dialog closed otherwise opens again";
    EXPECT_EQ(count("outp"), 0);
    EXPECT_TRUE(printer.sends.empty());
    EXPECT_EQ(roll(), std::vector<std::string>{"00000000/00000000/0"});
    // The counter row may be missing or may be there with a blank number; both mean that no bill
    // number was drawn.
    EXPECT_TRUE(rows("SELECT outseqno FROM seqno").empty() ||
                rows("SELECT outseqno FROM seqno") == std::vector<std::string>{""});
}

// An instalment tender needs the instalment entry to store its plan: while that screen is
// not part of the program the checkout is refused with a message and nothing is stored;
// a sale without an instalment tender, or with the entry switched off, is stored.
TEST_P(Checkout, AnInstalmentTenderIsRefusedWhileTheInstalmentEntryIsMissing)
{
    // The expectations below hold while no form is registered under this name. Once one is, the
    // test stops here instead of failing with a misleading message.
    ASSERT_FALSE(framework::formExists(QStringLiteral("outinstpay")));
    struct Case {
        const char* name;
        const char* entryOn;
        int instalment;
        bool refused;
    };
    const Case cases[] = {
        {"instalment tender", "1", 100, true},
        {"no instalment tender", "1", 0, false},
        {"entry switched off", "0", 100, false},
    };
    set(marks::installment_wizard, "1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set(marks::counter_installment_input, c.entryOn);
        // Bills of earlier cases stay in the table, so the count is compared with the one before
        // this case.
        const long long before = count("outp");
        openCounter();
        ringUp(2);
        form->header().setValue("othpay1", Decimal(c.instalment));
        checkoutTile();
        // The refusal comes after the payment dialog, because the tender has to be known first; so
        // the dialog opens in the refused case as well.
        EXPECT_EQ(driver->payforms, 1);
        const auto said = shown();
        if (c.refused) {
            ASSERT_EQ(said.size(), 1u);
            EXPECT_EQ(said[0], boxText(sale::msg::instalmentEntryMissing));
            EXPECT_EQ(count("outp"), before);
            EXPECT_EQ(form->lines().rowCount(), 2) << "the sale stays open";
        } else {
            EXPECT_EQ(count("outp"), before + 1);
        }
        // The instalment plan table stays empty in the stored cases too: one has no instalment
        // tender, the other has the entry switched off.
        EXPECT_EQ(count("instpay"), 0);
    }
}

TEST_P(Checkout, TheDrawerOpensOnlyAfterTheCommit)
{
    RecordingPrinter printer([this] { return count("outp"); });
    device::setRawPrinter(&printer);
    set(marks::drawer_on, "1");
    set(marks::drawer_via_printer, "1");
    set(marks::receipt1_on, "1");
    set(marks::receipt1_printer, "/dev/null");
    set(marks::invoice_wizard, "1");
    set(marks::inv2_printer_on, "1");
    addRoll("AB", "CD", 0, "00000050", "00000050"); // used up: the roll check refuses
    openCounter();
    ringUp(1);
    checkoutTile();
    EXPECT_EQ(shown(), std::vector<QString>{boxText(sale::msg::rollUsedUp)});
    EXPECT_TRUE(printer.sends.empty()) << "a refused checkout opens no drawer";

    // Giving the roll its numbers back lets the same open sale pass on the second touch, so the
    // one kick recorded belongs to the stored bill.
    store->conn->exec("UPDATE recpseq SET nowcount3 = '00000000', nowcount2 = '00000000'");
    checkoutTile();
    ASSERT_EQ(printer.sends.size(), 1u);
    EXPECT_EQ(printer.sends[0].bytes, QByteArray("\x1b\x70\x30\x20\x32\xfa", 6));
    EXPECT_EQ(printer.sends[0].billsStored, 1) << "kicked after the commit";

    // The e-invoice printer's model '0' bytes.
    printer.sends.clear();
    set(marks::einvoice_wizard, "1");
    set(marks::einvoice_drawer, "1");
    set(marks::einvoice_printer, "/dev/null");
    set(marks::einvoice_printer_model, "0");
    // The counter is not opened again: the settings changed above take effect at the next checkout
    // of the same form.
    ringUp(1);
    checkoutTile();
    ASSERT_EQ(printer.sends.size(), 1u);
    // The length is given because the third byte is zero, and a QByteArray made from a plain
    // literal would end there.
    EXPECT_EQ(printer.sends[0].bytes, QByteArray("\x1b\x70\x00\x32\xfa", 5));
    // The second bill is already counted when the drawer is kicked, so this path waits for the
    // commit too.
    EXPECT_EQ(printer.sends[0].billsStored, 2);
}

// The numbers each layout takes, from which track, and how they go onto the bill.
TEST_P(Checkout, InvoiceNumbersByLayoutKindAndPages)
{
    // The roll row sets the two tracks apart by letters: AB is the three-part track, CD the
    // two-part one. In the standard layout, kind 1 takes from AB, and kind 2 from CD unless
    // rfixmark is 1. The e-invoice and roll layouts go by rfixmark: 0 takes CD, 1 takes AB.
    struct Case {
        const char* name;
        const char* layout; // "e", "std", "roll"
        const char* taxType;
        int rfixmark;
        int lines;
        const char* perPage;
        int zeroQty; // lines whose quantity is set to 0
        // recpno is the number of the last page, rem lists the numbers of the pages, with the
        // slash after them in the standard layout and before them in the others, and roll is the
        // row after the sale as roll() gives it.
        std::string recpno, rem, roll;
    };
    // Pages decide how many numbers are taken. In the standard layout, 17 lines at 8 a page need
    // 3, and 9 lines need 2, but with one of the nine at quantity 0 a single page is enough. The
    // roll holds 7 lines a page: 7 lines take 1 number, 14 take 2 and 15 take 3. Zero tax takes no
    // number in the standard and e-invoice layouts, while the roll layout takes them all the same.
    const std::vector<Case> cases = {
        {"std kind 1, 17 lines of 8", "std", "0", 0, 17, "8", 0, "AB00000003",
         "AB00000001/AB00000002/AB00000003/", "00000003/00000000/0"},
        {"std page size 0 reads 8, 9 lines", "std", "0", 0, 9, "0", 0, "AB00000002",
         "AB00000001/AB00000002/", "00000002/00000000/0"},
        {"std, only the lines the save keeps", "std", "0", 0, 9, "8", 1, "AB00000001",
         "AB00000001/", "00000001/00000000/0"},
        {"std kind 2 own tracks, 20 lines", "std", "1", 0, 20, "8", 0, "CD00000001", "",
         "00000000/00000001/0"},
        {"std kind 2 on the three-part track", "std", "1", 1, 9, "8", 0, "AB00000002",
         "AB00000001/AB00000002/", "00000002/00000000/0"},
        {"std zero tax", "std", "2", 0, 3, "8", 0, "", "", "00000000/00000000/0"},
        {"e-invoice kind 1 own tracks", "e", "0", 0, 3, "8", 0, "CD00000001", "/CD00000001",
         "00000000/00000001/0"},
        {"e-invoice kind 2 rfixmark 1", "e", "1", 1, 3, "8", 0, "AB00000001", "/AB00000001",
         "00000001/00000000/0"},
        {"e-invoice zero tax", "e", "2", 0, 3, "8", 0, "", "", "00000000/00000000/0"},
        {"roll 7 lines", "roll", "0", 0, 7, "8", 0, "CD00000001", "/CD00000001",
         "00000000/00000001/0"},
        {"roll 14 lines", "roll", "0", 1, 14, "8", 0, "AB00000002", "/AB00000001/AB00000002",
         "00000002/00000000/0"},
        {"roll 15 lines, zero tax too", "roll", "2", 1, 15, "8", 0, "AB00000003",
         "/AB00000001/AB00000002/AB00000003", "00000003/00000000/0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new roll per case starts both tracks at 00000000, so the expected numbers do not
        // depend on the order of the cases.
        store->conn->exec("DELETE FROM recpseq");
        addRoll("AB", "CD", c.rfixmark);
        set(marks::invoice_wizard, "1");
        set(marks::tax_type, c.taxType);
        set(marks::einvoice_wizard, std::string(c.layout) == "e" ? "1" : "0");
        set(marks::einvoice_format, std::string(c.layout) == "e" ? "1" : "0");
        set(marks::inv3_printer_on, std::string(c.layout) == "std" ? "1" : "0");
        set(marks::inv2_printer_on, std::string(c.layout) == "roll" ? "1" : "0");
        set(marks::inv_lines_per_page, c.perPage);
        const long long before = count("outp");
        openCounter();
        ringUp(c.lines);
        for (int i = 0; i < c.zeroQty; ++i) {
            // setValue() writes to the current row, so the row has to be chosen first. A default
            // Decimal is 0.
            form->lines().moveTo(i);
            form->lines().setValue("tradeqty", Decimal());
        }
        checkoutTile();
        // The text after << is evaluated when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(shown().empty()) << shown().front().toStdString();
        ASSERT_EQ(count("outp"), before + 1);
        // Bill numbers rise from case to case, so the highest one is the bill just stored.
        EXPECT_EQ(rows("SELECT recpno FROM outp ORDER BY tradeno DESC").front(), c.recpno);
        EXPECT_EQ(rows("SELECT rem FROM outp ORDER BY tradeno DESC").front(), c.rem);
        EXPECT_EQ(roll(), std::vector<std::string>{c.roll});
        form.reset();
    }
}

// The roll checks of each layout refuse before anything is written.
TEST_P(Checkout, TheRollChecksRefuseWithTheirMessages)
{
    struct Case {
        const char* name;
        const char* layout;
        std::function<void()> roll;
        QString message; // what the one box says, or part of it
    };
    // With rfixmark 1 the e-invoice layout looks at the three-part letters, with 0 at the two-part
    // ones, and each has its own message. The last case has blank letters and a past period at
    // once: the month message wins, so the period is checked before the letters. Where a message
    // carries a placeholder, the kind letter in front of its text is cut off, as the box shows it
    // without.
    const std::vector<Case> cases = {
        {"e rfixmark 1, blank letters", "e", [this] { addRoll("", "CD", 1); },
         boxText(sale::msg::rollConfigRfix)},
        {"e own tracks, blank two-part letters", "e", [this] { addRoll("AB", "", 0); },
         boxText(sale::msg::rollConfigOwn)},
        {"e no roll", "e", [] {}, boxText(sale::msg::rollConfigOwn)},
        {"std blank current number", "std", [this] { addRoll("AB", "CD", 0, "", "00000000"); },
         boxText(sale::msg::rollConfigOwn)},
        {"std used up", "std", [this] { addRoll("AB", "CD", 1, "00000050"); },
         boxText(sale::msg::rollUsedUp)},
        {"std other month", "std",
         [this] { addRoll("AB", "CD", 0, "00000000", "00000000", "11304"); },
         boxText(sale::msg::rollNotThisMonth)},
        {"roll no roll", "roll", [] {},
         core::text(sale::msg::rollMissing).arg("R1").mid(1).trimmed()},
        {"roll blank letters", "roll", [this] { addRoll("", "", 1); },
         boxText(sale::msg::rollConfig)},
        {"roll other month first", "roll",
         [this] { addRoll("", "", 1, "00000000", "00000000", "11304"); },
         boxText(sale::msg::rollNotThisMonth)},
    };
    set(marks::invoice_wizard, "1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store->conn->exec("DELETE FROM recpseq");
        c.roll();
        // Read after the case's roll is in place and compared again at the end. It is empty in the
        // cases without a roll.
        const std::vector<std::string> rollBefore = roll();
        set(marks::einvoice_wizard, std::string(c.layout) == "e" ? "1" : "0");
        set(marks::einvoice_format, std::string(c.layout) == "e" ? "1" : "0");
        set(marks::inv3_printer_on, std::string(c.layout) == "std" ? "1" : "0");
        set(marks::inv2_printer_on, std::string(c.layout) == "roll" ? "1" : "0");
        openCounter();
        ringUp(2);
        checkoutTile();
        // The whole list is compared, so a second box would fail the test as well.
        EXPECT_EQ(shown(), std::vector<QString>{c.message});
        EXPECT_EQ(count("outp"), 0);
        EXPECT_EQ(roll(), rollBefore);
        form.reset();
    }
}

// Without a printed invoice the roll printer's checks still run; no number is taken and
// the printer is not asked.
TEST_P(Checkout, TheRollChecksRunWithoutAPrintedInvoice)
{
    set(marks::inv2_printer_on, "1"); // invoices off: the choice is forced to no print
    set(marks::inv2_probe_at_checkout, "1");
    set(marks::inv2_port, "9");
    // The three-part track stands at its last number, 50, which is enough to refuse the sale
    // although no invoice would be printed.
    addRoll("AB", "CD", 0, "00000050", "00000000");
    openCounter();
    ringUp(1);
    checkoutTile();
    EXPECT_EQ(shown(), std::vector<QString>{boxText(sale::msg::rollUsedUp)});
    EXPECT_EQ(count("outp"), 0);
    forget();
    store->conn->exec("UPDATE recpseq SET nowcount3 = '00000004'");
    checkoutTile();
    EXPECT_TRUE(shown().empty());
    // With the roll usable again the sale is stored without an invoice number. The probe setting
    // is on, yet no troubleshooting window opens, and the roll stays at 4.
    EXPECT_EQ(driver->errorhints, 0);
    EXPECT_EQ(rows("SELECT tradeno || '/' || recpno FROM outp"),
              std::vector<std::string>{"A00001/"});
    EXPECT_EQ(roll(), std::vector<std::string>{"00000004/00000000/0"});
}

TEST_P(Checkout, ATrackUsedUpOnTheSecondPageLeavesRollAndCountersAsTheyWere)
{
    set(marks::invoice_wizard, "1");
    set(marks::inv2_printer_on, "1");
    // One number is left, 50, while 14 lines on the roll layout need two. The first page can be
    // numbered and the second cannot, so the failure comes when a number has already been taken.
    addRoll("AB", "CD", 1, "00000049");
    openCounter();
    ringUp(14);
    checkoutTile();
    EXPECT_EQ(shown(), std::vector<QString>{boxText(sale::msg::rollUsedUp)});
    EXPECT_EQ(count("outp"), 0);
    // Back at 49: the number taken for the first page is given back with the rest of the save.
    EXPECT_EQ(roll(), std::vector<std::string>{"00000049/00000000/0"});
    const auto counter = rows("SELECT outseqno FROM seqno");
    EXPECT_TRUE(counter.empty() || counter == std::vector<std::string>{""});
    // The header must not keep the first page's number either, since the sale stays open and can
    // be checked out again.
    EXPECT_EQ(head("recpno"), "");
    EXPECT_EQ(head("rem"), "");
    EXPECT_EQ(form->lines().rowCount(), 14) << "the sale stays on the screen";
}

// Watches every box as it opens: the store's transaction depth and the counters' file
// locks at that moment, then hands the box on to the test's scripted answers.
class LockWatch : public core::MessageHandler {
public:
    explicit LockWatch(db::Connection& c) : c_(c) {}
    // The handler that was in place before. It has to be set before a box opens, as the calls are
    // passed on to it unchecked.
    std::unique_ptr<core::MessageHandler> inner;
    std::vector<std::string> seen; // "<depth> <tables locked>" per box

    int showBox(core::MessageKind kind, const QString& title, const QString& text) override
    {
        // The state is noted before the box is handed on, so it is that of the moment of opening
        // and not of the time after the answer.
        note();
        return inner->showBox(kind, title, text);
    }
    int showBoxDefaultNo(const QString& title, const QString& text) override
    {
        note();
        return inner->showBoxDefaultNo(title, text);
    }
    // Wait notices are passed on without a note, so `seen` counts the boxes that ask for an
    // answer.
    void showWait(const QString& text, bool waits) override { inner->showWait(text, waits); }

private:
    // Gives "0" when no transaction is open and no counter is locked; one level deep with the bill
    // counter and the roll locked it would give "1 seqno recpseq". The tables come in the order of
    // the list here.
    void note()
    {
        std::string locked;
        for (const char* table : {"seqno", "oseqno", "recpseq", "gseqno"})
            if (db::locksFor(c_).holdsFile(table))
                locked += std::string(" ") + table;
        seen.push_back(std::to_string(c_.transactionDepth()) + locked);
    }
    db::Connection& c_;
};

// A counter or roll that runs out inside the save: the save stores nothing, and its box
// opens only after the transaction has ended and every counter's lock is released.
TEST_P(Checkout, ANumberUsedUpInsideTheSaveIsToldAfterTheLocksAreReleased)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString message; // what the one box says, or part of it
    };
    const std::vector<Case> cases = {
        {"bill serial full",
         [this] { store->conn->exec("INSERT INTO seqno (outseqno) VALUES ('A99999')"); },
         QStringLiteral("seqno.outseqno")},
        {"stored bills past the counter",
         [this] {
             // The counter stands at 50 but a bill with the last possible number is already
             // stored, so there is no free number above the stored bills. The message names both
             // the counter and that bill.
             store->conn->exec("INSERT INTO seqno (outseqno) VALUES ('A00050')");
             store->conn->exec("INSERT INTO outp (tradeno) VALUES ('A99999')");
         },
         core::text(ledger::msg::billNumbersUsedUp)
             .arg(QStringLiteral("seqno.outseqno"), QStringLiteral("A99999"))
             .mid(1)
             .trimmed()},
        {"roll track used up on the second page",
         [this] {
             set(marks::invoice_wizard, "1");
             set(marks::inv2_printer_on, "1");
             addRoll("AB", "CD", 1, "00000049");
         },
         boxText(sale::msg::rollUsedUp)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases insert their own counter, bills and roll, so the tables are emptied first.
        store->conn->exec("DELETE FROM seqno");
        store->conn->exec("DELETE FROM outp");
        store->conn->exec("DELETE FROM recpseq");
        baseSettings();
        c.arrange();
        // Counted after arrange(), because one case stores a bill of its own.
        const long long before = count("outp");
        openCounter();
        ringUp(14);
        auto watch = std::make_unique<LockWatch>(*store->conn);
        LockWatch* w = watch.get();
        // The watch becomes the active handler and the earlier one is kept inside it, so boxes
        // still reach the scripted messages and shown() works as usual. The raw pointer stays
        // usable while the watch is installed.
        w->inner = core::setMessageHandler(std::move(watch));
        checkoutTile();
        // Copied before the earlier handler is put back: that call hands the watch back as a
        // temporary, which is destroyed with the statement, and `w` must not be used after it.
        const std::vector<std::string> seen = w->seen;
        core::setMessageHandler(std::move(w->inner));
        const std::vector<QString> boxes = shown();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes.front().contains(c.message)) << boxes.front().toStdString();
        // Exactly one box, at transaction depth 0 and with none of the four tables locked. A box
        // that opened earlier would keep other counters waiting for as long as the cashier leaves
        // it open.
        EXPECT_EQ(seen, std::vector<std::string>{"0"}) << "the box opened inside the save";
        EXPECT_EQ(count("outp"), before);
        EXPECT_EQ(form->lines().rowCount(), 14) << "the sale stays on the screen";
    }
}

TEST_P(Checkout, SettingsThatNumberNothingAreRefusedBeforeThePayment)
{
    set(marks::invoice_wizard, "1");
    openCounter();
    ringUp(1);
    checkoutTile();
    EXPECT_EQ(shown(), std::vector<QString>{boxText(sale::msg::invoicePrinterNone)});
    forget();
    set(marks::inv2_printer_on, "1");
    set(marks::inv3_printer_on, "1");
    // The sale left open by the first refusal is used again; now two printers are chosen where
    // there was none.
    checkoutTile();
    EXPECT_EQ(shown(), std::vector<QString>{boxText(sale::msg::invoicePrintersBoth)});
    EXPECT_EQ(driver->payforms, 0);
    EXPECT_EQ(count("outp"), 0);
}

TEST_P(Checkout, ZeroTotalWithItsSettingTakesNoInvoiceNumber)
{
    set(marks::invoice_wizard, "1");
    set(marks::zero_sale_invoice, "1");
    set(marks::inv3_printer_on, "1");
    addRoll();
    openCounter();
    ringUp(1, 2); // a points goods of price 0
    // The line deducts 40 points, so the balance is raised to 100 to keep a shortage from stopping
    // the sale.
    store->conn->exec("UPDATE vipcnast SET pointqty = 100");
    checkoutTile();
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(rows("SELECT tradeno || '/' || recpno FROM outp"),
              std::vector<std::string>{"A00001/"});
    EXPECT_EQ(roll(), std::vector<std::string>{"00000000/00000000/0"});
    // The zero total turns the choice into no print, and that is why the roll above still stands
    // at 0.
    EXPECT_EQ(form->decision().printChoice, sale::PrintChoice::NoPrint);
}

TEST_P(Checkout, ASalePaidAcrossMidnightIsDatedAnewWhileThePeriodKeepsTheOpeningDate)
{
    set(marks::invoice_wizard, "1");
    set(marks::inv3_printer_on, "1");
    set(marks::sale_no_mode, "2");
    // This roll is valid for May alone (11305), unlike the one of addRoll(). If the period were
    // taken from the time of payment, June would fall outside it and the checkout would be
    // refused.
    store->conn->exec("INSERT INTO recpseq (tradeno, brecpmoth, erecpmoth, rphead3, rphead2, "
                      "init3, init2, final3, final2, nowcount3, nowcount2, rfixmark, clsmark) "
                      "VALUES ('R1', '11305', '11305', 'AB', 'CD', '00000001', '00000001', "
                      "'00000050', '00000050', '00000000', '00000000', 0, 0)");
    setClock({QDate(2024, 5, 31), QTime(23, 59)});
    openCounter();
    ringUp(1);
    // The clock moves on while the sale is open: lines rung up at 23:59, paid two minutes later.
    setClock({QDate(2024, 6, 1), QTime(0, 1)});
    checkoutTile();
    EXPECT_TRUE(shown().empty());
    // The bill is dated June the 1st, its number and invoice period are of May the 31s
    EXPECT_EQ(rows("SELECT CAST(tradedate AS TEXT) || ' ' || tradetime FROM outp"),
              std::vector<std::string>{"2024-06-01 00:01"});
    ASSERT_EQ(rows("SELECT tradeno FROM outp").size(), 1u);
    // In this numbering mode the bill number carries month and day, and they are those of the
    // opening, 0531.
    EXPECT_NE(rows("SELECT tradeno FROM outp").front().find("0531"), std::string::npos);
    EXPECT_EQ(rows("SELECT recpno FROM outp"), std::vector<std::string>{"AB00000001"});
    EXPECT_EQ(rows("SELECT CAST(CAST(muamt AS INTEGER) AS TEXT) FROM outp"),
              std::vector<std::string>{"105"});
}

// The roll printer probed through a pty pair: a printer answering the learned code, one
// answering another code, a silent one and a missing por
TEST_P(Checkout, TheProbeStopsTheCheckoutUnlessThePrinterAnswersReady)
{
    PtyPair pair;
    if (!pair.ready())
        GTEST_SKIP() << "socat could not make a pty pair";
    QFile ini(store->work.file(QStringLiteral("install.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // Port 3 leads to the pty pair; port 4 names a device that does not exist.
    ini.write("[serial]\n3=" + pair.a().toUtf8() +
              "\n4=" + store->work.file(QStringLiteral("no-such-tty")).toUtf8() + "\n");
    ini.close();
    set(marks::invoice_wizard, "1");
    set(marks::inv2_printer_on, "1");
    set(marks::inv2_probe_at_checkout, "1");
    addRoll();
    struct Case {
        const char* name;
        const char* port;
        const char* learned;
        QByteArray reply;
        bool ready;
    };
    // The first byte of the answer is compared with the learned code: 0x16 is 22 and 0x12 is 18.
    // With "0" nothing has been learned and 22 counts as ready. Silence and a port that cannot be
    // opened are treated like a wrong answer. The two-byte reply is given with its length to keep
    // its zero byte.
    const std::vector<Case> cases = {
        {"22 with no code learned", "3", "0", QByteArray("\x16\x00", 2), true},
        {"18 learned, 22 answered", "3", "18", QByteArray("\x16"), false},
        {"18 learned and answered", "3", "18", QByteArray("\x12"), true},
        {"silent", "3", "0", QByteArray(), false},
        {"missing port", "4", "0", QByteArray("\x16"), false},
    };
    long long stored = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new peer per case, so the bytes received are those of this case.
        Peer peer(pair.b(), QByteArray("\x10\x04\x01"), c.reply);
        ASSERT_TRUE(peer.open());
        set(marks::inv2_port, c.port);
        set(marks::inv2_probe_code, c.learned);
        openCounter();
        ringUp(1);
        checkoutTile();
        EXPECT_EQ(driver->errorhints, c.ready ? 0 : 1);
        // Bills add up over the cases: two of the five are ready, so the count ends at 2.
        stored += c.ready ? 1 : 0;
        EXPECT_EQ(count("outp"), stored);
        if (std::string(c.port) == "3") {
            // The bytes pass through socat, so they may arrive after the checkout has returned;
            // the wait is bounded at two seconds. The missing port is left out because nothing can
            // reach the pair from there.
            EXPECT_TRUE(QTest::qWaitFor([&] { return peer.received().size() >= 5; }, 2000));
            EXPECT_EQ(peer.received().left(5), QByteArray("\x1b\x40\x10\x04\x01", 5));
        }
        form.reset();
    }
    // The probe off: ready without a byte sen
    Peer peer(pair.b(), QByteArray("\x10\x04\x01"), QByteArray());
    set(marks::inv2_probe_at_checkout, "0");
    set(marks::inv2_port, "3");
    openCounter();
    ringUp(1);
    checkoutTile();
    EXPECT_EQ(driver->errorhints, 0);
    EXPECT_EQ(count("outp"), stored + 1);
    EXPECT_TRUE(peer.received().isEmpty());
}

TEST_P(Checkout, TheTroubleshootingWindowShowsItsTexts)
{
    // The window is built on its own, without a counter, and its texts are looked up among its
    // labels, so their position does not matter.
    counter::Errorhint hint;
    QStringList texts;
    for (const QLabel* l : hint.findChildren<QLabel*>())
        texts << l->text();
    for (const core::Message* m :
         {&sale::msg::errorhintTitle, &sale::msg::errorhintHeading, &sale::msg::errorhintStep1,
          &sale::msg::errorhintStep6, &sale::msg::errorhintNote})
        EXPECT_TRUE(texts.contains(core::text(*m))) << core::text(*m).toStdString();
    // A picture is taken when a folder for screenshots is set; otherwise the window is not shown
    // at all.
    if (!framework::shotsFolder().isEmpty()) {
        ASSERT_TRUE(showAndActivate(hint));
        EXPECT_TRUE(framework::takeShot(&hint, QStringLiteral("errorhint")));
    }
}

// The tests above are parameterised by engine and run through this instantiation; GetParam() then
// tells SetUp() which store to start.
MEMBERPOS_BOTH_ENGINES(Checkout);

// The card's balance from the central server: the link re-tested at the checkout, the
// balance read there, and a look-up that fails refusing the sale.
class CheckoutCloud : public Checkout {
protected:
    void SetUp() override
    {
        // Asked before the base set-up, so that no store is started when the test is going to be
        // skipped.
        MEMBERPOS_REQUIRE_ODBC();
        Checkout::SetUp();
        if (IsSkipped())
            return;
        qputenv("MEMBERPOS_KEY_FILE", store->work.file("key/install.key").toUtf8());
        server = std::make_unique<CloudServer>();
        server->writeInstallation(store->work.path());
        server->pointBlock(core::links::cloudpointconn);
        set(marks::cloud_point_wizard, "1");
        set(marks::point_short_check, "1");
    }
    void TearDown() override
    {
        // The form goes before the server it may be linked to. The link, its settings and the
        // environment variable belong to the whole process and would otherwise reach the next
        // test.
        form.reset();
        server.reset();
        core::globals()._xcloudpointconnid.reset();
        core::resetLinkDefaults();
        qunsetenv("MEMBERPOS_KEY_FILE");
        Checkout::TearDown();
    }
    // A child widget counts as visible when its window is shown too, so the test has to show the
    // form before it asks.
    bool icon(const char* name) const
    {
        return form->findChild<QWidget*>(QString::fromLatin1(name))->isVisible();
    }
    std::unique_ptr<CloudServer> server;
};

TEST_P(CheckoutCloud, TheBalanceComesFromTheServerAndAFailedLookUpRefuses)
{
    // No ledger table on the server: the link opens, the look-up fails.
    openCounter();
    form->show();
    // The link itself works at this point, so the refusal that follows comes from the look-up and
    // not from a connection that could not be made.
    ASSERT_TRUE(form->pconnectpmk());
    ringUp(1);
    checkoutTile();
    const auto said = shown();
    ASSERT_FALSE(said.empty());
    // Other boxes may come before it, so the last one is checked.
    EXPECT_EQ(said.back(), boxText(sale::msg::cloudPointsLinkFailed));
    // The failed look-up also changes the icons on the counter: Image6 goes and Image5 appears.
    EXPECT_FALSE(icon("Image6"));
    EXPECT_TRUE(icon("Image5"));
    EXPECT_EQ(driver->payforms, 0);

    // The server's balance of 30 is short of the 40 the sale deducts, whatever the card
    // holds locally.
    server->createTables({"mp_ctmdata"});
    server->exec(QStringLiteral("INSERT INTO mp_ctmdata (vipno, ctmno, pointqty) VALUES "
                                "('V1', 'C1', 30)"));
    // With 1000 points on the local card the sale would pass, so the refusal that names 30 proves
    // that the server's figure was used.
    store->conn->exec("UPDATE vipcnast SET pointqty = 1000");
    form.reset();
    openCounter();
    ringUp(1, 2);
    checkoutTile();
    EXPECT_EQ(shown(), std::vector<QString>{"本張合計需扣點:-40>剩餘點數:30"});
    EXPECT_EQ(count("outp"), 0);
}

// A derived fixture needs its own instantiation. It runs the test written for CheckoutCloud; those
// of Checkout are not repeated with a server.
MEMBERPOS_BOTH_ENGINES(CheckoutCloud);

} // namespace
} // namespace memberpos::test
