// The sale line inquiry on both engines, through its filters and icons: the bill's values
// on the first line of each run of its lines, a member filter keeping a bill's second line,
// the tender conditions from the program's tender picker (cash and card on one bill, a
// return's negative cash, other tenders named and unnamed), a shift named longer than the
// stored width, points per unit, an earlier result printed after the filters changed, and
// the screenshots.
#include "report_fixture.h"

#include "core/settings_values.h"
#include "framework/layouts.h"
#include "framework/rangefields.h"
#include "framework/reportrun.h"
#include "framework/screenshots.h"
#include "framework/showgrid.h"
#include "input/touchwidgets.h"
#include "reports/chkgoods.h"
#include "support/picker_driver.h"

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QPrinter>
#include <QStyle>
#include <QTableView>

using namespace memberpos;
using namespace memberpos::test;
using reports::Chkgoods;

namespace {

class SaleLines : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        if (IsSkipped())
            return;
        member("M1");
        member("M2");
        goods("A1");
        goods("B1");
        exec("UPDATE goods SET kindno = 'K1' WHERE goodno = 'A1'");
        // T1: three lines, M1's first and third, M2's second (as a split bill stores them);
        // paid part in cash, part by card.
        sale("T1", "2024-05-01", "早班", "M1", "300", "100", "200", "0", "0");
        line({"T1", "A1", "2", "100", "1.5"});
        lineOf("T1", "M2", "B1", "1", "50", "0");
        line({"T1", "A1", "1", "50", "1.5"});
        // T2: a return paid back in cash, on the long shift.
        sale("T2", "2024-05-02", "NIGHTSHIFT", "M2", "-100", "-100", "0", "0", "0");
        line({"T2", "A1", "-1", "100", "-1.5"});
        // T3 and T4: the first and the third other tender.
        sale("T3", "2024-05-03", "早班", "M1", "80", "0", "0", "80", "0");
        line({"T3", "B1", "1", "80", "2"});
        sale("T4", "2024-05-04", "早班", "M1", "70", "0", "0", "0", "70");
        line({"T4", "Z9", "1", "70", "0"}); // an item since removed
        sale("T5", "2024-05-04", "早班", "M1", "10", "10", "0", "0", "0", 1); // void
        line({"T5", "A1", "1", "10", "1"});
        sale("T6", "2024-05-21", "早班", "M1", "10", "10", "0", "0", "0"); // after today
        line({"T6", "A1", "1", "10", "1"});
    }
    void sale(const std::string& no, const std::string& date, const std::string& shift,
              const std::string& ctmno, const char* total, const char* cash, const char* card,
              const char* other1, const char* other3, int outmark = 0)
    {
        exec("INSERT INTO outp (tradeno, tradedate, schno, tradetime, salesno, vipno, ctmno, "
             "recpno, tamount, cashpay, crdpay, othpay1, othpay3, outmark, payrem1) VALUES (?, ?, "
             "?, '10:05', 'S1', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {no, date, shift, "C" + ctmno, ctmno, "R" + no, dec(total), dec(cash), dec(card),
              dec(other1), dec(other3), std::int64_t{outmark}, "備" + no});
    }
    void lineOf(const std::string& no, const std::string& ctmno, const std::string& goodno,
                const char* qty, const char* price, const char* points)
    {
        line({no, goodno, qty, price, points});
        exec("UPDATE opitem SET ctmno = ? WHERE tradeno = ? AND pkno = (SELECT max(pkno) FROM "
             "opitem)",
             {ctmno, no});
    }
    std::unique_ptr<Chkgoods> open()
    {
        auto f = std::make_unique<Chkgoods>(nullptr, QVariantList{});
        EXPECT_TRUE(showAndActivate(*f));
        return f;
    }
    // Chooses `tender` in the program's tender picker; returns the list it offered.
    QStringList chooseTender(Chkgoods& f, const QString& tender)
    {
        QStringList offered;
        drivers["lookpaygroup"] = [&](framework::Stdforms& s) {
            auto& p = dynamic_cast<framework::Pickerform&>(s);
            framework::ViewRowsModel* model = p.showgrid1()->model();
            for (int r = 0; r < model->rowCount(); ++r)
                offered << model->cellText(r, 0).trimmed();
            pickerAct(p, PickAct::TapCell, int(offered.indexOf(tender.trimmed())), 0);
        };
        click(f.tenderPick);
        drivers.erase(QStringLiteral("lookpaygroup"));
        return offered;
    }
    // tradeno|tamount2|schno|goodname2|tradeqty|pointqty|amount|ctmno|ctmname|cashpay|
    // crdpay|othpay|payrem1 of each row the query left.
    QStringList run(Chkgoods& f)
    {
        click(f.queryImage);
        return exportRows(f);
    }
    QStringList exportRows(Chkgoods& f)
    {
        exported.clear();
        click(f.exportImage);
        QStringList out;
        for (const auto& r : exportedRows())
            out << QStringList{r["tradeno"],  r["tamount2"], r["schno"],  r["goodname2"],
                               r["tradeqty"], r["pointqty"], r["amount"], r["ctmno"],
                               r["ctmname"],  r["cashpay"],  r["crdpay"], r["othpay"],
                               r["payrem1"]}
                       .join(u'|');
        return out;
    }
};

