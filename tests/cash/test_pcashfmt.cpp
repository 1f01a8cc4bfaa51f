// The voucher print on both engines, driven through its pictures over the voucher form:
// the work table handed to the report writer (filler lines, receipt style, the user
// layout's text lines from the column file, item names), the layout switch read from its
// own position only, a column file that does not parse, and the printed page itself.
#include "cash/cashio_form.h"
#include "cash/pcashfmt.h"
#include "cash/settings_positions.h"
#include "core/settings_catalogue.h"
#include "framework/reportrun.h"
#include "framework/screenshots.h"
#include "input/adjustwindow.h"
#include "input/touchwidgets.h"
#include "platform/text/big5.h"

#include "cash_fixture.h"
#include "support/form_driver.h"
#include "support/report.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPrinter>
#include <QRadioButton>

using namespace memberpos;
using memberpos::cash::Cashio;
using memberpos::cash::Pcashfmt;
using memberpos::cash::VoucherPrint;
using memberpos::test::click;

namespace {

namespace marks = core::marks;

class PcashfmtTest : public test::CashTest {
protected:
    void SetUp() override
    {
        CashTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        core::setMark(marks::amount_decimals, QStringLiteral("2"));
        core::setMark(marks::inv_lines_per_page, QStringLiteral("10"));
        core::setMark(marks::voucher_user_layout, QStringLiteral("0"));
        addItem("A01", "房租", 1);
        addItem("C01", "文具", 2);
        framework::installReportRunner();
        QPrinter& p = framework::currentPrinter();
        p.setOutputFormat(QPrinter::PdfFormat);
        pdf = store->work.file(QStringLiteral("printed.pdf"));
        p.setOutputFileName(pdf);
    }
    // A voucher of `lines` lines A01, income 10 x n, rem "第n筆".
    void addVoucher(const std::string& number, int lines)
    {
        store->conn->exec(
            "INSERT INTO cash (tradeno, datadate, imaxno) VALUES (?, '2024-05-01', ?)",
            {number, std::int64_t{lines}});
        for (int i = 1; i <= lines; ++i)
            addLine(number, i, "A01", "第" + std::to_string(i) + "筆", 10 * i);
    }
    void addLine(const std::string& number, int n, const std::string& item, const std::string& rem,
                 int income)
    {
        store->conn->exec(
            "INSERT INTO cashi (tradeno, line_no, itemno, rem, tpricea, pkno, "
            "datadate) VALUES (?, ?, ?, ?, ?, ?, '2024-05-01')",
            {number, db::Decimal(n), item, rem, db::Decimal(income), std::int64_t{n}});
    }
    void writeColumns(const QByteArray& json)
    {
        test::writeFile(QDir(framework::reportFolder()).filePath(QStringLiteral("rptset.json")),
                        json);
    }
    // Prints the voucher the voucher form shows through the print window's picture.
    std::optional<VoucherPrint> print(bool receipt = false)
    {
        Cashio f(nullptr, {});
        EXPECT_TRUE(test::showAndActivate(f));
        Pcashfmt p(&f, {QString::fromStdString(f.head->text("tradeno"))});
        EXPECT_TRUE(test::showAndActivate(p));
        EXPECT_FALSE(p.receipt->isChecked());
        if (receipt)
            QTest::mouseClick(p.receipt, Qt::LeftButton, {}, QPoint(8, p.receipt->height() / 2));
        EXPECT_EQ(p.receipt->isChecked(), receipt);
        click(p.printImage);
        return p.lastPrint();
    }
    static QString field(VoucherPrint& v, int row, const char* name)
    {
        return v.rows.value(row, int(v.rows.fields().indexOf(QLatin1String(name)))).toString();
    }
    QString pdf;
};

// Ten-line pages get filler rows up to the next ten, the first with the marker; a receipt
// gets none, whatever the switch says.
TEST_P(PcashfmtTest, FillerLinesAndReceiptStyle)
{
    struct Case {
        int lines;
        bool receipt;
        int rows;
        int marker; // the row of the marker, -1 none
        int pages;
        const char* layout;
    };
    for (const Case& c :
         {Case{3, false, 10, 3, 1, "rpcashfmt"}, Case{9, false, 10, 9, 1, "rpcashfmt"},
          Case{10, false, 10, -1, 1, "rpcashfmt"}, Case{11, false, 20, 11, 2, "rpcashfmt"},
          Case{11, true, 11, -1, 0, "rpcashm"}}) {
        SCOPED_TRACE(c.lines);
        store->conn->exec("DELETE FROM cash");
        store->conn->exec("DELETE FROM cashi");
        addVoucher("C00001", c.lines);
        core::setMark(marks::voucher_user_layout, QLatin1String(c.receipt ? "1" : "0"));
        auto v = print(c.receipt);
        ASSERT_TRUE(v);
        EXPECT_EQ(v->layout, QLatin1String(c.layout));
        ASSERT_EQ(v->rows.rowCount(), c.rows);
        for (int r = 0; r < c.rows; ++r) {
            const QString rem = field(*v, r, "rem");
            if (r < c.lines)
                EXPECT_EQ(rem, QStringLiteral("第%1筆").arg(r + 1));
            else if (r == c.marker)
                EXPECT_EQ(rem, QStringLiteral("***  以下空白  ***"));
            else
                EXPECT_TRUE(rem.isEmpty() && field(*v, r, "itemno").isEmpty()) << r;
        }
        EXPECT_EQ(field(*v, 0, "itemname"), QStringLiteral("房租"));
        EXPECT_EQ(v->values.value("lcTradeno").toString(), QStringLiteral("C00001"));
        EXPECT_DOUBLE_EQ(v->values.value("nTpricea").toDouble(), 5.0 * c.lines * (c.lines + 1));
        if (!c.receipt) {
            EXPECT_EQ(v->values.value("nTotrecno").toInt(), c.lines);
            EXPECT_EQ(v->values.value("nTotalpage").toInt(), c.pages);
        }
        EXPECT_TRUE(QFile::exists(pdf));
        QFile::remove(pdf);
    }
}

// The user layout: each line's text from the printable columns of the column file in
// their order, widths in Big5 bytes; the heading line; a real line starting with "***"
// keeps its text; an item gone from costi prints no name; the filler's own text.
TEST_P(PcashfmtTest, UserLayoutTextLines)
{
    store->conn->exec("INSERT INTO cash (tradeno, datadate, imaxno) VALUES ('C00001', "
                      "'2024-05-01', 3)");
    addLine("C00001", 1, "C01", "筆紙", 150);
    addLine("C00001", 2, "A01", "***特價", 20);
    addLine("C00001", 3, "Z99", "舊科目", 5);
    writeColumns(R"([
      {"funno": "pcashfmt", "pkno": 3, "fldname": "tpricea", "fldcap": "收入", "printmk": 1, "fldlen": 10},
      {"funno": "pcashfmt", "pkno": 1, "fldname": "line_no", "fldcap": "項次", "printmk": 1, "fldlen": 4},
      {"funno": "pcashfmt", "pkno": 2, "fldname": "itemname", "fldcap": "科目名稱", "printmk": 1, "fldlen": 10},
      {"funno": "pcashfmt", "pkno": 4, "fldname": "rem", "fldcap": "摘要", "printmk": 0, "fldlen": 20},
      {"funno": "pcashd", "pkno": 5, "fldname": "itemno", "fldcap": "代號", "printmk": 1, "fldlen": 10}
    ])");
    core::setMark(marks::voucher_user_layout, QStringLiteral("1"));
    auto v = print();
    ASSERT_TRUE(v);
    EXPECT_EQ(v->layout, QStringLiteral("udf_rpcashfmt"));
    const QString first = field(*v, 0, "fldname");
    EXPECT_EQ(first, QStringLiteral("   1 文具") + QString(6, u' ') + QStringLiteral(" ") +
                         QStringLiteral("    150.00 "));
    EXPECT_EQ(text::big5Width(first.toStdString()), 27u);
    EXPECT_TRUE(field(*v, 1, "fldname").startsWith(QStringLiteral("   2 房租"))) << "a real ***";
    EXPECT_EQ(field(*v, 2, "itemname"), QString());
    EXPECT_EQ(field(*v, 2, "fldname"),
              QStringLiteral("   3 ") + QString(10, u' ') + QStringLiteral("       5.00 "));
    EXPECT_EQ(field(*v, 3, "rem"), QStringLiteral("***  以下空白  ***"));
    EXPECT_EQ(field(*v, 3, "fldname"), QStringLiteral("    *** 以下空白***   "));
    EXPECT_EQ(field(*v, 4, "fldname"), QString());
    EXPECT_EQ(v->values.value("cBindfldcap").toString(),
              QStringLiteral("項次 科目名稱\u3000       收入 "));
    // The printed page carries the text lines.
    const QString page = test::pdfPages(pdf).join(u'\n');
    EXPECT_TRUE(page.contains(QStringLiteral("文具"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("以下空白")));
    EXPECT_TRUE(page.contains(QStringLiteral("150.00")));
}

// A cut never splits a character: the byte it frees is a blank, so an odd width is safe;
// a heading longer than its width is cut to it; names that are no column add nothing.
TEST(PcashfmtText, OddWidthsCutOnCharacters)
{
    using cash::RptsetRow;
    const cash::PrintLine line{text::Decimal(12),
                               QStringLiteral("C01"),
                               QStringLiteral("文具用品"),
                               QStringLiteral("備註"),
                               text::Decimal::parse("1234.5").value(),
                               text::Decimal()};
    struct Case {
        std::vector<RptsetRow> columns;
        QString text;
        QString heading;
    };
    const auto row = [](const char* name, const char* cap, int w) {
        return RptsetRow{QStringLiteral("pcashfmt"), 0, QLatin1String(name),
                         QString::fromUtf8(cap),     1, w};
    };
    for (const Case& c : {
             Case{{row("itemname", "科目名稱", 5)},
                  QStringLiteral("文具  "),
                  QStringLiteral("科目  ")},
             Case{{row("itemno", "代號", 3)}, QStringLiteral("C01 "), QStringLiteral("代  ")},
             Case{{row("line_no", "項次", 3)}, QStringLiteral(" 12 "), QStringLiteral(" 項 ")},
             Case{{row("tpricea", "收入", 9), row("goodno", "貨號", 5)},
                  QStringLiteral("  1234.50 "),
                  QStringLiteral("     收入 ")},
         }) {
        EXPECT_EQ(cash::textLine(c.columns, line, 2), c.text);
        EXPECT_EQ(cash::headingLine(c.columns), c.heading);
    }
}

// The switch is read from its own position only: twelve invoice lines a page leave the
// standard layout; the switch itself chooses the user layout. A column file missing gives
// the text line no column; one that does not parse stops the output, naming the file.
TEST_P(PcashfmtTest, SwitchAndColumnFile)
{
    addVoucher("C00001", 2);
    struct Case {
        const char* linesPerPage;
        const char* userLayout;
        const char* layout;
    };
    for (const Case& c : {Case{"12", "0", "rpcashfmt"}, Case{"12", " ", "rpcashfmt"},
                          Case{"8 ", "1", "udf_rpcashfmt"}}) {
        core::setMark(marks::inv_lines_per_page, QLatin1String(c.linesPerPage));
        core::setMark(marks::voucher_user_layout, QLatin1String(c.userLayout));
        auto v = print();
        ASSERT_TRUE(v);
        EXPECT_EQ(v->layout, QLatin1String(c.layout)) << c.linesPerPage << c.userLayout;
    }
    // No column file: the lines print with an empty text line.
    auto v = print();
    ASSERT_TRUE(v);
    EXPECT_EQ(field(*v, 0, "fldname"), QString());
    QFile::remove(pdf);
    writeColumns(R"([{"funno": "pcashfmt",)");
    EXPECT_FALSE(print());
    EXPECT_TRUE(msgs->last().text.contains(QStringLiteral("rptset.json")))
        << msgs->last().text.toStdString();
    EXPECT_FALSE(QFile::exists(pdf));
}

// The adjust window offers the receipt layout by its own box.
TEST_P(PcashfmtTest, AdjustWindowChoosesTheLayoutByItsBox)
{
    cash::registerPcashfmt();
    bool seen = false;
    const bool shots = !framework::shotsFolder().isEmpty() && GetParam() == db::Engine::Sqlite;
    test::FormDrivers drivers;
    drivers["scr_pcashfmt"] = [&seen, shots](framework::Stdforms& s) {
        auto* w = dynamic_cast<input::AdjustWindow*>(&s);
        ASSERT_NE(w, nullptr);
        auto* box = w->findChild<QCheckBox*>(QStringLiteral("check1"));
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->isChecked());
        EXPECT_EQ(w->layoutFile(), QStringLiteral("rpt/rpcashfmt.json"));
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        EXPECT_EQ(w->layoutFile(), QStringLiteral("rpt/rpcashm.json"));
        EXPECT_EQ(w->exportProgramFile(), QStringLiteral("prg/ex_pcashfmt.js"));
        if (shots)
            framework::takeShots(w, QStringLiteral("scr_pcashfmt"));
        seen = true;
    };
    test::driveOpenedForms(drivers);
    addVoucher("C00001", 1);
    Cashio f(nullptr, {});
    ASSERT_TRUE(test::showAndActivate(f));
    Pcashfmt p(&f, {QStringLiteral("C00001")});
    ASSERT_TRUE(test::showAndActivate(p));
    click(p.adjustImage);
    EXPECT_TRUE(seen);
    framework::setOpenObserver({});
    framework::unregisterForm(QStringLiteral("pcashfmt"));
    framework::unregisterForm(QStringLiteral("scr_pcashfmt"));
}

TEST_P(PcashfmtTest, Screenshots)
{
    if (framework::shotsFolder().isEmpty() || GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "no screenshot run";
    addVoucher("C00001", 3);
    Cashio f(nullptr, {});
    ASSERT_TRUE(test::showAndActivate(f));
    Pcashfmt p(&f, {QStringLiteral("C00001")});
    ASSERT_TRUE(test::showAndActivate(p));
    framework::takeShots(&p, QStringLiteral("pcashfmt"));
    QPrinter& printer = framework::currentPrinter();
    printer.setOutputFileName(framework::shotsFolder() + QStringLiteral("/rpcashfmt.pdf"));
    click(p.printImage);
}

MEMBERPOS_BOTH_ENGINES(PcashfmtTest);

} // namespace
