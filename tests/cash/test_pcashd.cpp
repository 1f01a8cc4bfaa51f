// The period account report on both engines, driven through its fields and buttons: the
// voucher lines of the period and ranges with the counter's takings per day (returns
// lowering a day, voided bills left out, only the tenders ticked), the order within a
// day, a member given, an empty load keeping the grid, clear, and the print, whose
// headings are the conditions of the load that filled the grid.
#include "cash/pcashd.h"
#include "cash/settings_positions.h"
#include "core/settings_catalogue.h"
#include "framework/lookupfields.h"
#include "framework/prtseter.h"
#include "framework/rangefields.h"
#include "framework/reportrun.h"
#include "framework/screenshots.h"
#include "framework/showgrid.h"
#include "framework/stextbox.h"
#include "input/adjustwindow.h"

#include "cash_fixture.h"
#include "support/report.h"

#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>

using namespace memberpos;
using memberpos::cash::Pcashd;
using memberpos::test::click;
using memberpos::test::typeInto;

namespace {

namespace marks = core::marks;

class PcashdTest : public test::CashTest {
protected:
    void SetUp() override
    {
        CashTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        core::setMark(marks::amount_decimals, QStringLiteral("2"));
        core::setMark(marks::cash_counter_income, QStringLiteral("1"));
        core::setMark(marks::cash_income_account, QStringLiteral("A50"));
        core::setMark(marks::cash_income_cash, QStringLiteral("1"));
        for (auto p :
             {marks::cash_income_voucher, marks::cash_income_card, marks::cash_income_other1,
              marks::cash_income_other2, marks::cash_income_other3})
            core::setMark(p, QStringLiteral("0"));
        addMember("M01", "王小明");
        addItem("A01", "房租", 1);
        addItem("A50", "銷售收入", 2);
        addItem("B01", "水電", 3);
        addItem("ZZ", "其他", 4);
        // 05-01: two vouchers, the later number first in the table; the counter's cash
        // sale of 1,000, a return of 300 and a voided bill.
        line("C00002", "2024-05-01", 1, "A01", "", 100, 0);
        line("C00001", "2024-05-01", 2, "B01", "M01", 0, 50);
        line("C00001", "2024-05-01", 1, "A01", "", 10, 0);
        bill("B1", "2024-05-01", "", 0, "1000", "0", "0");
        bill("B2", "2024-05-01", "", 0, "-300", "0", "0");
        bill("B3", "2024-05-01", "", 1, "500", "0", "0");
        // 05-02: only a voided bill. 05-03: a card sale of the member and a line whose
        // item is gone from costi.
        bill("B4", "2024-05-02", "", 1, "80", "0", "0");
        bill("B5", "2024-05-03", "M01", 0, "0", "0", "200.125");
        line("C00003", "2024-05-03", 1, "Z99", "M01", 7, 0);
        framework::installReportRunner();
        QPrinter& p = framework::currentPrinter();
        p.setOutputFormat(QPrinter::PdfFormat);
        pdf = store->work.file(QStringLiteral("printed.pdf"));
        p.setOutputFileName(pdf);
    }
    void line(const std::string& no, const std::string& date, int n, const std::string& item,
              const std::string& member, int income, int expense)
    {
        store->conn->exec("INSERT INTO cashi (tradeno, datadate, line_no, pkno, itemno, ctmno, "
                          "rem, tpricea, tpriceb) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                          {no, date, db::Decimal(n), std::int64_t{n}, item, member,
                           no + "-" + std::to_string(n), db::Decimal(income),
                           db::Decimal(expense)});
    }
    void bill(const std::string& no, const std::string& date, const std::string& member,
              int outmark, const char* cash, const char* change, const char* card)
    {
        store->conn->exec("INSERT INTO outp (tradeno, tradedate, ctmno, outmark, cashpay, "
                          "retcash, crdpay) VALUES (?, ?, ?, ?, ?, ?, ?)",
                          {no, date, member, db::Decimal(outmark), *db::Decimal::parse(cash),
                           *db::Decimal::parse(change), *db::Decimal::parse(card)});
    }
    // The grid as "date|voucher|item|name|rem|income|expense" rows.
    static std::vector<std::string> grid(Pcashd& w)
    {
        std::vector<std::string> out;
        auto* m = w.grid()->model();
        while (m->canFetchMore({}))
            m->fetchMore({});
        for (int r = 0; r < m->rowCount(); ++r) {
            const auto cell = [&](int c) { return m->index(r, c).data().toString().trimmed(); };
            out.push_back(
                (QStringList{cell(0), cell(1), cell(3), cell(4), cell(5), cell(6), cell(2)})
                    .join(u'|')
                    .toStdString());
        }
        return out;
    }
    static void period(Pcashd& w, const char* from, const char* to)
    {
        typeInto(w.dateFrom, QLatin1String(from));
        typeInto(w.dateTo, QLatin1String(to));
    }
    QString pdf;
};

