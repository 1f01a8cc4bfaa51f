// The invoice detail query driven through its widgets: valid and voided sales by date and
// shift, the shift picker's cancel, output to PDF and the empty table; its adjust window.
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "database/definitions.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/prtseter.h"
#include "framework/reportrun.h"
#include "framework/screenshots.h"
#include "framework/showgrid.h"
#include "input/adjustwindow.h"
#include "invoice/chkrecp.h"
#include "invoice/register.h"
#include "masters/possch_pickers.h"
#include "support/forms.h"
#include "support/report.h"
#include "support/store.h"

#include <QDir>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>

namespace memberpos::test {
namespace {

using invoice::Chkrecp;

// SetUp fills a store with two shifts and five sales, fixes the business date and sends the
// printer to a PDF file; the tests then build the window on that data. A query runs when readimage
// is clicked; changing a criterion alone leaves the grid as it was, and printing takes its rows
// from the grid. The shift picker is answered through the open observer, which has to be set
// before the click that opens the picker. Results are read from the grid's model, the recorded
// messages and the PDF file.
class ChkrecpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store.start({database::stDatabase(), database::gaDatabase()});
        conn = store.conn;
        // The window's to-date starts from this value, so it has to be set before a Chkrecp is
        // built.
        core::globals()._xtoday = QDate(2024, 5, 20);
        core::globals()._xtitle = QStringLiteral("測試商店");
        core::globals()._xtemppath = store.work.file("temp") + "/";
        QDir().mkpath(store.work.file("temp"));
        // Two decimals turn the stored 105 into 105.00 in the grid and 52.5 into 52.50 on the
        // printed page.
        core::setMark(core::marks::amount_decimals, "2");
        invoice::registerInvoiceForms();
        masters::registerShiftPickers();
        framework::installReportRunner();
        // 早班Morning takes eleven bytes in Big5 (two characters of two bytes, then seven letters).
        // The sales below hold the ten-byte 早班Mornin, so a filter comparing the full name would
        // match none of them.
        conn->exec("INSERT INTO possch (schno, schname) VALUES ('000001', '早班Morning'), "
                   "('000002', '晚班')");
        struct Sale {
            const char* tradeno;
            const char* date;
            const char* schno;
            const char* recpno;
            int outmark;
            const char* amount;
        };
        // The dates sit on the edges of the ranges queried later: A00001 on the from-date, A00005
        // one day before it, A00002 on the business date and A00004 one day after it. A00003 lies
        // inside the range but carries outmark 1, which makes it the voided sale.
        for (const Sale& s : {Sale{"A00001", "2024-05-01", "早班Mornin", "AB00000001", 0, "105"},
                              Sale{"A00002", "2024-05-20", "晚班", "", 0, "52.5"},
                              Sale{"A00003", "2024-05-10", "早班Mornin", "AB00000002", 1, "30"},
                              Sale{"A00004", "2024-05-21", "晚班", "AB00000003", 0, "9"},
                              Sale{"A00005", "2024-04-30", "晚班", "AB00000004", 0, "7"}})
            conn->exec("INSERT INTO outp (tradeno, tradedate, schno, recpno, outmark, "
                       "taxamount) VALUES (?, ?, ?, ?, ?, ?)",
                       {s.tradeno, s.date, s.schno, s.recpno, std::int64_t(s.outmark),
                        *text::Decimal::parse(s.amount)});
        // The printer object lives outside the fixture, so its format and file name are set anew
        // for each test. Whether printed.pdf exists then tells if a print took place.
        QPrinter& p = framework::currentPrinter();
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(store.work.file("printed.pdf"));
    }
    void TearDown() override { framework::setOpenObserver({}); }

    // The grid as it shows its rows: bill number and invoice number.
    static std::vector<std::string> listed(Chkrecp& f)
    {
        // Cells are trimmed, so a sale without an invoice number reads as "A00002|" whatever the
        // padding.
        std::vector<std::string> out;
        auto* m = static_cast<framework::ViewRowsModel*>(f.grid()->model());
        for (int r = 0; r < f.rows(); ++r)
            out.push_back(
                (m->cellText(r, 2).trimmed() + "|" + m->cellText(r, 3).trimmed()).toStdString());
        return out;
    }
    // The search picture of the shift, answered in the picker by a tap on `row` (-1: its
    // cancel picture).
    void pickShift(Chkrecp& f, int row)
    {
        framework::setOpenObserver([row](framework::Stdforms& form) {
            // The click on schimage returns after the picker has been answered, so the tap is
            // queued here and runs once the picker's own event loop turns. Tying the timer to the
            // form drops it if the form goes away first.
            QTimer::singleShot(0, &form, [&form, row] {
                auto& p = static_cast<framework::Pickerform&>(form);
                if (row < 0) {
                    click(p.image("cancelimage"));
                    return;
                }
                QTableView* g = p.showgrid1()->grid1();
                QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                                  g->visualRect(g->model()->index(row, 0)).center());
            });
        });
        click(f.button("schimage"));
        framework::setOpenObserver({});
    }

    TestStore store;
    // Borrowed from store, which owns the connection.
    db::Connection* conn = nullptr;
    core::ScopedScriptedMessages messages;
};

