// The table map's repaint: one tick on an area of 100 tables reads the area's rows once and
// works out every button's painting values (state, texts, colour, time share, lights),
// without drawing.
//   BM_MapRepaint   the tick as the map runs it, through the map's store, side by side
//                   (bench_pair.h) with the same read with sqlite3 alone: the repaint should
//                   stay within 1.5x
#include "bench_pair.h"
#include "bench_store.h"
#include "ordering/tableops.h"
#include "ordering/ts_tables.h"

#include <QDateTime>
#include <benchmark/benchmark.h>

using namespace memberpos;

namespace {

std::string mapStore()
{
    return bench::cachedStoreDir("tablemap100", [](db::Connection& c) {
        ordering::ensureTsDatabase(c);
        db::Transaction tx(c);
        for (int k = 1; k <= 100; ++k)
            c.exec("INSERT INTO tstable (areano, pkno, line_no, tableno, usetime, nowcond, intime, "
                   "inpeople, tamount) VALUES ('A', ?, ?, ?, 90, ?, ?, 4, 860)",
                   {db::Value{std::int64_t{k}}, db::Value{std::int64_t{k}},
                    db::Value{"A" + std::to_string(k)},
                    db::Value{std::string(k % 3 ? "" : "用餐中")},
                    db::Value{std::string(k % 3 ? "" : "12:40")}});
        tx.commit();
    });
}

void BM_MapRepaint(benchmark::State& state)
{
    const std::string dir = mapStore();
    auto conn = database::openDatabases(dir);
    ordering::ensureTsDatabase(*conn);
    auto store = ordering::localTableStore(*conn);
    const ordering::OrderingLook look;
    const ordering::TableSettings settings;
    const QDateTime now(QDate(2026, 12, 31), QTime(13, 30));
    sqlite3* raw = bench::openRaw(dir + "/data/ts.db", SQLITE_OPEN_READONLY);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw, "SELECT * FROM tstable WHERE areano = ? ORDER BY line_no, pkno", -1,
                       &st, nullptr);
    bench::SideBySide pair(state);
    for (auto _ : state) {
        const auto ours = [&] {
            const ordering::ReadResult rows = ordering::readArea(*store, QStringLiteral("A"));
            long long faces = 0;
            for (const ordering::OrderingRow& r : rows.rows)
                faces += ordering::paintRow(r, settings, look, now).face;
            benchmark::DoNotOptimize(faces);
        };
        const auto twin = [&] {
            sqlite3_reset(st);
            bench::bindText(st, 1, "A");
            long long n = 0;
            while (sqlite3_step(st) == SQLITE_ROW)
                for (int i = 0; i < sqlite3_column_count(st); ++i)
                    n += sqlite3_column_bytes(st, i);
            benchmark::DoNotOptimize(n);
        };
        pair.round(ours, twin);
    }
    sqlite3_finalize(st);
    sqlite3_close(raw);
}
BENCHMARK(BM_MapRepaint);

} // namespace

BENCHMARK_MAIN();
