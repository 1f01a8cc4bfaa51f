// The point totals screen on both engines, through its icons: grouping by goods and by
// member with the signs of the lines (a return line takes its points off), void bills,
// the preset ranges against sales without a card or member, A1 against A10, exact
// per-line rounding of the amounts, and the screenshots.
#include "report_fixture.h"

#include "framework/rangefields.h"
#include "framework/reportrun.h"
#include "framework/screenshots.h"
#include "input/touchwidgets.h"
#include "reports/ptotctmp.h"
#include "support/xlsx_reader.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QPrinter>
#include <QRegularExpression>

using namespace memberpos;
using namespace memberpos::test;
using reports::Ptotctmp;

namespace {

class PointTotals : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        if (IsSkipped())
            return;
        member("M1");
        member("M10");
        card("C1", "M1");
        card("C2", "M10");
        goods("A1");
        goods("A10");
        goods("B1");
        bill("T1", "2024-05-01", "C1", "M1");
        line({"T1", "A1", "2", "100", "5"});
        bill("T2", "2024-05-02", "C1", "M1");
        line({"T2", "A10", "1", "30", "-4"});    // paid with points
        bill("T3", "2024-05-03", "C1", "M1", 1); // void
        line({"T3", "A1", "1", "100", "5"});
        bill("T4", "2024-05-04", "C2", "M10");
        line({"T4", "A1", "-1", "100", "-5"}); // a return: its points come off the card
        bill("T5", "2024-05-05", "", "");      // neither card nor member
        line({"T5", "A1", "1", "10", "1"});
        bill("T6", "2024-05-06", "C2", "M10");
        // Each line's amount is rounded on its own: 0.61725 twice is 1.2346.
        line({"T6", "B1", "0.5", "1.2345", "0"});
        line({"T6", "B1", "0.5", "1.2345", "0"});
        bill("T7", "2024-05-21", "C1", "M1"); // after the business date
        line({"T7", "A1", "1", "100", "5"});
    }
    std::unique_ptr<Ptotctmp> open()
    {
        auto f = std::make_unique<Ptotctmp>(nullptr, QVariantList{});
        EXPECT_TRUE(showAndActivate(*f));
        return f;
    }
    // code|name|added|used|amount|balance of each row handed out.
    QStringList run(Ptotctmp& f)
    {
        click(f.queryImage);
        exported.clear();
        click(f.exportImage);
        QStringList out;
        for (const auto& r : exportedRows())
            out << QStringList{r["goodno"],   r["goodname"], r["addpoint"],
                               r["usepoint"], r["amount"],   r["pointqty"]}
                       .join(u'|');
        return out;
    }
};

TEST_P(PointTotals, PresetsAndGrouping)
{
    auto f = open();
    EXPECT_EQ(f->cards->xbeginno()->text().trimmed(), "C1");
    EXPECT_EQ(f->cards->xendno()->text().trimmed(), "C2");
    EXPECT_EQ(f->members->xbeginno()->text().trimmed(), "M1");
    EXPECT_EQ(f->members->xendno()->text().trimmed(), "M10");
    EXPECT_EQ(f->dates->xbeginno()->text(), "");
    EXPECT_EQ(f->dates->xendno()->text(), "2024/05/20");
    EXPECT_EQ(run(*f),
              (QStringList{"A1|品A1|10|5|100|5", "A10|品A10|0|4|30|-4", "B1|品B1|0|0|1.2346|0"}));
    click(f->sort->button(2));
    EXPECT_EQ(run(*f), (QStringList{"M1|會員M1|10|4|230|6", "M10|會員M10|0|5|-98.7654|-5"}));
    const auto values = exportedRows();
    ASSERT_EQ(fields.value(0), "goodno");
}

TEST_P(PointTotals, OpenRangesTakeSalesWithoutCardOrMember)
{
    auto f = open();
    typeInto(f->cards->xbeginno(), QString());
    typeInto(f->members->xbeginno(), QString());
    click(f->sort->button(2));
    EXPECT_EQ(run(*f),
              (QStringList{"||1|0|10|1", "M1|會員M1|10|4|230|6", "M10|會員M10|0|5|-98.7654|-5"}));
    // A member to-value takes the members whose code begins with it; a narrower card range
    // keeps each member to the lines of its cards in it.
    typeInto(f->members->xbeginno(), QStringLiteral("M1"));
    typeInto(f->members->xendno(), QStringLiteral("M1"));
    typeInto(f->cards->xbeginno(), QStringLiteral("C2"));
    EXPECT_EQ(run(*f), (QStringList{"M10|會員M10|0|5|-98.7654|-5"}));
    // Under goods, a code that begins another keeps its own lines.
    click(f->sort->button(1));
    typeInto(f->cards->xbeginno(), QStringLiteral("C1"));
    typeInto(f->dates->xbeginno(), QStringLiteral("2024/05/02"));
    EXPECT_EQ(run(*f),
              (QStringList{"A1|品A1|0|5|-100|-5", "A10|品A10|0|4|30|-4", "B1|品B1|0|0|1.2346|0"}));
}

TEST_P(PointTotals, PrintedPageAndAShopsExportProgram)
{
    QPrinter& printer = framework::currentPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = store->work.file(QStringLiteral("printed.pdf"));
    printer.setOutputFileName(pdf);
    auto f = open();
    typeInto(f->cards->xendno(), QStringLiteral("C1"));
    click(f->queryImage);
    click(f->printImage);
    const QString page = pdfPages(pdf).join(u'\n');
    EXPECT_TRUE(page.contains(QStringLiteral("點數交易統計表"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("C1 ~ C1"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("品A10"))) << page.toStdString();
    // The total of the used points: 4 of A10 and nothing of A1 on card C1; the totals with
    // the rows' decimals.
    EXPECT_TRUE(page.contains(
        QRegularExpression(QStringLiteral("合計\\s+6\\.00\\s+10\\.00\\s+4\\.00\\s+230\\s"))))
        << page.toStdString();

    // The export program of the shop sees the rows and the output variables.
    writeFile(store->work.file(QStringLiteral("prg/ex_ptotctmp.js")),
              "cfunction = 'raw'; nheadline = 1; ncontentline = 1; nfieldn = 2;\n"
              "cHead1 = [lcBvipno, lcEvipno, lcBctmno, lcEctmno, ldBdate, ldEdate, lnSort]"
              ".join(';');\n"
              "cFldtype1 = 'C,0,0020,20,00,01, code,goodno';\n"
              "cFldtype2 = 'N,0,0020,20,00,01, used,usepoint';\n"
              "eprint();\n");
    exported.clear();
    click(f->exportImage);
    ASSERT_EQ(exported.size(), 1) << shown().join(u'\n').toStdString();
    const auto book = readXlsx(exported.first());
    ASSERT_TRUE(book);
    QStringList sheet;
    for (int r = 1; r < 8; ++r)
        sheet << book->row(r).join(u'|');
    const QString all = sheet.join(u'\n');
    EXPECT_TRUE(all.contains(QStringLiteral("C1;C1;M1;M10;;2024-05-20;1"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("A10|4"))) << all.toStdString();
}

TEST_P(PointTotals, Screenshots)
{
    if (framework::shotsFolder().isEmpty() || GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "MEMBERPOS_SHOTS not set";
    auto f = open();
    click(f->queryImage);
    framework::takeShots(f.get(), QStringLiteral("ptotctmp"));
}

MEMBERPOS_BOTH_ENGINES(PointTotals);

} // namespace