TEST_P(SaleLines, BillValuesOnTheFirstLineOfEachRun)
{
    auto f = open();
    EXPECT_EQ(f->dates->xendno()->text(), "2024/05/20");
    const QStringList all = run(*f);
    EXPECT_EQ(
        all,
        (QStringList{
            "T1|300|早班|品A1|2|1.5|200|M1|會員M1|100|200|0|備T1",
            "|||品B1|1|0|50|M2||0|0|0|備T1",
            "|||品A1|1|1.5|50|M1||0|0|0|備T1",
            "T2|'-100|NIGHTSHIFT|品A1|-1|-1.5|-100|M2|會員M2|-100|0|0|備T2", // a text kept as text
            "T3|80|早班|品B1|1|2|80|M1|會員M1|0|0|80|備T3",
            "T4|70|早班||1|0|70|M1|會員M1|0|0|70|備T4",
        }))
        << all.join(u'\n').toStdString();
    const auto rows = exportedRows();
    EXPECT_EQ(rows[0].value("tradedate2"), "2024/05/01");
    EXPECT_EQ(rows[1].value("tradedate2"), "");
    EXPECT_EQ(rows[0].value("recpno"), "RT1");
    EXPECT_EQ(rows[1].value("recpno"), "");
    EXPECT_EQ(rows[0].value("tradetime"), "10:05");
    EXPECT_EQ(rows[0].value("salesno"), "S1");
    EXPECT_EQ(rows[1].value("salesno"), "");
    EXPECT_EQ(fields.size(), 29);
    // The bill's amount, kept as text, stands right-aligned with the figures.
    QStringList right;
    const QAbstractItemModel* m = f->grid()->model();
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->data(m->index(0, c), Qt::TextAlignmentRole).toInt() & Qt::AlignRight)
            right << m->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(right, (QStringList{"單據金額", "數量", "點數", "小計金額"}));
    // The member filter keeps only the bill's second line, which then carries the bill.
    typeInto(f->member, QStringLiteral("M2"));
    typeInto(f->dates->xendno(), QStringLiteral("2024/05/01"));
    EXPECT_EQ(run(*f), (QStringList{"T1|300|早班|品B1|1|0|50|M2|會員M2|100|200|0|備T1"}));
}