const std::vector<std::string> kMay1to3{
    "2024-05-01|C00001|A01|房租|C00001-1|10.00|0.00",
    "2024-05-01|C00001|B01|水電|C00001-2|0.00|50.00",
    "2024-05-01|C00002|A01|房租|C00002-1|100.00|0.00",
    "2024-05-01||A50||前檯銷售收入|700.00|0.00",
    "2024-05-03|C00003|Z99||C00003-1|7.00|0.00",
    "2024-05-03||A50||前檯銷售收入|0.00|0.00",
};

// The period's lines: within a day the vouchers by number, then the counter's takings
// (1,000 less a 300 return; the voided bills and the voided-only day count nothing; the
// card tender, not ticked, counts 0); an item gone from costi has no name.
TEST_P(PcashdTest, LoadsThePeriodWithTheCounterTakings)
{
    Pcashd w(nullptr, {});
    ASSERT_TRUE(test::showAndActivate(w));
    EXPECT_EQ(w.dateFrom->text(), QStringLiteral("2024-05-01"));
    EXPECT_TRUE(w.items->xbeginno()->text().trimmed().isEmpty());
    EXPECT_EQ(w.items->xendno()->text().trimmed(), QStringLiteral("ZZ"));
    period(w, "2024-05-01", "2024-05-03");
    click(w.loadButton);
    EXPECT_EQ(grid(w), kMay1to3);

    // The card tender ticked too: the member's card sale of 200.125 rounds to 200.13.
    core::setMark(marks::cash_income_card, QStringLiteral("1"));
    click(w.loadButton);
    EXPECT_EQ(grid(w).back(), "2024-05-03||A50||前檯銷售收入|200.13|0.00");
}

