// The member by goods totals on both engines, through its ranges and icons: one row per
// member and item with summed quantity and amount, the other fields from the pair's first
// line, lines without a member under the empty member, whole-code bounds (A1 never takes
// A10), void bills, a removed item without a name, the printed page and the screenshots.
#include "report_fixture.h"

#include "framework/rangefields.h"
#include "framework/reportrun.h"
#include "framework/screenshots.h"
#include "input/touchwidgets.h"
#include "reports/pctmgtot.h"

#include <QLineEdit>
#include <QPrinter>

using namespace memberpos;
using namespace memberpos::test;
using reports::Pctmgtot;

namespace {

class MemberGoods : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        if (IsSkipped())
            return;
        member("M1");
        member("M2");
        goods("A1");
        goods("A10");
        goods("Z1");
        bill("T1", "2024-05-01", "", "M1");
        line({"T1", "A1", "2", "100", "1"});
        line({"T1", "A10", "1", "30", "0"});
        bill("T2", "2024-05-03", "", "M1");
        line({"T2", "A1", "1", "90", "1"});  // another day, another price
        line({"T2", "D1", "1", "-20", "0"}); // a discount line of an item since removed
        bill("T3", "2024-05-02", "", "M2");
        line({"T3", "A1", "-1", "100", "-1"}); // a return
        bill("T4", "2024-05-02", "", "");      // no member
        line({"T4", "A1", "3", "10", "0"});
        bill("T5", "2024-05-02", "", "M1", 1); // void
        line({"T5", "A1", "9", "100", "1"});
        looseLine("T9", "2024-05-02", "M1", "A1", "5", "0"); // its bill is gone
    }
    std::unique_ptr<Pctmgtot> open()
    {
        auto f = std::make_unique<Pctmgtot>(nullptr, QVariantList{});
        EXPECT_TRUE(showAndActivate(*f));
        return f;
    }
    // ctmno|ctmname|goodno|goodname|tradeqty|gamount|saleprice|tradeno of each row.
    QStringList run(Pctmgtot& f)
    {
        exported.clear();
        click(f.exportImage);
        QStringList out;
        for (const auto& r : exportedRows())
            out << QStringList{r["ctmno"],    r["ctmname"], r["goodno"],    r["goodname"],
                               r["tradeqty"], r["gamount"], r["saleprice"], r["tradeno"]}
                       .join(u'|');
        return out;
    }
};

