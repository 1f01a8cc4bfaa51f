/*
 * Turns a cursor's rows into Qt Charts objects by way of a tab-separated text. Gengraph has the
 * rows written to that text once, parses it into a single ChartData and builds each requested
 * chart from it, so the charts of one call show the same numbers. The axis helpers serve the
 * column, bar and line charts; the pie is drawn without axes. Each GraphRow owns its chart until
 * chartView hands it to a view.
 */
#include "framework/gengraph.h"

#include "core/chartdata.h"
#include "core/msgbox.h"
#include "framework/messages.h"
#include "platform/db/connection.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHorizontalBarSeries>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QValueAxis>
#include <algorithm>

namespace memberpos::framework {

namespace {

// The captions are kept as message pointers, and their text is fetched when Gengraph runs. The
// enum values 1 to 4 are what Gengraph compares with its chartTypeRow.
constexpr ChartTypeRow kRows[] = {
    {ChartType::Columns, &msg::chartColumns},
    {ChartType::Bars, &msg::chartBars},
    {ChartType::Lines, &msg::chartLines},
    {ChartType::Pie, &msg::chartPie},
};

// A value axis from 0 (or the lowest value when below it) to the highest value.
QValueAxis* valueAxis(const ChartData& data)
{
    // Both bounds start at 0, so zero is inside the range: values 5 and 9 give 0 to 9, values -3
    // and 4 give -3 to 4.
    qint64 low = 0, high = 0;
    for (const auto& s : data.values)
        for (qint64 v : s) {
            low = std::min(low, v);
            high = std::max(high, v);
        }
    auto* axis = new QValueAxis;
    // With no values, or only zeros, both bounds are 0; the top becomes 1 so that the axis has
    // some length.
    axis->setRange(double(low), double(high == low ? low + 1 : high));
    axis->setLabelFormat(QStringLiteral("%d"));
    // This rounds the range already set, so it has to follow setRange; it may widen the ends.
    axis->applyNiceNumbers();
    return axis;
}

QBarCategoryAxis* categoryAxis(const ChartData& data)
{
    auto* axis = new QBarCategoryAxis;
    axis->append(data.categories);
    axis->setTitleText(data.categoryTitle);
    return axis;
}

// Adds one bar set per series with its values in category order, which puts value i over category
// i. `values` must hold an entry for each name in `series`, as parseChartData arranges.
template <class Series> void fillBars(Series* bars, const ChartData& data)
{
    for (int s = 0; s < data.series.size(); ++s) {
        auto* set = new QBarSet(data.series[s]);
        for (qint64 v : data.values[std::size_t(s)])
            *set << double(v);
        bars->append(set);
    }
}

} // namespace

std::span<const ChartTypeRow> chartTypeRows()
{
    return kRows;
}

ChartData parseChartData(const QString& text, const QStringList& seriesNames)
{
    ChartData d;
    QStringList lines = text.split(QStringLiteral("\r\n"));
    // The closing CR LF leaves an empty last piece, which would otherwise become a blank category.
    // An empty text splits into one empty piece, so it ends up with no lines and gives empty data.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    if (lines.isEmpty())
        return d;
    const QStringList head = lines.takeFirst().split(u'\t');
    d.categoryTitle = head.value(1);
    // The widest line decides the number of series: "A", tab, "5", tab, "7" has two tabs and gives
    // two.
    int count = 0;
    for (const QString& line : lines)
        count = std::max(count, int(line.count(u'\t')));
    // A missing or empty name falls back to the position counted from 1, so names {"qty", ""} over
    // three series give "qty", "2", "3".
    for (int s = 0; s < count; ++s)
        d.series << (s < seriesNames.size() && !seriesNames[s].isEmpty() ? seriesNames[s]
                                                                         : QString::number(s + 1));
    d.values.assign(std::size_t(count), {});
    for (const QString& line : lines) {
        const QStringList cells = line.split(u'\t');
        d.categories << cells.value(0);
        // A cell past the end of a short line, or one that is not a whole number, reads as 0. Each
        // series thus has exactly one value per category, which the chart code relies on when it
        // pairs them by index.
        for (int s = 0; s < count; ++s)
            d.values[std::size_t(s)].push_back(cells.value(s + 1).toLongLong());
    }
    return d;
}

// Axes are attached to a series only after both have been added to the chart, which Qt Charts
// requires. The chart then owns the series and axes, so the bare `new` calls need no delete.
std::unique_ptr<QChart> buildChart(const ChartData& data, ChartType type, const QString& title)
{
    auto chart = std::make_unique<QChart>();
    chart->setTitle(title);
    chart->setAnimationOptions(QChart::NoAnimation);
    switch (type) {
    case ChartType::Columns:
    case ChartType::Bars: {
        QAbstractBarSeries* bars = nullptr;
        if (type == ChartType::Columns) {
            auto* b = new QBarSeries;
            fillBars(b, data);
            bars = b;
        } else {
            auto* b = new QHorizontalBarSeries;
            fillBars(b, data);
            bars = b;
        }
        chart->addSeries(bars);
        QAbstractAxis* categories = categoryAxis(data);
        QAbstractAxis* values = valueAxis(data);
        // Horizontal bars swap the sides: categories go to the left edge and values to the bottom.
        const bool upright = type == ChartType::Columns;
        chart->addAxis(categories, upright ? Qt::AlignBottom : Qt::AlignLeft);
        chart->addAxis(values, upright ? Qt::AlignLeft : Qt::AlignBottom);
        bars->attachAxis(categories);
        bars->attachAxis(values);
        break;
    }
    case ChartType::Lines: {
        QAbstractAxis* categories = categoryAxis(data);
        QAbstractAxis* values = valueAxis(data);
        chart->addAxis(categories, Qt::AlignBottom);
        chart->addAxis(values, Qt::AlignLeft);
        // The lines share one pair of axes, so each has to be attached to both; an unattached line
        // would not follow their scale.
        for (int s = 0; s < data.series.size(); ++s) {
            auto* line = new QLineSeries;
            line->setName(data.series[s]);
            line->setPointsVisible(true);
            const auto& v = data.values[std::size_t(s)];
            // Point i stands over category i of the category axis.
            for (std::size_t i = 0; i < v.size(); ++i)
                line->append(double(i), double(v[i]));
            chart->addSeries(line);
            line->attachAxis(categories);
            line->attachAxis(values);
        }
        break;
    }
    case ChartType::Pie: {
        auto* pie = new QPieSeries;
        if (!data.values.empty()) {
            const auto& v = data.values.front();
            for (std::size_t i = 0; i < v.size(); ++i) {
                // A pie has no room for what is below nothing.
                if (v[i] <= 0)
                    continue;
                // The label joins category and number, such as "Tea 12". A skipped value gets no
                // slice, so slice numbers may differ from category numbers.
                QPieSlice* slice = pie->append(
                    data.categories.value(int(i)) + u' ' + QString::number(v[i]), double(v[i]));
                slice->setLabelVisible(true);
            }
        }
        chart->addSeries(pie);
        if (!data.series.isEmpty())
            pie->setName(data.series.front());
        break;
    }
    }
    // The legend is hidden only for a pie over data without series.
    chart->legend()->setVisible(type != ChartType::Pie || !data.series.isEmpty());
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

std::vector<GraphRow> Gengraph(db::Cursor& rows, int seriesCount, const QString& categoryTitle,
                               const QString& categoryField, const QString& seriesFields,
                               int chartTypeRow)
{
    // The names only label the series; the numbers come from the text. With a seriesCount of 2,
    // "qty, amt,cost" gives "qty" and "amt", the blank trimmed off.
    QStringList names;
    for (const QString& f : seriesFields.split(u',', Qt::SkipEmptyParts))
        if (names.size() < seriesCount)
            names << f.trimmed();
    const QString text =
        core::gengraphData(rows, seriesCount, categoryTitle, categoryField, seriesFields);
    std::vector<GraphRow> out;
    // Row 0 takes all types and 3 only the line chart. A number such as 9 leaves the list empty,
    // and both messages are still shown.
    for (const ChartTypeRow& r : chartTypeRows())
        if (chartTypeRow == 0 || chartTypeRow == int(r.type))
            out.push_back({r.type, core::text(*r.caption), text, nullptr});
    core::msgbox(core::text(msg::chartBusy));
    const ChartData data = parseChartData(text, names);
    for (GraphRow& row : out)
        row.chart = buildChart(data, row.type, row.caption);
    core::msgbox(core::text(msg::chartDone));
    return out;
}

// The view becomes the chart's owner, hence release(). A second call for the same row finds no
// chart and returns a view without the row's data.
QChartView* chartView(GraphRow& row, QWidget* parent)
{
    auto* view = new QChartView(parent);
    if (row.chart)
        view->setChart(row.chart.release());
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

} // namespace memberpos::framework
