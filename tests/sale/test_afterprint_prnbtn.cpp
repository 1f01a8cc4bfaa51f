// The counter's print key on the open sale, on both engines: an invoice sale takes its
// invoice numbers and a new bill number, each in its own transaction, and prints the
// standard format from what the form holds; a used-up roll refuses with the checkout's
// message; a zero-tax sale, and any sale while invoices are off, only takes a bill number.
// Nothing of the sale is stored.
#include "counter/counter_fixture.h"
#include "counter/register.h"
#include "counter/settings_positions.h"
#include "framework/reportrun.h"
#include "invoice/settings_positions.h"
#include "ledger/settings_positions.h"
#include "sale/checkout_messages.h"
#include "sale/settings_positions.h"
#include "support/report.h"

#include <QFile>
#include <QPrinter>
#include <algorithm>

namespace memberpos::test {
namespace {

class PrintKey : public CounterTest {
protected:
    void SetUp() override
    {
        CounterTest::SetUp();
        if (IsSkipped())
            return;
        counter::registerCounterForms();
        set(marks::sale_no_mode, "0");
        set(marks::sale_no_prefix, "A");
        set(marks::amount_decimals, "0");
        set(marks::qty_decimals, "0");
        set(marks::invoice_wizard, "1");
        set(marks::inv2_printer_on, "0");
        set(marks::inv3_printer_on, "1");
        set(marks::inv3_connect, "0");
        set(marks::inv_lines_per_page, " 0");
        set(marks::invoice_serial, "R1");
        addGoods({.goodno = "G1", .goodname = "可樂", .listprice = "100"});
        addPage("P", "1", "頁", {"G1"});
        QPrinter& p = framework::currentPrinter();
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf());
    }
    void TearDown() override
    {
        framework::resetCurrentPrinterToDefault();
        CounterTest::TearDown();
    }
    QString pdf() const { return store->work.file(QStringLiteral("printed.pdf")); }
    void addRoll(const char* nowcount3)
    {
        store->conn->exec(
            "INSERT INTO recpseq (tradeno, titleno, brecpmoth, erecpmoth, rphead3, rphead2, "
            "init3, init2, final3, final2, nowcount3, nowcount2, rfixmark, clsmark) VALUES "
            "('R1', 'T1', '11303', '11305', 'AB', 'CD', '00000001', '00000001', '00000050', "
            "'00000050', ?, '00000000', 0, 0)",
            {std::string(nowcount3)});
    }
    std::string nowcount3()
    {
        return db::asText(*store->conn->scalar("SELECT nowcount3 FROM recpseq"));
    }
    std::string billCounter()
    {
        const auto v = store->conn->scalar("SELECT outseqno FROM seqno");
        return v ? db::asText(*v) : std::string();
    }
    long long bills()
    {
        return db::asDecimal(*store->conn->scalar("SELECT count(*) FROM outp")).toInt();
    }
    // Opens the counter with a sale of `lines` lines of tax kind `kind` (tax_type).
    void openSale(const char* kind, int lines)
    {
        set(marks::tax_type, kind);
        open();
        for (int i = 0; i < lines; ++i)
            touchTile(1);
        forget();
    }
};

TEST_P(PrintKey, InvoiceSaleTakesOneNumberPerPageAndABillNumberAndPrints)
{
    addRoll("00000004");
    openSale("0", 9);
    ASSERT_TRUE(key("prnbtn")->isEnabled());
    press("prnbtn");
    const auto told = shown();
    EXPECT_EQ(std::count(told.begin(), told.end(), boxText(sale::msg::rollUsedUp)), 0);
    // Nine lines at eight a page: two invoices, one number each.
    EXPECT_EQ(head("recpno"), "AB00000006");
    EXPECT_EQ(head("rem"), "AB00000005/AB00000006/");
    EXPECT_EQ(nowcount3(), "00000006") << "the numbers stay taken";
    EXPECT_EQ(decimalText(form->header(), "taxmark", 0), "1");
    EXPECT_EQ(decimalText(form->header(), "moneypay", 0), "945");
    EXPECT_EQ(head("curtype"), "NTD");
    EXPECT_EQ(decimalText(form->header(), "exrate", 0), "1");
    const QString billNo = box("Fgetkey1");
    EXPECT_EQ(billNo, QStringLiteral("A00001"));
    EXPECT_EQ(QString::fromStdString(head("tradeno")).trimmed(), billNo);
    EXPECT_EQ(bills(), 0) << "nothing is stored";

    QStringList pages = pdfPages(pdf());
    for (QString& p : pages)
        p.remove(u' ');
    ASSERT_EQ(pages.size(), 2) << pages.join("\f").toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("可樂")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("---以下空白---")));
    EXPECT_TRUE(pages.join("").contains(QStringLiteral("AB00000006")));

    // A second press takes new numbers: those taken before are not given back.
    press("prnbtn");
    EXPECT_EQ(head("recpno"), "AB00000008");
    EXPECT_EQ(box("Fgetkey1"), QStringLiteral("A00002"));
}

