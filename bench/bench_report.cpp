// Report writer speed: 1,000 rows with groups and totals laid out and written to PDF.
#include "platform/report/output.h"
#include "platform/report/renderer.h"
#include "support/report.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace memberpos;

namespace {

report::Layout salesLayout()
{
    report::ReportError err;
    return *report::parseLayout(test::kSalesLayout, "sales", &err);
}

report::VectorRows thousandRows()
{
    // 20 kinds of 50 lines: 20 group breaks, each with its subtotal.
    QStringList kinds;
    // Zero-padding to two digits gives K00 to K19, so text order matches number order.
    for (int i = 0; i < 20; ++i)
        kinds << QStringLiteral("K%1").arg(i, 2, 10, QChar('0'));
    return test::salesRows(kinds, 50);
}

// nTotpage is the page total handed to the layout as a value; callers pass 0 while it is still
// unknown.
report::RenderOptions options(int nTotpage)
{
    report::RenderOptions o;
    o.values = {{"_xtitle", QStringLiteral("測試商店")}, {"nTotpage", nTotpage}};
    return o;
}

void BM_LayoutReport1000(benchmark::State& state)
{
    // Parsed and filled before the loop, so the timing covers rendering alone.
    const report::Layout layout = salesLayout();
    report::VectorRows rows = thousandRows();
    for (auto _ : state) {
        report::ReportError err;
        benchmark::DoNotOptimize(report::render(layout, rows, options(0), &err).pageCount());
    }
    // The 1000 is 20 kinds times 50 lines from thousandRows(); change them together or the rate is
    // wrong.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_LayoutReport1000)->Unit(benchmark::kMillisecond);

// What a report run costs: the counting pass, the final layout and the PDF.
void BM_RenderReport1000(benchmark::State& state)
{
    const report::Layout layout = salesLayout();
    report::VectorRows rows = thousandRows();
    // Removed with its contents when the benchmark function returns; each iteration writes to the
    // same path inside it.
    QTemporaryDir dir;
    const QString pdf = dir.filePath("report.pdf");
    int pages = 0;
    for (auto _ : state) {
        report::ReportError err;
        // The page total is known only after a full layout, so this pass renders with 0 and the
        // next repeats it with the real count.
        const int total = report::render(layout, rows, options(0), &err).pageCount();
        const report::Document doc = report::render(layout, rows, options(total), &err);
        report::writePdf(doc, pdf, &err);
        pages = doc.pageCount();
    }
    state.counters["pages"] = pages;
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_RenderReport1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must precede the QGuiApplication constructor, which picks the platform plugin; offscreen
    // needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
