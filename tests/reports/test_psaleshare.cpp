// The staff commission report on both engines, through its ranges, its layout choice and
// its icons: the margin (amount plus points paid, less cost at the standard or the average
// cost) at the staff member's rate, exact to the amount decimals; commissions of 0 or less
// dropped after the no-data test (a return, a discount line, a line sold below cost, staff
// without a rate), staff without a staff record, a removed goods item counting at the cost
// recorded on its line, void bills and lines without a bill, the staff totals, the staff pickers,
// the printed pages and the screenshots.
#include "report_fixture.h"

#include "framework/rangefields.h"
#include "framework/reportrun.h"
#include "framework/screenshots.h"
#include "input/touchwidgets.h"
#include "reports/psaleshare.h"
#include "support/picker_driver.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QPrinter>
#include <QTimer>

using namespace memberpos;
using namespace memberpos::test;
using reports::Psaleshare;

namespace {

namespace marks = core::marks;

// Seeds one small shop and holds the steps the tests share: staff, item, sale and saleLine write
// rows, open shows the report, run exports it and returns text to compare. The expected figures
// below are worked out from these rows, so a new bill dated up to 2024-05-20 can change the
// results of several tests.
class Commission : public ReportTest {
protected:
    // A skip raised in ReportTest::SetUp returns from that function alone, so without the
    // IsSkipped test the inserts would still run for a skipped test.
    void SetUp() override
    {
        ReportTest::SetUp();
        if (IsSkipped())
            return;
        // Fixes the place where commissions are rounded; the 3.53 expected for S2 depends on it.
        core::setMark(marks::amount_decimals, QStringLiteral("2"));
        // Rates are percentages. The first and last code here also become the default staff range,
        // and S3, which has no row, falls inside it.
        staff("S1", "甲", "10");
        staff("S2", "乙", "5");
        staff("S4", "丁", "20");
        // goodno, name, standard cost, average cost, point type
        item("G1", "商品一", "80", "90", 1);
        // For P1 the margin is 0 plus 100 points less 60, which is 40, so S1 gets 4.00; at the
        // average cost of 70 it is 30 and 3.00.
        item("P1", "點數品", "60", "70", 3);
        item("E2", "集點品", "10", "20", 2);
        item("D1", "折扣", "0", "0", 1);
        sale("T1", "2024-05-01", "S1");
        saleLine("T1", "G1", "2", "150", "0");
        saleLine("T1", "P1", "1", "0", "-100"); // paid with 100 points
        // At 10 % this line would be -2.00; if it were kept, the S1 total of 29.00 would read
        // 27.00.
        saleLine("T1", "D1", "1", "-20", "0");  // a discount line: below 0, dropped
        sale("T2", "2024-05-02", "S1");
        saleLine("T2", "E2", "1", "50", "5");        // earns points: no points value
        // With no goods row the recorded 30 counts on either basis: (100 - 30) × 10 % = 7.00. The
        // G1 lines record a cost of 0 and are still charged 80 or 90, so the goods row goes first
        // where there is one.
        saleLine("T2", "X9", "1", "100", "0", "30"); // its goods item is gone
        sale("T3", "2024-05-03", "S2");
        saleLine("T3", "G1", "1", "150.5", "0"); // 70.50 × 5 % = 3.525 → 3.53
        // (-150 + 80) × 5 % is -3.50; netted against the line above it would leave S2 with 0.03
        // instead of 3.53.
        saleLine("T3", "G1", "-1", "150", "0");  // a return: dropped
        sale("T4", "2024-05-03", "S3");          // no staff record: rate 0
        saleLine("T4", "G1", "1", "150", "0");
        // Five pieces would add 5 × (150 - 80) × 10 % = 35.00 to S1, so a void bill let in shows
        // up clearly in the totals.
        sale("T5", "2024-05-03", "S1", 1); // void
        saleLine("T5", "G1", "5", "150", "0");
        // The margin is -10 at the standard cost and -20 at the average, so S4 has lines in range
        // but no row on either basis. The ranges test needs this to tell "nothing found" from
        // "nothing left".
        sale("T6", "2024-05-04", "S4"); // sold below cost: every line dropped
        saleLine("T6", "G1", "1", "70", "0");
        looseLine("T9", "2024-04-01", "", "G1", "1", "0"); // its bill is gone: never taken
    }
    void staff(const std::string& no, const std::string& name, const char* rate)
    {
        exec("INSERT INTO sales (salesno, salesname, srate) VALUES (?, ?, ?)",
             {no, name, dec(rate)});
    }
    void item(const std::string& no, const std::string& name, const char* scost, const char* cost,
              int pointtype)
    {
        exec("INSERT INTO goods (goodno, goodname, scost, cost, pointtype) VALUES (?, ?, ?, ?, ?)",
             {no, name, dec(scost), dec(cost), std::int64_t{pointtype}});
    }
    // Write the bill before its lines, because saleLine copies the date from this row. An outmark
    // of 1 makes the bill void.
    void sale(const std::string& tradeno, const std::string& date, const std::string& salesno,
              int outmark = 0)
    {
        exec("INSERT INTO outp (tradeno, tradedate, salesno, outmark) VALUES (?, ?, ?, ?)",
             {tradeno, date, salesno, std::int64_t{outmark}});
    }
    // The date comes from a subquery on outp, so a tradeno without a bill would get a null
    // tradedate. Bill-less lines therefore go through looseLine, which is given its date.
    void saleLine(const std::string& tradeno, const std::string& goodno, const char* qty,
                  const char* price, const char* points, const char* cost = "0")
    {
        // One counter runs over all bills and fills both pkno and line_no, so the numbers rise in
        // the order the lines are written.
        const int pkno = ++pkno_;
        exec("INSERT INTO opitem (tradeno, pkno, line_no, tradedate, goodno, tradeqty, "
             "saleprice, pointqty, cost) VALUES (?, ?, ?, (SELECT tradedate FROM outp WHERE "
             "tradeno = ?), ?, ?, ?, ?, ?)",
             {tradeno, std::int64_t{pkno}, std::int64_t{pkno}, tradeno, goodno, dec(qty),
              dec(price), dec(points), dec(cost)});
    }
    // The caller owns the form. A fatal ASSERT needs a function returning void, so a form that
    // fails to show is recorded here and the test goes on.
    std::unique_ptr<Psaleshare> open()
    {
        auto f = std::make_unique<Psaleshare>(nullptr, QVariantList{});
        EXPECT_TRUE(showAndActivate(*f));
        return f;
    }
    // The export icon: salesno|salesname|tradeno|goodno|goodname|totamo|totpoint|totcost|
    // totrate of each row handed out.
    QStringList run(Psaleshare& f)
    {
        // Cleared first so that the rows of an earlier export are not read again.
        exported.clear();
        click(f.exportImage);
        QStringList out;
        for (const auto& r : exportedRows()) {
            QStringList cells{r["salesno"], r["salesname"], r["tradeno"], r["goodno"],
                              r["goodname"]};
            // Parsing and writing with two decimals makes 14 and 14.00 compare equal on both
            // engines. Text that does not parse becomes 0.00, so a missing number fails only where
            // another value is expected.
            for (const char* n : {"totamo", "totpoint", "totcost", "totrate"})
                cells << QString::fromStdString(
                    text::Decimal::parse(r[n].toStdString()).value_or(text::Decimal{}).toString(2));
            out << cells.join(u'|');
        }
        return out;
    }

private:
    int pkno_ = 0;
};

// One open screen serves all the cases while the mark changes between exports, so the report has
// to pick up the cost basis at each output and not just when it opens.
TEST_P(Commission, BothCostBasesLineByLineAndPerStaffMember)
{
    struct Case {
        const char* name;
        const char* basis; // commission_cost_basis
        // Also the id of the button in layoutChoice.
        int layout;        // 1 明細, 2 總表
        QStringList rows;
    };
    // S1 adds up to 14.00 + 4.00 + 4.00 + 7.00 = 29.00 at standard cost and 12.00 + 3.00 + 3.00 +
    // 7.00 = 25.00 at average cost. For S2 the average cost gives 60.50 × 5 % = 3.025, rounded
    // half up to 3.03. A staff total keeps T1 and G1 from the first line although it also sums T2.
    const std::vector<Case> cases{
        {"standard cost, line by line",
         "0",
         1,
         {"S1|甲|T1|G1|商品一|300.00|0.00|160.00|14.00",
          "S1|甲|T1|P1|點數品|0.00|100.00|60.00|4.00", "S1|甲|T2|E2|集點品|50.00|0.00|10.00|4.00",
          "S1|甲|T2|X9||100.00|0.00|30.00|7.00", "S2|乙|T3|G1|商品一|150.50|0.00|80.00|3.53"}},
        {"average cost, line by line",
         "1",
         1,
         {"S1|甲|T1|G1|商品一|300.00|0.00|180.00|12.00",
          "S1|甲|T1|P1|點數品|0.00|100.00|70.00|3.00", "S1|甲|T2|E2|集點品|50.00|0.00|20.00|3.00",
          "S1|甲|T2|X9||100.00|0.00|30.00|7.00", "S2|乙|T3|G1|商品一|150.50|0.00|90.00|3.03"}},
        {"standard cost, staff totals (fields of the member's first line)",
         "0",
         2,
         {"S1|甲|T1|G1|商品一|450.00|100.00|260.00|29.00",
          "S2|乙|T3|G1|商品一|150.50|0.00|80.00|3.53"}},
        {"average cost, staff totals",
         "1",
         2,
         {"S1|甲|T1|G1|商品一|450.00|100.00|300.00|25.00",
          "S2|乙|T3|G1|商品一|150.50|0.00|90.00|3.03"}},
        {"a blank basis is the standard cost",
         " ",
         2,
         {"S1|甲|T1|G1|商品一|450.00|100.00|260.00|29.00",
          "S2|乙|T3|G1|商品一|150.50|0.00|80.00|3.53"}},
        {"any other basis is the average cost",
         "7",
         2,
         {"S1|甲|T1|G1|商品一|450.00|100.00|300.00|25.00",
          "S2|乙|T3|G1|商品一|150.50|0.00|90.00|3.03"}},
    };
    auto f = open();
    // The cases below run on these defaults: no first date, and staff from the first to the last
    // record.
    EXPECT_EQ(f->dates->xbeginno()->text(), "");
    EXPECT_EQ(f->dates->xendno()->text(), "2024/05/20");
    EXPECT_EQ(f->staff->xbeginno()->text().trimmed(), "S1");
    EXPECT_EQ(f->staff->xendno()->text().trimmed(), "S4");
    EXPECT_EQ(f->layoutChoice->checkedId(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::setMark(marks::commission_cost_basis, QString::fromLatin1(c.basis));
        click(f->layoutChoice->button(c.layout));
        const QStringList rows = run(*f);
        EXPECT_EQ(rows, c.rows) << rows.join(u'\n').toStdString();
    }
    EXPECT_FALSE(shown().contains(QStringLiteral("查無資料")));
}

TEST_P(Commission, RangesAndTheNoDataTest)
{
    struct Case {
        const char* name;
        QString staffFrom, staffTo, dateFrom, dateTo;
        int lineRows, staffRows; // rows handed to each layout
        // Kept apart from the row counts, since zero rows can also mean that lines were found and
        // all of them dropped.
        bool noData;             // "查無資料" and nothing output
    };
    // Up to 2024/05/01 only T1 counts: its discount line is dropped, leaving two lines and one
    // staff row. With S2 and an open end, S3 (rate 0) and S4 (below cost) are in range too but add
    // no row.
    const std::vector<Case> cases{
        {"an empty first date takes every line up to the second", "", "", "", "2024/05/01", 2, 1,
         false},
        {"a second date before the first", "", "", "2024/05/03", "2024/05/02", 0, 0, true},
        {"only a void bill's lines in range", "S1", "S1", "2024/05/03", "2024/05/03", 0, 0, true},
        {"lines found but every commission dropped: an empty output", "S4", "S4", "", "2024/05/20",
         0, 0, false},
        {"a trimmed staff bound is a prefix", "S2", "S2", "", "2024/05/20", 1, 1, false},
        {"an emptied end sets no limit", "S2", "", "", "2024/05/20", 1, 1, false},
        {"a period without sales", "", "", "2024/06/01", "2024/06/30", 0, 0, true},
        {"only a line whose bill is gone", "", "", "2024/04/01", "2024/04/01", 0, 0, true},
    };
    auto f = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        typeInto(f->staff->xbeginno(), c.staffFrom);
        typeInto(f->staff->xendno(), c.staffTo);
        typeInto(f->dates->xbeginno(), c.dateFrom);
        typeInto(f->dates->xendno(), c.dateTo);
        for (int layout : {1, 2}) {
            click(f->layoutChoice->button(layout));
            // Messages pile up over the whole test, so only those after this point belong to the
            // run below.
            const qsizetype before = shown().size();
            const QStringList rows = run(*f);
            EXPECT_EQ(rows.size(), layout == 1 ? c.lineRows : c.staffRows)
                << rows.join(u'\n').toStdString();
            EXPECT_EQ(shown().mid(before).count(QStringLiteral("查無資料")), c.noData ? 1 : 0);
            // Dropped commissions still produce an export, an empty one; the no-data case produces
            // none.
            EXPECT_EQ(exported.isEmpty(), c.noData);
        }
    }
}

TEST_P(Commission, StaffPickersFillOrEmptyTheirEnd)
{
    auto f = open();
    auto* from = f->findChild<input::PictureButton*>(QStringLiteral("pchoice_w1from"));
    auto* to = f->findChild<input::PictureButton*>(QStringLiteral("pchoice_w1to"));
    ASSERT_NE(from, nullptr);
    ASSERT_NE(to, nullptr);
    // The driver has to be in place before the click that opens the picker.
    drivers[QStringLiteral("seeksales")] = [](framework::Stdforms& s) {
        auto* picker = qobject_cast<framework::Pickerform*>(&s);
        ASSERT_NE(picker, nullptr);
        // Rows count from 0, so row 1 is the second staff record.
        pickerAct(*picker, PickAct::DoubleClickCell, 1, 0); // S2
    };
    click(from);
    EXPECT_EQ(f->staff->xbeginno()->text(), "S2");
    // Closed without a choice: that end empties and sets no limit.
    drivers[QStringLiteral("seeksales")] = [](framework::Stdforms& s) { s.reject(); };
    click(to);
    EXPECT_EQ(f->staff->xendno()->text(), "");
    // The focus goes to the field of the icon pressed even when nothing was chosen.
    EXPECT_EQ(f->focusWidget(), f->staff->xendno());
    const QStringList rows = run(*f);
    ASSERT_EQ(rows.size(), 1) << rows.join(u'\n').toStdString();
    EXPECT_TRUE(rows[0].startsWith("S2|"));
}

TEST_P(Commission, PrintedPages)
{
    // The mark is set before printing because the page names the basis, here 標準成本.
    core::setMark(marks::commission_cost_basis, QStringLiteral("0"));
    auto f = open();
    framework::installReportRunner();
    // A reference to the printer the report prints on, so the format and file name set here reach
    // the output.
    QPrinter& p = framework::currentPrinter();
    p.setOutputFormat(QPrinter::PdfFormat);
    struct Case {
        int layout;
        std::vector<const char*> texts;
        std::vector<const char*> absent;
    } cases[] = {
        {1,
         {"(明細)", "標準成本", "商品一", "點數品", "14.00", "3.53", "小計", "29.00", "合計",
          "32.53"},
         {"丁", "T4", "T5"}},
        {2, {"(總表)", "甲", "乙", "29.00", "3.53", "32.53"}, {"丁", "S3"}},
    };
    // Each layout prints to its own file, named before the print click. The grand total is 29.00 +
    // 3.53 = 32.53.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        const QString pdf = store->work.file(QStringLiteral("commission-%1.pdf").arg(c.layout));
        p.setOutputFileName(pdf);
        click(f->layoutChoice->button(c.layout));
        click(f->printImage);
        const QString page = pdfPages(pdf).join(u'\n');
        for (const char* text : c.texts)
            EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << text << "\n"
                                                                << page.toStdString();
        // 丁 had every commission dropped, T4 has rate 0 and T5 is void, so none may reach the
        // paper.
        for (const char* text : c.absent)
            EXPECT_FALSE(page.contains(QString::fromUtf8(text))) << text << "\n"
                                                                 << page.toStdString();
    }
}

TEST_P(Commission, Screenshots)
{
    // The picture name carries no engine, so one engine takes the shots.
    if (framework::shotsFolder().isEmpty() || GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "MEMBERPOS_SHOTS not set";
    auto f = open();
    framework::takeShots(f.get(), QStringLiteral("psaleshare"));
}

// Parameterised tests run only once their suite is instantiated, here for both engines.
MEMBERPOS_BOTH_ENGINES(Commission);

} // namespace
