// The standard-format invoice of a stored bill on both engines: the line table padded to
// whole pages, the tax taken out of a tax-included sale at the sale's own rate, and the
// print through the shipped layout without the page question and without touching the
// user's page-question setting.
#include "core/capital.h"
#include "counter/counter_fixture.h"
#include "counter/settings_positions.h"
#include "framework/reportrun.h"
#include "framework/settings_positions.h"
#include "sale/afterprint_standard.h"
#include "sale/settings_positions.h"
#include "support/report.h"

#include <QApplication>
#include <QDialog>
#include <QPrinter>
#include <QTimer>

namespace memberpos::test {
namespace {

using text::Decimal;

// The parse result is dereferenced unchecked, so the text passed must be a valid decimal literal.
Decimal dec(const char* s)
{
    return *Decimal::parse(s);
}

TEST(StandardInvoice, PaddingToWholePages)
{
    // A page size of 0 counts as 8 lines: 9 rows need 16 places, so 7 are padded. Full pages get
    // no padding, and neither does a bill without rows, which stays at 0 instead of becoming a
    // blank page.
    struct Case {
        int rows, perPage, pad;
    } cases[] = {{9, 0, 7}, {8, 0, 0}, {10, 5, 0}, {1, 5, 4}, {0, 8, 0}, {17, 8, 7}};
    for (const Case& c : cases)
        EXPECT_EQ(sale::standardPadding(c.rows, c.perPage), c.pad) << c.rows << "/" << c.perPage;
}

TEST(StandardInvoice, TaxTakenOutAtTheSaleRate)
{
    // The net is the amount divided by 1 + rate/100 and rounded to the decimals: 100 / 1.05 =
    // 95.238, so 95.24, which leaves 4.76 of tax. Net and tax add up to the amount in each row.
    struct Case {
        const char *amount, *rate;
        int decimals;
        const char *net, *tax;
    } cases[] = {
        {"1050", "5", 0, "1000", "50"},
        {"1100", "10", 0, "1000", "100"}, // at a fixed 1.05 this would be 1048 and 52
        {"100", "5", 2, "95.24", "4.76"},
        {"0", "5", 0, "0", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        const auto t = sale::taxTakenOut(dec(c.amount), dec(c.rate), c.decimals);
        EXPECT_EQ(t.amount, dec(c.net));
        EXPECT_EQ(t.tax, dec(c.tax));
    }
}

// Stores bill A1 with nine goods lines and a tax-included total of 1100, and points the shared
// printer at a PDF in the store's work folder.
class StandardPrint : public CounterTest {
protected:
    void SetUp() override
    {
        CounterTest::SetUp();
        // A skip in the base set-up returns from that function alone, so it has to be checked
        // again here before the store is used.
        if (IsSkipped())
            return;
        set(marks::inv_lines_per_page, " 0");
        set(marks::amount_decimals, "0");
        // Nine lines are one more than the default page of 8, so the bill runs to a second page
        // that is mostly padding.
        for (int i = 1; i <= 9; ++i) {
            const std::string no = "G" + std::to_string(i);
            addGoods({.goodno = no, .goodname = "品" + std::to_string(i), .listprice = "100"});
            store->conn->exec(
                "INSERT INTO opitem (tradeno, line_no, pkno, goodno, tradeqty, saleprice) "
                "VALUES ('A1', ?, ?, ?, 1, 100)",
                {Decimal(i), Decimal(i), no});
        }
        // Mark 2 is the tax-included kind. The stored tax is 0, so a tax shown on the invoice has
        // to be computed from amount and rate.
        store->conn->exec("INSERT INTO outp (tradeno, recpno, tradedate, amount, tax, taxrate, "
                          "taxmark) VALUES ('A1', 'AB11223344', '2024-05-20', 1100, 0, 10, 2)");
        QPrinter& p = framework::currentPrinter();
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(store->work.file(QStringLiteral("printed.pdf")));
    }
    void TearDown() override
    {
        // The printer outlives the test, so it is reset here; otherwise later prints would still
        // go to this store's PDF.
        framework::resetCurrentPrinterToDefault();
        CounterTest::TearDown();
    }
};

TEST_P(StandardPrint, LinesPaddedAndValuesByTheTaxRule)
{
    // With the tax shown, 1100 at 5% gives 1100 / 1.05 = 1047.6, so 1048 and 52. With it hidden,
    // the amount stays whole and the tax is 0, whatever the rate.
    struct Case {
        const char* shown; // inv2_tax_shown
        const char* rate;
        double amount, tax;
    } cases[] = {{"1", "10", 1000, 100}, {"1", "5", 1048, 52}, {"0", "10", 1100, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shown) + " at " + c.rate);
        set(marks::inv2_tax_shown, c.shown);
        store->conn->exec("UPDATE outp SET taxrate = ?", {dec(c.rate)});
        report::VectorRows rows;
        QVariantMap v;
        ASSERT_TRUE(sale::standardInvoiceData(*store->conn, QStringLiteral("A1"), rows, v));
        EXPECT_EQ(v.value("nAmount").toDouble(), c.amount);
        EXPECT_EQ(v.value("nTax").toDouble(), c.tax);
        EXPECT_EQ(v.value("nTamount").toDouble(), 1100);
        EXPECT_EQ(v.value("cCapprice").toString(), core::capprice(Decimal(1100)));
        EXPECT_EQ(v.value("cSalesname").toString(), QString(10, u' ')) << "no such operator";
        // Nine goods lines plus 7 of padding make two pages of 8. Rows count from 0, so the ninth
        // goods is row 8, the end marker row 9, and rows 10 to 15 are empty.
        ASSERT_EQ(rows.rowCount(), 16);
        const int name = int(rows.fields().indexOf(QStringLiteral("goodname2")));
        EXPECT_EQ(rows.value(8, name).toString(), QStringLiteral("品9"));
        EXPECT_EQ(rows.value(9, name).toString(), QStringLiteral("--- 以下空白 ---"));
        for (int r = 10; r < 16; ++r)
            EXPECT_EQ(rows.value(r, name).toString(), QString()) << r;
    }
}

TEST_P(StandardPrint, PrintsEveryPageWithoutThePageQuestion)
{
    set(marks::ask_page_range, "1");
    // Any window that opens during the print is a question: it is counted and closed.
    int asked = 0;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // A modal dialog runs its own event loop, in which this timer still ticks. Rejecting the
        // dialog lets the print return, so an unwanted question fails the count below instead of
        // hanging the test.
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ++asked;
            d->reject();
        }
    });
    watch.start();
    ASSERT_TRUE(sale::printStandardInvoice(*store->conn, QStringLiteral("A1")))
        << (shown().empty() ? std::string() : shown().back().toStdString());
    watch.stop();
    EXPECT_EQ(asked, 0) << "no page question";
    EXPECT_EQ(core::markChar(marks::ask_page_range), u'1') << "the user's setting stays";
    // The PDF's text map drops the blanks between the characters.
    QStringList pages = pdfPages(store->work.file(QStringLiteral("printed.pdf")));
    for (QString& p : pages)
        p.remove(u' ');
    // This must stop the test on a wrong page count, because the checks below index both pages.
    ASSERT_EQ(pages.size(), 2) << pages.join("\f").toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("第1頁/共2頁")));
    // Eight goods fill the first page, so the end marker belongs to the second.
    EXPECT_FALSE(pages[0].contains(QStringLiteral("以下空白")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("品9")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("---以下空白---")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("第2頁/共2頁")));
}

MEMBERPOS_BOTH_ENGINES(StandardPrint);

} // namespace
} // namespace memberpos::test
