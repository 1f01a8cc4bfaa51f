// Receipts and goods labels of a stored bill: the receipt line table over the merge edge
// cases, the label rows per quantity, and the print of a stored bill on both engines into a
// PDF through the shipped layouts (copies, the balance per points mode, the print time).
#include "core/accounts.h"
#include "core/oplog.h"
#include "counter/counter_fixture.h"
#include "counter/settings_positions.h"
#include "framework/reportrun.h"
#include "invoice/settings_positions.h"
#include "ledger/settings_positions.h"
#include "sale/afterprint_messages.h"
#include "sale/afterprint_receipt.h"
#include "sale/settings_positions.h"
#include "support/payform_driver.h"
#include "support/report.h"

#include <QPrinter>

namespace memberpos::test {
namespace {

using sale::LineFields;
using text::Decimal;

Decimal dec(const char* s)
{
    return *Decimal::parse(s);
}

// The points are per unit, 5 unless told otherwise. line_no is 0 in the input, so the 1 and 2 in
// the expected rows come from the numbering in receiptTable.
LineFields line(const char* goodno, const char* qty, const char* price, const char* rem = "",
                const char* points = "5")
{
    return {
        {"goodno", QString::fromLatin1(goodno)},        {"tradeqty", QVariant::fromValue(dec(qty))},
        {"saleprice", QVariant::fromValue(dec(price))}, {"rem", QString::fromLatin1(rem)},
        {"pointqty", QVariant::fromValue(dec(points))}, {"line_no", 0}};
}

// Code C is not in the map, so its row comes out with an empty name.
const QVariantMap kNames{{"A", QStringLiteral("蘋果")}, {"B", QStringLiteral("香蕉")}};

// Each row as "goodno qty points line_no name".
std::vector<std::string> described(report::VectorRows& rows)
{
    const QStringList f = rows.fields();
    std::vector<std::string> out;
    for (int r = 0; r < rows.rowCount(); ++r) {
        // Columns are looked up by name, so their order in the table may change without breaking
        // the tests.
        const auto at = [&](const char* n) {
            return rows.value(r, int(f.indexOf(QLatin1String(n))));
        };
        out.push_back(QStringLiteral("%1 %2 %3 %4 %5")
                          .arg(at("goodno").toString())
                          .arg(at("tradeqty").toDouble())
                          .arg(at("pointqty").toDouble())
                          .arg(at("line_no").toInt())
                          .arg(at("goodname").toString())
                          .toStdString());
    }
    return out;
}

TEST(ReceiptTable, MergingAndPoints)
{
    struct Case {
        const char* what;
        std::vector<LineFields> lines;
        bool merge;
        std::vector<std::string> rows;
        const char* total;
    };
    // With merging, lines of the same goods code, price and remark become one row with quantities
    // and points added: 1 + 2 units at 5 points give "A 3 15 1". Rows then go by goods code;
    // without merging the entry order stays. Points are rounded in each line before they are
    // added: 1.5 x 0.3 = 0.45 gives 0, and with the 5 of C the total is 5.
    const std::vector<Case> cases{
        {"equal lines merged",
         {line("A", "1", "10"), line("A", "2", "10")},
         true,
         {"A 3 15 1 蘋果"},
         "15"},
        {"equal lines kept",
         {line("A", "1", "10"), line("A", "2", "10")},
         false,
         {"A 1 5 1 蘋果", "A 2 10 2 蘋果"},
         "15"},
        {"two prices stay two rows",
         {line("A", "1", "10"), line("A", "1", "12")},
         true,
         {"A 1 5 1 蘋果", "A 1 5 2 蘋果"},
         "10"},
        {"two remarks stay two rows",
         {line("A", "1", "10", "x"), line("A", "1", "10", "y")},
         true,
         {"A 1 5 1 蘋果", "A 1 5 2 蘋果"},
         "10"},
        {"merging orders by goods code",
         {line("B", "1", "10"), line("A", "1", "10")},
         true,
         {"A 1 5 1 蘋果", "B 1 5 2 香蕉"},
         "10"},
        {"entry order without merging",
         {line("B", "1", "10"), line("A", "1", "10")},
         false,
         {"B 1 5 1 香蕉", "A 1 5 2 蘋果"},
         "10"},
        {"points rounded per line",
         {line("A", "1.5", "10", "", "0.3"), line("C", "1", "1")},
         false,
         {"A 1.5 0 1 蘋果", "C 1 5 2 "},
         "5"},
        {"no lines", {}, true, {}, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto t = sale::receiptTable(c.lines, c.merge, 0, kNames);
        EXPECT_EQ(described(t.rows), c.rows);
        // The count is of rows after merging, not of the bill's lines.
        EXPECT_EQ(t.lines, int(c.rows.size()));
        EXPECT_EQ(t.totalPoints, dec(c.total));
    }
}

TEST(ReceiptTable, LabelsPerUnit)
{
    struct Case {
        const char* qty;
        int decimals;
        // One text a label, its number before the slash and the quantity behind it. 2.5 gives
        // three labels but 2.0005 just two, so a tiny fraction adds none. The decimals shape the
        // second part alone, as in 1/3.00. Zero and negative quantities give no label.
        std::vector<QString> lots;
    } cases[] = {
        {"2.5", 0, {"1/3", "2/3", "3/3"}},
        {"2", 0, {"1/2", "2/2"}},
        {"2.0005", 0, {"1/2", "2/2"}},
        {"3", 2, {"1/3.00", "2/3.00", "3/3.00"}},
        {"-1", 0, {}},
        {"0", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qty);
        auto rows = sale::labelTable({line("A", c.qty, "10")}, c.decimals, kNames);
        std::vector<QString> lots;
        const int lot = int(rows.fields().indexOf(QStringLiteral("lotno")));
        const int name = int(rows.fields().indexOf(QStringLiteral("goodname")));
        for (int r = 0; r < rows.rowCount(); ++r) {
            lots.push_back(rows.value(r, lot).toString());
            EXPECT_EQ(rows.value(r, name).toString(), QStringLiteral("蘋果"));
        }
        EXPECT_EQ(lots, c.lots);
    }
}

class ReceiptPrint : public CounterTest {
protected:
    void SetUp() override
    {
        CounterTest::SetUp();
        if (IsSkipped())
            return;
        addGoods({.goodno = "A", .goodname = "蘋果", .listprice = "10"});
        store->conn->exec("INSERT INTO vipcnast (vipno, ctmno, pointqty) VALUES ('V1', 'C1', 250)");
        // The total 30 is the 1 + 2 units at 10 stored below; 09:00 is the time a later print
        // replaces.
        store->conn->exec("INSERT INTO outp (tradeno, vipno, tradedate, tradetime, tamount, "
                          "cashpay) VALUES ('A1', 'V1', '2024-05-20', '09:00', 30, 30)");
        // Quantities 1 and 2 of the same goods at one price: a single row on a merged receipt, but
        // two separate runs of labels.
        for (int i = 1; i <= 2; ++i)
            store->conn->exec("INSERT INTO opitem (tradeno, line_no, pkno, goodno, tradeqty, "
                              "saleprice, pointqty) VALUES ('A1', ?, ?, 'A', ?, 10, 5)",
                              {Decimal(i), Decimal(i), Decimal(i)});
        set(marks::qty_decimals, "0");
        set(marks::receipt_merge_same, "0");
        set(marks::point_balance_by, "0");
        set(marks::receipt1_on, "1");
        set(marks::receipt1_port, " 0");
        set(marks::receipt1_copies, " 1");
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
    // Spaces are removed because the layout can put them between the words of a PDF, so the
    // strings looked for must be written without them.
    QString printed()
    {
        QString t = pdfPages(pdf()).join(u'\f');
        t.remove(u' ');
        return t;
    }
};

TEST_P(ReceiptPrint, ReceiptWithMergedLinesBalanceAndPrintTime)
{
    open();
    // The stored time is 09:00, so finding 12:34 in the bill afterwards shows that the print wrote
    // it.
    setClock(QDateTime(kNoon.date(), QTime(12, 34)));
    form->pshowpoint = true; // as the save sets it before the receipts
    sale::printReceipts(QStringLiteral("A1"), form->printContext());
    const QString t = printed();
    // SetUp leaves receipt_merge_same at "0", and that is the value that merges: the lines of 1
    // and 2 units become one row of 3.
    EXPECT_TRUE(t.contains(QStringLiteral("1.蘋果"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("2.蘋果"))) << "merged into one row";
    EXPECT_TRUE(t.contains(QStringLiteral("10x3")));
    // 3 units at 5 points are 15. The balance is the 250 in vipcnast as it stands; the bill's
    // points are not added to it.
    EXPECT_TRUE(t.contains(QStringLiteral("本次點數15剩餘點數250")));
    auto q = store->conn->query("SELECT tradetime FROM outp WHERE tradeno = 'A1'");
    ASSERT_TRUE(q->next());
    EXPECT_EQ(db::asText(q->value(0)), "12:34");
}

TEST_P(ReceiptPrint, CloudPointsOfflineKeepTheLocalBalanceAndSayItIsNotCurrent)
{
    set(marks::cloud_point_wizard, "1");
    open();
    form->pshowpoint = true;
    sale::printReceipts(QStringLiteral("A1"), form->printContext());
    // The balance falls back to the one in vipcnast, and printReceipts reports this through the
    // print context by clearing the form's pshowpoint.
    EXPECT_TRUE(printed().contains(QStringLiteral("剩餘點數250")));
    EXPECT_FALSE(form->pshowpoint);
    set(marks::cloud_point_wizard, "0");
}

TEST_P(ReceiptPrint, NoCopiesOrReceiptOffPrintNothingButLabelsStillPrint)
{
    open();
    // Either condition alone stops the receipt: switched on with no copies, or switched off with
    // one copy.
    for (const auto& [on, copies] : {std::pair{"1", " 0"}, std::pair{"0", " 1"}}) {
        set(marks::receipt1_on, on);
        set(marks::receipt1_copies, copies);
        sale::printReceipts(QStringLiteral("A1"), form->printContext());
        EXPECT_FALSE(QFile::exists(pdf())) << on << copies;
    }
    set(marks::label_print_on, "1");
    // The loop leaves the receipt off, so the PDF holds labels alone. Their numbering starts again
    // with each bill line: 1/1, then 1/2 and 2/2.
    sale::printReceipts(QStringLiteral("A1"), form->printContext());
    const QStringList labels = pdfPages(pdf());
    ASSERT_EQ(labels.size(), 3) << "one label a unit: 1 + 2";
    EXPECT_TRUE(labels[0].contains(QStringLiteral("1/1")));
    EXPECT_TRUE(labels[2].contains(QStringLiteral("2/2")));
    set(marks::label_print_on, "0");
}

// A receipt printer the settings name that this computer does not have is named to the
// cashier (it used to print nowhere without a word); the bill and its print time stay,
// and the program's printer is not switched to the receipt's.
TEST_P(ReceiptPrint, AMissingReceiptPrinterIsNamed)
{
    open();
    set(marks::receipt1_printer, "NO-SUCH-PRINTER");
    // Comes after open(), so a message from opening the counter cannot be taken for one of the
    // print.
    forget();
    sale::printReceipts(QStringLiteral("A1"), form->printContext());
    EXPECT_EQ(shown(),
              std::vector<QString>{boxText(sale::msg::receiptMissing).arg("NO-SUCH-PRINTER")});
    EXPECT_FALSE(QFile::exists(pdf()));
    EXPECT_EQ(framework::currentPrinter().outputFileName(), pdf());
    set(marks::receipt1_printer, "");
}

// The first-login code is a password: a sale made under it names no cashier on the
// counter, in the bill, on its receipt or in the operation log.
TEST_P(ReceiptPrint, TheFirstLoginNamesNoCashier)
{
    core::RightsArray rights(50, 1);
    const core::LoginResult login = core::checkLogin(*store->conn, core::firstLoginCode(),
                                                     core::firstLoginCode(), false, rights);
    ASSERT_EQ(login.status, core::LoginStatus::Accepted);
    // The login has to be in place before open(), because the operator box is checked as soon as
    // the form is up.
    core::applyLogin(login, core::firstLoginCode());
    set(marks::sale_no_mode, "0");
    set(marks::sale_no_prefix, "B");
    set(marks::amount_decimals, "0");
    set(marks::invoice_wizard, "0");
    set(marks::oplog_on, "1");
    // The log table must exist before the counter writes its steps and the query below reads them.
    core::ensureKvlogTable(*store->conn);
    addPage("P", "1", "頁", {"A"});
    open();
    ASSERT_TRUE(showAndActivate(*form));
    // These hooks are replaced by empty functions, so the save does nothing through them. The
    // receipt is not among them: it still prints and is read back from the PDF.
    form->saveHooks.drawer = [] {};
    form->saveHooks.invoice = [] {};
    form->saveHooks.dispret = [](const QString&, bool) {};
    EXPECT_EQ(box("Getkey9"), QString()) << "the operator shown";

    press("sr1");
    typeInto(form->inputBox(), QStringLiteral("V1"));
    QTest::keyClick(form->inputBox(), Qt::Key_Return);
    touchTile(1);
    // The driver must be ready before the press, since the payment opens during the save and is
    // answered there with exact cash.
    ModalDriver driver;
    driver.pays = {Pay::ExactCash};
    press("Shape6");
    // B00001 is the first number under the prefix B, and nothing behind the bar means an empty
    // salesno. The fixture's own bill A1 is left out.
    EXPECT_EQ(store->column("SELECT tradeno || '|' || salesno FROM outp WHERE tradeno <> 'A1'"),
              std::vector<std::string>{"B00001|"});
    const QString t = printed();
    // The cashier label has to be there, or an empty page would pass the next check.
    EXPECT_TRUE(t.contains(QStringLiteral("收銀"))) << t.toStdString();
    EXPECT_FALSE(t.contains(core::firstLoginCode())) << t.toStdString();
    EXPECT_EQ(box("Getkey9"), QString()) << "the next sale's operator";
    const std::vector<std::string> logged =
        store->column("SELECT dbuser || '|' || cmdname FROM syskvlog WHERE sysname <> ''");
    // Without any logged rows the loop below would check nothing and still pass.
    EXPECT_FALSE(logged.empty()) << "the counter logged its steps";
    for (const std::string& row : logged)
        EXPECT_EQ(row.find(core::firstLoginCode().toStdString()), std::string::npos) << row;
}

MEMBERPOS_BOTH_ENGINES(ReceiptPrint);

} // namespace
} // namespace memberpos::test