TEST_P(SaleLines, FiltersAndTenders)
{
    core::setMark(core::marks::tender_other1_name, QStringLiteral("悠遊卡"));
    auto f = open();
    const QStringList offered = chooseTender(*f, QStringLiteral("現金"));
    EXPECT_EQ(offered,
              (QStringList{"取消條件", "現金", "禮券", "刷卡", "悠遊卡", "其他二", "其他三"}));
    struct Case {
        const char* name;
        QString tender, shift, staff, kind;
        QStringList bills; // the bill numbers of the rows, blank for a run's later lines
    };
    const std::vector<Case> cases{
        {"cash: a return's negative cash is dropped", "現金", "", "", "", {"T1", "", ""}},
        {"card passes the same bill", "刷卡", "", "", "", {"T1", "", ""}},
        {"a named other tender", "悠遊卡", "", "", "", {"T3"}},
        {"an unnamed other tender", "其他三", "", "", "", {"T4"}},
        {"any tender again", "取消條件", "", "", "", {"T1", "", "", "T2", "T3", "T4"}},
        {"a shift longer than the stored width", "", "NIGHTSHIFT-2", "", "", {"T2"}},
        {"an operator on file", "", "", "S1", "", {"T1", "", "", "T2", "T3", "T4"}},
        {"another operator", "", "", "S2", "", {}},
        {"a class", "", "", "", "K1", {"T1", "", "T2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.tender.isEmpty())
            chooseTender(*f, c.tender);
        EXPECT_EQ(f->tender->text().trimmed(), c.tender == "取消條件" ? QString() : c.tender);
        typeInto(f->shift, c.shift);
        typeInto(f->staff, c.staff);
        typeInto(f->kind, c.kind);
        const qsizetype before = shown().size();
        click(f->queryImage);
        if (c.bills.isEmpty()) {
            EXPECT_TRUE(shown().mid(before).contains(QStringLiteral("查無資料")));
            continue;
        }
        QStringList bills;
        for (const QString& r : exportRows(*f))
            bills << r.section(u'|', 0, 0);
        EXPECT_EQ(bills, c.bills);
    }
}

TEST_P(SaleLines, PrintsTheEarlierResult)
{
    auto f = open();
    click(f->queryImage);
    // Filters changed but no new query: the page shows what the grid holds.
    typeInto(f->member, QStringLiteral("M2"));
    framework::installReportRunner();
    QPrinter& p = framework::currentPrinter();
    p.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = store->work.file(QStringLiteral("lines.pdf"));
    p.setOutputFileName(pdf);
    click(f->printImage);
    const QString page = pdfPages(pdf).join(u'\n');
    for (const char* text : {"交易明細", "T1", "T3", "T4", "品A1", "RT1", "1.50"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << text << "\n" << page.toStdString();
}

// The date and the invoice number show whole, at their widest, at every layout.
TEST_P(SaleLines, TheDateAndTheInvoiceNumberShowWhole)
{
    exec("UPDATE outp SET recpno = 'WW88888888', tradedate = '2027-12-28' WHERE tradeno = 'T1'");
    exec("UPDATE opitem SET tradedate = '2027-12-28' WHERE tradeno = 'T1'");
    auto f = open();
    typeInto(f->dates->xendno(), QStringLiteral("2027/12/31"));
    click(f->queryImage);
    auto* grid = f->findChild<QTableView*>(QStringLiteral("grid1"));
    ASSERT_NE(grid, nullptr);
    QAbstractItemModel* model = grid->model();
    ASSERT_NE(model, nullptr);
    const int margin =
        2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    const QFontMetrics cells(grid->font());
    for (const framework::TouchLayout& layout : framework::kTouchLayouts) {
        SCOPED_TRACE(layout.width);
        f->resize(layout.size());
        QApplication::processEvents();
        QStringList cut, seen;
        for (int c = 0; c < model->columnCount(); ++c) {
            const QString head = model->headerData(c, Qt::Horizontal).toString();
            if (head != u"建檔日期" && head != u"發票號碼")
                continue;
            for (int r = 0; r < model->rowCount(); ++r) {
                const QString text = model->index(r, c).data().toString();
                seen << text;
                if (cells.horizontalAdvance(text) + margin > grid->columnWidth(c))
                    cut << head + u'=' + text;
            }
        }
        EXPECT_TRUE(seen.contains(QStringLiteral("2027/12/28"))) << seen.join(u' ').toStdString();
        EXPECT_TRUE(seen.contains(QStringLiteral("WW88888888"))) << seen.join(u' ').toStdString();
        EXPECT_EQ(cut.join(u' ').toStdString(), "");
    }
}

TEST_P(SaleLines, Screenshots)
{
    if (framework::shotsFolder().isEmpty() || GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "MEMBERPOS_SHOTS not set";
    auto f = open();
    click(f->queryImage);
    framework::takeShots(f.get(), QStringLiteral("chkgoods"));
}

MEMBERPOS_BOTH_ENGINES(SaleLines);

} // namespace
