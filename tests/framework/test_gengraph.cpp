// The chart builder over a real store's rows: the chart types by their row, the data
// each chart gets (categories in the rows' order, whole numbers per series), the wait
// windows around the work, and a picture of each chart type.
#include "core/msgbox.h"
#include "framework/gengraph.h"
#include "framework/screenshots.h"
#include "platform/db/connection.h"
#include "support/testsupport.h"

#include <QAbstractBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QHorizontalBarSeries>
#include <QLineSeries>
#include <QPieSeries>
#include <gtest/gtest.h>

using namespace memberpos;

namespace {

// Each test gets its own store in a temporary folder. The folder is declared first and so is
// removed last, after the store has been closed.
class Charts : public ::testing::Test {
protected:
    void SetUp() override
    {
        config.workDir = dir.stdPath();
        config.dataDir = dir.stdPath() + "/data";
        // The data folder is made by hand before the store is opened on it.
        QDir().mkpath(QString::fromStdString(config.dataDir));
        store = db::openStore(config);
    }
    // Four rows made from constants, so no table is needed. The column names come from the first
    // SELECT. The sales 1234.5 and 820.4 carry fractions to show the rounding to whole numbers.
    std::unique_ptr<db::Cursor> monthly()
    {
        return store->query("SELECT '一月' AS month, 1234.5 AS sales, 10 AS qty "
                            "UNION ALL SELECT '二月', 820.4, 14 "
                            "UNION ALL SELECT '三月', 1502, 9 "
                            "UNION ALL SELECT '四月', 640, 6");
    }