// The conditions' edge cases as tables of the grid's rows.
TEST_P(PcashdTest, ConditionsNarrowTheLines)
{
    struct Case {
        const char* name;
        const char* itemFrom;
        const char* itemTo;
        const char* member;
        const char* tenders; // cash, card
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases{
        {"no tender ticked: a zero line per day with a bill",
         "",
         "ZZ",
         "",
         "00",
         {kMay1to3[0], kMay1to3[1], kMay1to3[2], "2024-05-01||A50||前檯銷售收入|0.00|0.00",
          kMay1to3[4], kMay1to3[5]}},
        {"the counter item outside the range", "A01", "A01", "", "10", {kMay1to3[0], kMay1to3[2]}},
        {"one member",
         "",
         "ZZ",
         "M01",
         "11",
         {kMay1to3[1], kMay1to3[4], "2024-05-03||A50||前檯銷售收入|200.13|0.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::setMark(marks::cash_income_cash, QString(QLatin1Char(c.tenders[0])));
        core::setMark(marks::cash_income_card, QString(QLatin1Char(c.tenders[1])));
        Pcashd w(nullptr, {});
        ASSERT_TRUE(test::showAndActivate(w));
        period(w, "2024-05-01", "2024-05-03");
        typeInto(w.items->xbeginno(), QLatin1String(c.itemFrom));
        typeInto(w.items->xendno(), QLatin1String(c.itemTo));
        typeInto(w.member->text1(), QLatin1String(c.member));
        click(w.loadButton);
        EXPECT_EQ(grid(w), c.rows);
    }
}

// A load that finds nothing keeps the grid; the print heads the lines with the conditions
// of the load that filled the grid, not the fields changed since; clear empties the grid
// and the print then refuses.
TEST_P(PcashdTest, EmptyLoadClearAndHeadings)
{
    Pcashd w(nullptr, {});
    ASSERT_TRUE(test::showAndActivate(w));
    period(w, "2024-05-01", "2024-05-01");
    click(w.loadButton);
    const auto loaded = grid(w);
    ASSERT_EQ(loaded.size(), 4u);
    period(w, "2024-06-01", "2024-06-30");
    click(w.loadButton);
    EXPECT_EQ(msgs->last().text, QStringLiteral("此期間無收支資料"));
    EXPECT_EQ(grid(w), loaded);

    click(w.toolbar->prtbtn);
    ASSERT_TRUE(QFile::exists(pdf));
    const QString page = test::pdfPages(pdf).join(u'\n');
    EXPECT_TRUE(page.contains(QStringLiteral("2024-05-01 ~ 2024-05-01"))) << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("2024-06")));
    EXPECT_TRUE(page.contains(QStringLiteral("前檯銷售收入")));
    EXPECT_TRUE(page.contains(QStringLiteral("700.00")));
    EXPECT_EQ(w.loadedConditions().from, QDate(2024, 5, 1));

    QFile::remove(pdf);
    typeInto(w.member->text1(), QStringLiteral("M01"));
    click(w.clearButton);
    EXPECT_TRUE(w.member->text().trimmed().isEmpty());
    EXPECT_EQ(w.dateFrom->text(), QStringLiteral("2024-06-01"));
    EXPECT_TRUE(grid(w).empty());
    click(w.toolbar->prtbtn);
    EXPECT_EQ(msgs->last().text, QStringLiteral("明細無資料"));
    EXPECT_FALSE(QFile::exists(pdf));
}

// Rights: a '0' at 6 hides the print picture, a '0' at 7 the adjust picture.
TEST_P(PcashdTest, RightsHidePrintAndAdjust)
{
    core::setMark(marks::rights_wizard, QStringLiteral("1"));
    core::setMark(marks::rights_by_function, QStringLiteral("1"));
    core::globals()._xur.set(52, 1, QStringLiteral("1111100111"));
    Pcashd w(nullptr, {52, 1});
    ASSERT_TRUE(test::showAndActivate(w));
    EXPECT_FALSE(w.toolbar->prtbtn->isVisible());
    EXPECT_FALSE(w.adjustImage->isVisible());
    EXPECT_TRUE(w.toolbar->prvbtn->isVisible());
    core::globals()._xur.set(52, 1, std::nullopt);
}

TEST_P(PcashdTest, Screenshots)
{
    if (framework::shotsFolder().isEmpty() || GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "no screenshot run";
    Pcashd w(nullptr, {});
    ASSERT_TRUE(test::showAndActivate(w));
    period(w, "2024-05-01", "2024-05-03");
    click(w.loadButton);
    framework::takeShots(&w, QStringLiteral("pcashd"));
    input::AdjustWindow a({QStringLiteral("scr_pcashd"), true, {QStringLiteral("rpcashd")}},
                          nullptr, {QStringLiteral("pcashd")});
    ASSERT_TRUE(test::showAndActivate(a));
    framework::takeShots(&a, QStringLiteral("scr_pcashd"));
    framework::currentPrinter().setOutputFileName(framework::shotsFolder() +
                                                  QStringLiteral("/rpcashd.pdf"));
    click(w.toolbar->prtbtn);
}

MEMBERPOS_BOTH_ENGINES(PcashdTest);

} // namespace