TEST_P(MemberGoods, TotalsPerMemberAndItem)
{
    auto f = open();
    EXPECT_EQ(f->members->xbeginno()->text(), "");
    EXPECT_EQ(f->members->xendno()->text().trimmed(), "M2");
    EXPECT_EQ(f->goods->xbeginno()->text().trimmed(), "A1");
    EXPECT_EQ(f->goods->xendno()->text().trimmed(), "Z1");
    struct Case {
        const char* name;
        QString memberFrom, memberTo, goodsFrom, goodsTo, dateTo;
        QStringList rows;
    };
    const std::vector<Case> cases{
        {"the presets: the empty member first, void and orphan lines left out, a removed item",
         "",
         "M2",
         "A1",
         "Z1",
         "2024/05/20",
         {"||A1|品A1|3|30|10|T4", "M1|會員M1|A1|品A1|3|290|100|T1",
          "M1|會員M1|A10|品A10|1|30|30|T1", "M1|會員M1|D1||1|-20|-20|T2",
          "M2|會員M2|A1|品A1|-1|-100|100|T3"}},
        {"an open goods start",
         "M1",
         "M1",
         "",
         "Z1",
         "2024/05/20",
         {"M1|會員M1|A1|品A1|3|290|100|T1", "M1|會員M1|A10|品A10|1|30|30|T1",
          "M1|會員M1|D1||1|-20|-20|T2"}},
        {"whole codes: A1 to A1 never takes A10",
         "M1",
         "M1",
         "A1",
         "A1",
         "2024/05/20",
         {"M1|會員M1|A1|品A1|3|290|100|T1"}},
        {"the second member emptied: only lines without a member",
         "",
         "",
         "A1",
         "A10",
         "2024/05/20",
         {"||A1|品A1|3|30|10|T4"}},
        {"an earlier end date",
         "M1",
         "M2",
         "A1",
         "A10",
         "2024/05/02",
         {"M1|會員M1|A1|品A1|2|200|100|T1", "M1|會員M1|A10|品A10|1|30|30|T1",
          "M2|會員M2|A1|品A1|-1|-100|100|T3"}},
        {"nothing in the period", "M1", "M2", "A1", "A10", "2024/04/30", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        typeInto(f->members->xbeginno(), c.memberFrom);
        typeInto(f->members->xendno(), c.memberTo);
        typeInto(f->goods->xbeginno(), c.goodsFrom);
        typeInto(f->goods->xendno(), c.goodsTo);
        typeInto(f->dates->xendno(), c.dateTo);
        const qsizetype before = shown().size();
        const QStringList rows = run(*f);
        EXPECT_EQ(rows, c.rows) << rows.join(u'\n').toStdString();
        EXPECT_EQ(shown().mid(before).contains(QStringLiteral("查無資料")), c.rows.isEmpty());
    }
}

// The fields a row does not total come from the pair's first line, by bill and line order,
// not from a later line of the pair nor from the last line read.
TEST_P(MemberGoods, RowsCarryTheFirstLine)
{
    exec("UPDATE opitem SET rem = 'first', cost = 12.5, gnote1 = '甲', shipdate = '2024-06-01', "
         "bommark = 3, okind = '折' WHERE tradeno = 'T1' AND pkno = 1");
    exec("UPDATE opitem SET rem = 'second', cost = 7, gnote1 = '乙', shipdate = '2024-07-01', "
         "bommark = 4 WHERE tradeno = 'T2' AND pkno = 3");
    exec("UPDATE opitem SET rem = 'return' WHERE tradeno = 'T3'");
    auto f = open();
    typeInto(f->dates->xendno(), QStringLiteral("2024/05/20"));
    exported.clear();
    click(f->exportImage);
    QMap<QString, QMap<QString, QString>> byPair;
    for (const auto& r : exportedRows())
        byPair[r["ctmno"] + u'|' + r["goodno"]] = r;
    ASSERT_TRUE(byPair.contains("M1|A1")) << fields.join(u',').toStdString();
    struct Case {
        const char* pair;
        const char* field;
        QString value;
    };
    const std::vector<Case> cases{
        {"M1|A1", "rem", "first"},
        {"M1|A1", "cost", "12.5"},
        {"M1|A1", "gnote1", "甲"},
        {"M1|A1", "bommark", "3"},
        {"M1|A1", "okind", "折"},
        {"M1|A1", "pkno", "1"},
        {"M1|A1", "line_no", "1"},
        {"M1|A1", "tradeqty", "3"},
        {"M1|A1", "ctmname", "會員M1"},
        {"M1|A1", "shipdate", "2024-06-01"},
        {"M1|A1", "tradedate", "2024-05-01"}, // T1's, not T2's 2024-05-03
        {"M1|A10", "rem", ""},
        {"M2|A1", "rem", "return"},
        {"M2|A1", "pointqty", "-1"},
        {"M2|A1", "goodname", "品A1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pair) + " " + c.field);
        EXPECT_EQ(byPair.value(c.pair).value(c.field), c.value);
    }
}

// Codes of every kind group whole and stand in MACHINE order: a member number with a
// blank head, goods codes that differ only by a trailing blank (their stored bytes break
// the tie), Chinese codes in Big5 order (口 A466 before 乾 B0AE, the reverse of their
// Unicode order). A line counts by its bill wherever the bill's date falls; a void bill's
// lines stay out whatever their dates.
TEST_P(MemberGoods, CodesAndBillsOfEveryKind)
{
    bill("T6", "2024-06-30", "", "M2"); // dated after the period
    looseLine("T6", "2024-05-10", "M2", "A1", "4", "0");
    bill("T7", "2024-04-01", "", "M2", 1); // void, dated before the period
    looseLine("T7", "2024-05-10", "M2", "Z1", "9", "0");
    bill("T8", "2024-05-05", "", " M3");
    line({"T8", "A1", "1", "7"});
    line({"T8", "A1 ", "2", "7"});
    line({"T8", "A口", "1", "5"});
    line({"T8", "A乾", "1", "6"});
    auto f = open();
    typeInto(f->dates->xbeginno(), QStringLiteral("2024/05/01"));
    typeInto(f->dates->xendno(), QStringLiteral("2024/05/20"));
    exported.clear();
    click(f->exportImage);
    QStringList rows;
    for (const auto& r : exportedRows())
        rows << QStringList{r["ctmno"], r["goodno"], r["tradeqty"], r["gamount"], r["tradeno"]}
                    .join(u'|');
    const QStringList expected{"|A1|3|30|T4",    " M3|A1|1|7|T8",  " M3|A1|2|14|T8",
                               " M3|A口|1|5|T8", " M3|A乾|1|6|T8", "M1|A1|3|290|T1",
                               "M1|A10|1|30|T1", "M1|D1|1|-20|T2", "M2|A1|3|-100|T3"};
    EXPECT_EQ(rows, expected) << rows.join(u'\n').toStdString();
}

// A pair's first line is the first of its first bill in line order, the line number's
// decimal included (an allowance line numbered 2.1 stands after line 2, whatever its key).
TEST_P(MemberGoods, FirstLineInLineOrder)
{
    bill("T6", "2024-05-04", "", "M2");
    line({"T6", "Z1", "1", "5"}); // the earlier key
    line({"T6", "Z1", "2", "5"});
    exec(
        "UPDATE opitem SET line_no = 2.1, rem = 'allowance' WHERE tradeno = 'T6' AND tradeqty = 1");
    exec("UPDATE opitem SET line_no = 2, rem = 'goods' WHERE tradeno = 'T6' AND tradeqty = 2");
    auto f = open();
    typeInto(f->dates->xendno(), QStringLiteral("2024/05/20"));
    exported.clear();
    click(f->exportImage);
    QMap<QString, QMap<QString, QString>> byPair;
    for (const auto& r : exportedRows())
        byPair[r["ctmno"] + u'|' + r["goodno"]] = r;
    ASSERT_TRUE(byPair.contains("M2|Z1"));
    EXPECT_EQ(byPair["M2|Z1"]["rem"], "goods");
    EXPECT_EQ(byPair["M2|Z1"]["line_no"], "2");
    EXPECT_EQ(byPair["M2|Z1"]["tradeqty"], "3");
}

// Lines stored in another order than their dates (an import, a copied store) give the same
// rows as lines written day by day.
TEST_P(MemberGoods, LinesStoredOutOfDateOrder)
{
    auto f = open();
    typeInto(f->dates->xendno(), QStringLiteral("2024/05/20"));
    const QStringList dayByDay = run(*f);
    ASSERT_EQ(dayByDay.size(), 5);
    // Lines of other years, stored between and after the period's own.
    exec("UPDATE opitem SET pkno = pkno + 1000, line_no = line_no + 1000 WHERE tradeno = 'T2'");
    for (int i = 0; i < 40; ++i)
        looseLine("T9" + std::to_string(i), i % 2 ? "2019-01-01" : "2030-01-01", "M1", "A1", "1",
                  "0");
    exec("INSERT INTO opitem (tradeno, pkno, line_no, tradedate, ctmno, goodno, tradeqty, "
         "saleprice) SELECT tradeno, pkno - 1000, line_no - 1000, tradedate, ctmno, goodno, "
         "tradeqty, saleprice FROM opitem WHERE tradeno = 'T2'");
    exec("DELETE FROM opitem WHERE tradeno = 'T2' AND pkno > 1000");
    EXPECT_EQ(run(*f), dayByDay);
}

TEST_P(MemberGoods, PrintedPage)
{
    auto f = open();
    framework::installReportRunner();
    QPrinter& p = framework::currentPrinter();
    p.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = store->work.file(QStringLiteral("member-goods.pdf"));
    p.setOutputFileName(pdf);
    click(f->printImage);
    const QString page = pdfPages(pdf).join(u'\n');
    for (const char* text : {"會員商品銷貨統計", "會員M1", "品A10", "290", "合計"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << text << "\n" << page.toStdString();
}

TEST_P(MemberGoods, Screenshots)
{
    if (framework::shotsFolder().isEmpty() || GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "MEMBERPOS_SHOTS not set";
    auto f = open();
    framework::takeShots(f.get(), QStringLiteral("pctmgtot"));
}

MEMBERPOS_BOTH_ENGINES(MemberGoods);

} // namespace
