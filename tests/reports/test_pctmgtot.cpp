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