    test::TempWorkdir dir;
    db::StoreConfig config;
    std::unique_ptr<db::Connection> store;
    core::ScopedScriptedMessages messages;
};

// Copies the numbers of one bar set, in category order, into a vector that can be compared in one
// step. The set index follows the order of the value columns, so 0 is sales and 1 is qty.
std::vector<double> barValues(QAbstractBarSeries* s, int set)
{
    std::vector<double> out;
    for (int i = 0; i < s->barSets().at(set)->count(); ++i)
        out.push_back(s->barSets().at(set)->at(i));
    return out;
}

TEST_F(Charts, EveryTypeGetsTheRowsDataBetweenTheWaitWindows)
{
    auto rows = monthly();
    // The last argument, row 0, asks for every chart type; the rows 1 to 4 each pick one.
    auto charts = framework::Gengraph(*rows, 2, QStringLiteral("月份"), QStringLiteral("month"),
                                      QStringLiteral("sales, qty"), 0);
    ASSERT_EQ(charts.size(), 4u);
    const std::vector<std::string> captions{"直條圖", "橫條圖", "折線圖", "圓餅圖"};
    for (std::size_t i = 0; i < charts.size(); ++i) {
        // The types are numbered from 1 in the order they are returned, one above their index.
        EXPECT_EQ(int(charts[i].type), int(i + 1));
        EXPECT_EQ(charts[i].caption.toStdString(), captions[i]);
        // The data is text with tabs between fields and CRLF after each row. The heading row holds
        // a blank and the title only, not the series names. 1234.5 becomes 1235, so a half goes
        // up, and 820.4 becomes 820.
        EXPECT_EQ(charts[i].data, QStringLiteral(" \t月份\r\n一月\t1235\t10\r\n二月\t820\t14\r\n"
                                                 "三月\t1502\t9\r\n四月\t640\t6\r\n"));
        ASSERT_NE(charts[i].chart, nullptr);
        // A line chart needs one series per value column. The bar charts hold both columns as sets
        // within a single series, and the pie shows just one column.
        ASSERT_EQ(charts[i].chart->series().size(),
                  charts[i].type == framework::ChartType::Lines ? 2 : 1);
    }
    // One window before the work and one after it, and nothing else in between.
    ASSERT_EQ(messages->shown().size(), 2u);
    EXPECT_EQ(messages->shown()[0].kind, core::MessageKind::WaitNoWait);
    EXPECT_EQ(messages->shown()[0].text, QStringLiteral("圖表整理中,請稍後"));
    EXPECT_EQ(messages->shown()[1].text, QStringLiteral("圖表整理完成"));

    auto* columns = qobject_cast<QAbstractBarSeries*>(charts[0].chart->series().front());
    ASSERT_NE(columns, nullptr);
    ASSERT_EQ(columns->barSets().size(), 2);
    EXPECT_EQ(columns->barSets().at(0)->label(), QStringLiteral("sales"));
    EXPECT_EQ(barValues(columns, 0), (std::vector<double>{1235, 820, 1502, 640}));
    EXPECT_EQ(barValues(columns, 1), (std::vector<double>{10, 14, 9, 6}));
    EXPECT_NE(qobject_cast<QHorizontalBarSeries*>(charts[1].chart->series().front()), nullptr);
    auto* qty = qobject_cast<QLineSeries*>(charts[2].chart->series().at(1));
    ASSERT_NE(qty, nullptr);
    EXPECT_EQ(qty->count(), 4);
    // The x value is the row's index from 0, so the second month with 14 pieces is the point (1,
    // 14).
    EXPECT_EQ(qty->at(1), QPointF(1, 14));
    auto* pie = qobject_cast<QPieSeries*>(charts[3].chart->series().front());
    ASSERT_NE(pie, nullptr);
    ASSERT_EQ(pie->count(), 4) << "the pie shows the first series";
    // A slice is labelled with its category and its rounded value, since a pie has no axis to read
    // them from.
    EXPECT_EQ(pie->slices().at(2)->label(), QStringLiteral("三月 1502"));
    EXPECT_DOUBLE_EQ(pie->sum(), 1235 + 820 + 1502 + 640);

    // A picture of each chart type.
    if (framework::shotsFolder().isEmpty())
        return;
    const char* const names[] = {"gengraph-columns", "gengraph-bars", "gengraph-lines",
                                 "gengraph-pie"};
    for (std::size_t i = 0; i < charts.size(); ++i) {
        // The view takes the chart out of the list entry and is deleted at the end of each turn,
        // so the pictures come last, after everything that reads the charts.
        std::unique_ptr<QChartView> view(framework::chartView(charts[i]));
        EXPECT_EQ(charts[i].chart, nullptr) << "the view took the chart";
        EXPECT_EQ(framework::takeShots(view.get(), QString::fromLatin1(names[i])), 3);
    }
}

// The chart type row picks one chart; a row no type has gives none. Rows without
// numbers and a category list of one still make a chart.
TEST_F(Charts, TheChartTypeRowPicksOneType)
{
    struct Case {
        int row;
        std::vector<framework::ChartType> types;
    };
    using T = framework::ChartType;
    // Rows 5 and -1 lie on either side of the valid range and give an empty list, not a default
    // chart.
    for (const Case& c : {Case{1, {T::Columns}}, Case{3, {T::Lines}}, Case{4, {T::Pie}},
                          Case{5, {}}, Case{-1, {}}}) {
        // A fresh cursor for each case, so that none depends on where the previous call left the
        // rows.
        auto rows = monthly();
        const auto charts =
            framework::Gengraph(*rows, 1, QStringLiteral("月份"), QStringLiteral("month"),
                                QStringLiteral("qty"), c.row);
        std::vector<T> types;
        for (const auto& g : charts)
            types.push_back(g.type);
        EXPECT_EQ(types, c.types) << "row " << c.row;
    }
    // The condition is false for every row, so the cursor has its columns but no data.
    auto none = store->query("SELECT 'x' AS month, 0 AS qty WHERE 1 = 0");
    const auto empty = framework::Gengraph(*none, 1, QStringLiteral("月份"),
                                           QStringLiteral("month"), QStringLiteral("qty"), 0);
    ASSERT_EQ(empty.size(), 4u);
    for (const auto& g : empty)
        EXPECT_NE(g.chart, nullptr);
}

} // namespace
