#pragma once
// The chart builder: charts of a cursor's rows, one per chart type (a column, a bar, a
// line and a pie chart), each over the same chart data (the category field's values and
// up to n series fields, as whole numbers). The charts are Qt Charts objects, shown by a
// chart view.
#include "core/messages.h"
#include "platform/db/db_fwd.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <span>
#include <vector>

class QChart;
class QChartView;
class QWidget;

namespace memberpos::framework {

enum class ChartType { Columns = 1, Bars = 2, Lines = 3, Pie = 4 };

struct ChartTypeRow {
    ChartType type;
    const core::Message* caption;
};
// The chart types in their row order: row 1 is the column chart.
std::span<const ChartTypeRow> chartTypeRows();

// The chart data read back from its text (a first line of a blank, a tab and the
// category title, then a line per category: its value and a tab before each series'
// whole number; lines end with CR LF). Series without a name are named "1", "2", ...
struct ChartData {
    QString categoryTitle;
    QStringList series;
    QStringList categories;
    std::vector<std::vector<qint64>> values; // values[series][category]
};
ChartData parseChartData(const QString& text, const QStringList& seriesNames = {});

// A chart of the type over the data (the pie shows the first series), with its title.
std::unique_ptr<QChart> buildChart(const ChartData& data, ChartType type, const QString& title);

struct GraphRow {
    ChartType type;
    QString caption;
    QString data; // the chart data as text
    std::unique_ptr<QChart> chart;
};

// Builds the charts of every row of `rows` in its order: `seriesCount` series of the
// comma-separated `seriesFields`, the categories from `categoryField`, titled
// `categoryTitle`. `chartTypeRow` 0 gives every chart type; 1..4 that type only (any
// other number none). The wait windows "C圖表整理中,請稍後" and "C圖表整理完成" come
// before and after the charts are given their data.
std::vector<GraphRow> Gengraph(db::Cursor& rows, int seriesCount, const QString& categoryTitle,
                               const QString& categoryField, const QString& seriesFields,
                               int chartTypeRow);

// A view of the row's chart, drawn smoothly, for a form or a screenshot. The view takes
// the chart over: the row holds none afterwards.
QChartView* chartView(GraphRow& row, QWidget* parent = nullptr);

} // namespace memberpos::framework
