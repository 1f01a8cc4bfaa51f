// The day's goods statistics on both engines, through its icons: an item on three bills,
// a shift (also one named longer than the stored width), a net return and a whole return,
// two prices, goods without a class first, the first line's fields, an empty day, the
// locked date, the printed page and the screenshots.
#include "report_fixture.h"

#include "framework/reportrun.h"
#include "framework/screenshots.h"
#include "input/touchwidgets.h"
#include "reports/pdaygoods.h"

#include <QLineEdit>
#include <QPrinter>

using namespace memberpos;
using namespace memberpos::test;
using reports::Pdaygoods;

namespace {

// Each test starts from the same six bills, and the form is driven as a user would: type the date
// and shift, click an icon, read back what was handed out. The export tests go through open() and
// run(), which turns the exported rows into joined strings that a table of cases can compare. The
// printing test sends the form's starting date to a PDF instead. Expected figures follow from the
// lines in SetUp, so a changed line there shifts several cases at once.
class DayGoods : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        if (IsSkipped())
            return;
        // C1 has an empty class and so leads the expected rows; A1 is in K2 and comes last
        // although its code sorts first.
        exec("INSERT INTO goods (goodno, goodname, kindno) VALUES ('A1', '品A1', 'K2'), "
             "('B1', '品B1', 'K1'), ('C1', '品C1', ''), ('R1', '品R1', 'K1')");
        shiftBill("S1", "早班");
        line({"S1", "A1", "2", "50", "1.5"});
        line({"S1", "C1", "1", "5", "0"});
        shiftBill("S2", "NIGHTSHIFT");        // as the counter stores "NIGHTSHIFT-2"
        line({"S2", "A1", "1", "45", "1.5"}); // another price
        line({"S2", "R1", "2", "10", "0"});
        shiftBill("S3", "早班");
        line({"S3", "A1", "3", "50", "1.5"});
        line({"S3", "R1", "-2", "10", "0"}); // the whole quantity returned
        shiftBill("S4", "早班");
        // The return has a minus on both quantity and points. The pair must still come to 0 points
        // (2 - 2), not the 4 that plainly multiplying 1 × 2 and -1 × -2 would give.
        line({"S4", "B1", "1", "20", "2"});
        line({"S4", "B1", "-1", "20", "-2"}); // a net return of points too
        shiftBill("S5", "早班", 1);           // void
        line({"S5", "A1", "9", "50", "1"});
        // The day before: its 7 of A1 must not join the 6 expected for the 20th.
        bill("S6", "2024-05-19", "", "");
        line({"S6", "A1", "7", "50", "1"});
    }
    void TearDown() override
    {
        // The mark is global and outlives the form, so a test that locks the date would leave it
        // locked for the next one.
        core::globals()._xlogingdmk = 0;
        ReportTest::TearDown();
    }
    void shiftBill(const std::string& no, const std::string& shift, int outmark = 0)
    {
        exec("INSERT INTO outp (tradeno, tradedate, schno, outmark) VALUES (?, '2024-05-20', ?, "
             "?)",
             {no, shift, std::int64_t{outmark}});
    }
    std::unique_ptr<Pdaygoods> open()
    {
        auto f = std::make_unique<Pdaygoods>(nullptr, QVariantList{});
        // EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a value.
        EXPECT_TRUE(showAndActivate(*f));
        return f;
    }
    // kindno|goodno|goodname|sendqty1|pointqty|tradeno|saleprice of each row handed out.
    QStringList run(Pdaygoods& f, const QString& date, const QString& shift = {})
    {
        // Both fields are typed on every call, as the cases share one form and would otherwise
        // inherit the last filter.
        typeInto(f.date, date);
        typeInto(f.shift, shift);
        exported.clear();
        click(f.exportImage);
        QStringList out;
        for (const auto& r : exportedRows())
            out << QStringList{r["kindno"],   r["goodno"],  r["goodname"],  r["sendqty1"],
                               r["pointqty"], r["tradeno"], r["saleprice"], r["schno"]}
                       .join(u'|');
        return out;
    }
};

TEST_P(DayGoods, TotalsByClassAndItem)
{
    auto f = open();
    EXPECT_EQ(f->date->text(), "2024/05/20");
    struct Case {
        const char* name;
        QString date, shift;
        QStringList rows;
    };
    // A1 on the whole day: 2 + 1 + 3 = 6 pieces and 3 + 1.5 + 4.5 = 9 points, with bill, price and
    // shift from S1. R1 nets to 0 yet keeps its row; under 早班 alone only its return counts, giving
    // -2.
    const std::vector<Case> cases{
        {"the whole day",
         "2024/05/20",
         "",
         {"|C1|品C1|1|0|S1|5|早班", "K1|B1|品B1|0|0|S4|20|早班", "K1|R1|品R1|0|0|S2|10|NIGHTSHIFT",
          "K2|A1|品A1|6|9|S1|50|早班"}},
        {"one shift",
         "2024/05/20",
         "早班",
         {"|C1|品C1|1|0|S1|5|早班", "K1|B1|品B1|0|0|S4|20|早班", "K1|R1|品R1|-2|0|S3|10|早班",
          "K2|A1|品A1|5|7.5|S1|50|早班"}},
        {"a shift named longer than the stored width",
         "2024/05/20",
         "NIGHTSHIFT-2",
         {"K1|R1|品R1|2|0|S2|10|NIGHTSHIFT", "K2|A1|品A1|1|1.5|S2|45|NIGHTSHIFT"}},
        {"an empty day", "2024/05/01", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages pile up over the cases, so only those after this point belong to the current
        // one.
        const qsizetype before = shown().size();
        const QStringList rows = run(*f, c.date, c.shift);
        EXPECT_EQ(rows, c.rows) << rows.join(u'\n').toStdString();
        EXPECT_EQ(shown().mid(before).contains(QStringLiteral("查無資料")), c.rows.isEmpty());
    }
}

TEST_P(DayGoods, LockedDateAndPrintedPage)
{
    // Set before the form opens, as the checks below read the state it opens in.
    core::globals()._xlogingdmk = 1;
    auto f = open();
    EXPECT_FALSE(f->date->isEnabled());
    EXPECT_FALSE(f->dateCalendar->isVisible());
    framework::installReportRunner();
    QPrinter& p = framework::currentPrinter();
    p.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = store->work.file(QStringLiteral("goods.pdf"));
    p.setOutputFileName(pdf);
    click(f->printImage);
    const QString page = pdfPages(pdf).join(u'\n');
    // 6.00 is A1's quantity for the day and 9.00 its points.
    for (const char* text : {"營業日期: 2024-05-20", "品C1", "品A1", "6.00", "9.00", "合計"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << text << "\n" << page.toStdString();
}

TEST_P(DayGoods, Screenshots)
{
    if (framework::shotsFolder().isEmpty() || GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "MEMBERPOS_SHOTS not set";
    auto f = open();
    framework::takeShots(f.get(), QStringLiteral("pdaygoods"));
}

MEMBERPOS_BOTH_ENGINES(DayGoods);

} // namespace