TEST_P(PrintKey, UsedUpRollRefusesWithTheCheckoutsMessage)
{
    struct Case {
        const char* name;
        const char* nowcount3;
        int lines;
        const char* recpno; // what the sale holds afterwards
    } cases[] = {
        // At its last number: refused before any take.
        {"used up", "00000050", 1, ""},
        // One number left for two pages: the first stays taken, the second is refused.
        {"runs out", "00000049", 9, "AB00000050"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store->conn->exec("DELETE FROM recpseq");
        addRoll(c.nowcount3);
        openSale("0", c.lines);
        press("prnbtn");
        EXPECT_EQ(shown(), std::vector<QString>{boxText(sale::msg::rollUsedUp)});
        EXPECT_EQ(head("recpno"), c.recpno);
        EXPECT_EQ(nowcount3(), "00000050");
        EXPECT_FALSE(QFile::exists(pdf())) << "nothing printed";
        EXPECT_EQ(billCounter(), "") << "no bill number taken";
    }
}

TEST_P(PrintKey, ZeroTaxSaleTakesOnlyABillNumber)
{
    addRoll("00000004");
    struct Case {
        const char* mode;
        QString number;
    } cases[] = {
        {"0", QStringLiteral("A00001")},
        {"2", QStringLiteral("A240520001")},
        {"3", QStringLiteral("A24050001")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        set(marks::sale_no_mode, c.mode);
        set(marks::date_type, "1");
        openSale("2", 1);
        press("prnbtn");
        EXPECT_TRUE(shown().empty());
        EXPECT_EQ(box("Fgetkey1"), c.number);
        EXPECT_EQ(head("recpno"), "");
        EXPECT_EQ(nowcount3(), "00000004") << "no invoice number";
        EXPECT_EQ(decimalText(form->header(), "taxmark", 0), "3");
        EXPECT_FALSE(QFile::exists(pdf()));
    }
}

// With invoices off a sale of either tax kind has no invoice: a shop without a roll is
// not told that its roll is set up wrongly, and the key takes only the bill number.
TEST_P(PrintKey, WithInvoicesOffNoRollIsAskedFor)
{
    set(marks::invoice_wizard, "0");
    for (const char* kind : {"0", "1"}) {
        SCOPED_TRACE(kind);
        store->conn->exec("DELETE FROM seqno");
        openSale(kind, 1);
        press("prnbtn");
        EXPECT_TRUE(shown().empty()) << shown().front().toStdString();
        EXPECT_EQ(box("Fgetkey1"), QStringLiteral("A00001"));
        EXPECT_EQ(head("recpno"), "");
        EXPECT_EQ(decimalText(form->header(), "taxmark", 0), kind == std::string("0") ? "1" : "2")
            << "the sale keeps its tax kind";
        EXPECT_FALSE(QFile::exists(pdf()));
        EXPECT_EQ(bills(), 0);
    }
}

TEST_P(PrintKey, DisabledWithoutAnOpenSale)
{
    openSale("0", 0);
    EXPECT_TRUE(key("prnbtn")->isEnabled());
    form->setPcondflag(framework::kBrowsing);
    EXPECT_FALSE(key("prnbtn")->isEnabled());
}

MEMBERPOS_BOTH_ENGINES(PrintKey);

} // namespace
} // namespace memberpos::test