TEST_F(ChkrecpTest, QueriesValidAndVoidedSalesByDateAndShift)
{
    Chkrecp f(nullptr, {});
    ASSERT_TRUE(showAndActivate(f));
    EXPECT_EQ(f.fromDate()->text(), "");
    EXPECT_EQ(f.toDate()->text(), "2024-05-20") << "the to-date starts at the business date";
    EXPECT_TRUE(f.validOption()->isChecked());
    using Rows = std::vector<std::string>;
    // The empty from-date sets no lower bound, so A00005 of April 30 is in. A00004 is one day too
    // late and A00003 is voided. Rows come by date, not by bill number.
    click(f.button("readimage"));
    EXPECT_EQ(listed(f), (Rows{"A00005|AB00000004", "A00001|AB00000001", "A00002|"}))
        << "every shift, the to-date included, a sale without invoice listed blank";

    typeInto(f.fromDate()->text1(), "2024-05-01");
    click(f.button("readimage"));
    EXPECT_EQ(listed(f), (Rows{"A00001|AB00000001", "A00002|"}));

    pickShift(f, 1); // 早班Morning, listed after 晚班 by its Big5 bytes? no: by the picker's order
    const QString chosen = f.shiftName()->text();
    EXPECT_TRUE(chosen == "早班Morning" || chosen == "晚班") << chosen.toStdString();
    // The test does not rely on the picker's order: if row 1 was 晚班, the other of the two rows is
    // taken.
    if (chosen != "早班Morning")
        pickShift(f, 0);
    EXPECT_EQ(f.shiftName()->text(), "早班Morning");
    click(f.button("readimage"));
    EXPECT_EQ(listed(f), (Rows{"A00001|AB00000001"})) << "the name cut to the bill's ten bytes";

    // The dates and the shift chosen above still apply; A00003 of May 10 fits both.
    click(f.voidedOption());
    click(f.button("readimage"));
    EXPECT_EQ(listed(f), (Rows{"A00003|AB00000002"})) << "a voided sale only under 作廢發票";

    pickShift(f, -1);
    EXPECT_EQ(f.shiftName()->text(), "") << "a cancelled picker clears the shift";
    click(f.validOption());
    // Moving the to-date by one day brings in A00004, while the from-date of May 1 still keeps
    // A00005 out.
    typeInto(f.toDate()->text1(), "2024-05-21");
    click(f.button("readimage"));
    EXPECT_EQ(listed(f), (Rows{"A00001|AB00000001", "A00002|", "A00004|AB00000003"}));
    EXPECT_EQ(static_cast<framework::ViewRowsModel*>(f.grid()->model())->cellText(0, 4).trimmed(),
              "105.00");

    typeInto(f.fromDate()->text1(), "2024-05-22");
    click(f.button("readimage"));
    EXPECT_EQ(f.rows(), 0) << "a from-date after the to-date selects nothing";
    EXPECT_TRUE(messages->empty());
}

TEST_F(ChkrecpTest, PrintsWhatTheGridHoldsAndRefusesAnEmptyTable)
{
    Chkrecp f(nullptr, {});
    ASSERT_TRUE(showAndActivate(f));
    click(f.toolbar()->prtbtn);
    EXPECT_EQ(messages->last().text, "明細無資料");
    EXPECT_FALSE(QFile::exists(store.work.file("printed.pdf")));

    click(f.button("readimage"));
    ASSERT_EQ(f.rows(), 3);
    // output prints the grid, not a new query
    conn->exec("DELETE FROM outp");
    // The refusal from the first press is already recorded, so the check starts after it.
    const size_t before = messages->shown().size();
    click(f.toolbar()->prtbtn);
    for (size_t i = before; i < messages->shown().size(); ++i)
        EXPECT_NE(messages->shown()[i].text, "明細無資料");
    const QStringList pages = test::pdfPages(store.work.file("printed.pdf"));
    ASSERT_EQ(pages.size(), 1);
    // The blank from-date leaves nothing in front of the "~" in the printed range.
    for (const char* text : {"測試商店", "交易發票", "A00005", "AB00000004", "105.00", "52.50",
                             "~ 2024-05-20", "第1頁/共1頁"})
        EXPECT_TRUE(pages[0].contains(QString::fromUtf8(text))) << text;

    click(f.button("clearimage"));
    EXPECT_EQ(f.rows(), 0);
    // The earlier output has to go first, or the last check would find that file instead of
    // showing that nothing was printed.
    QFile::remove(store.work.file("printed.pdf"));
    click(f.toolbar()->prtbtn);
    EXPECT_EQ(messages->last().text, "明細無資料");
    EXPECT_FALSE(QFile::exists(store.work.file("printed.pdf")));
}

TEST_F(ChkrecpTest, AdjustWindowOffersTheLayoutAndBothScripts)
{
    ASSERT_TRUE(framework::formExists("scr_chkrecp"));
    input::AdjustWindow w(input::AdjustSpec{"scr_chkrecp", true, {"rpchkrecp"}}, nullptr,
                          {QStringLiteral("chkrecp")});
    EXPECT_EQ(w.layoutFile(), "rpt/rpchkrecp.json");
    EXPECT_EQ(w.exportProgramFile().toLower(), "prg/ex_chkrecp.js");
    if (!framework::shotsFolder().isEmpty()) {
        EXPECT_EQ(framework::takeShots(&w, "scr_chkrecp"), 3);
        Chkrecp f(nullptr, {});
        // The seeded sales fill the grid, so the pictures show a table with rows.
        click(f.button("readimage"));
        EXPECT_EQ(framework::takeShots(&f, "chkrecp"), 3);
    }
}

} // namespace
} // namespace memberpos::test
