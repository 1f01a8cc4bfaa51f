// The front counter on a store of the size of a shop that has run for years (1,000,000
// bills, 1,000,000 goods), the screen built offscreen and never painted:
//   BM_CounterStart/1  opening the counter (its session, the three views of the open sale,
//                      the catalogue, the first sale with its bill-number preview) on
//                      the big store
//   BM_CounterStart/0  the same on an empty store: no read may grow with the stored bills
//   BM_TileTouch       one tile touch on a sale of 20 lines (the goods read by its code,
//                      the line appended, calctotal, showline)
// The big store is built once and kept in $XDG_CACHE_HOME (or /tmp) under
// memberpos-bench-counter-<rows>; MEMBERPOS_BENCH_ROWS sets a smaller size for a try.
#include "bench_store.h"
#include "core/globals.h"
#include "core/settings_catalogue.h"
#include "core/settings_strings.h"
#include "counter/output4.h"
#include "counter/tiles.h"
#include "database/databases.h"
#include "platform/db/session.h"
#include "platform/db/view.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace memberpos;

namespace {

using bench::rows;

void fill(db::Connection& c, long long n)
{
    const std::string count = std::to_string(n - 1);
    db::Transaction tx(c);
    if (n > 0) {
        c.exec("WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < " + count +
               ") INSERT INTO outp (tradeno, ctmno, tradedate, amount) SELECT printf('T%09d', i), "
               "printf('M%09d', i % 50000), '2024-05-01', 100 FROM s");
        c.exec("WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < " + count +
               ") INSERT INTO goods (goodno, goodname, listprice, pointtype, pointqty) SELECT "
               "printf('G%09d', i), printf('goods %d', i), 10 + i % 90, 2, 1 FROM s");
        c.exec("INSERT INTO seqno (outseqno) VALUES ('000041')");
    } else {
        for (int i = 0; i < 20; ++i)
            c.exec("INSERT INTO goods (goodno, goodname, listprice) VALUES (?, 'goods', 10)",
                   {"G" + std::string(9 - std::to_string(i * 7919).size(), '0') +
                    std::to_string(i * 7919)});
    }
    // One catalogue page of twenty goods spread over the codes.
    std::string fields = "thno, tindex, thname";
    std::string values = "'P1', '0001', 'page'";
    for (int i = 0; i < 20; ++i) {
        fields += ", goodno" + std::to_string(i + 1);
        values += ", printf('G%09d', " + std::to_string(i * 7919) + ")";
    }
    c.exec("INSERT INTO posgset (" + fields + ") VALUES (" + values + ")");
    tx.commit();
}

struct Store {
    std::string dir;
    QTemporaryDir empty;
    explicit Store(bool big)
    {
        if (big) {
            dir = bench::cachedStoreDir("counter", [](db::Connection& c) { fill(c, rows()); });
        } else {
            dir = empty.path().toStdString();
            auto c = database::openDatabases(dir);
            fill(*c, 0);
        }
    }
};

void useStore(const Store& s)
{
    for (const char set : core::kMarkSets)
        *core::markString(QChar(set)) = QString(500, QChar('0'));
    core::setWorkDir(QString::fromStdString(s.dir));
    db::setDefaultConnection(database::openDatabases(s.dir));
}

void BM_CounterStart(benchmark::State& state)
{
    static Store big(true);
    static Store empty(false);
    useStore(state.range(0) ? big : empty);
    for (auto _ : state) {
        std::unique_ptr<counter::Output4> form(counter::Output4::create());
        benchmark::DoNotOptimize(form->header().rowCount());
    }
    db::setDefaultConnection(nullptr);
}
BENCHMARK(BM_CounterStart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_TileTouch(benchmark::State& state)
{
    static Store big(true);
    useStore(big);
    std::unique_ptr<counter::Output4> form(counter::Output4::create());
    for (int i = 0; i < 20; ++i)
        form->tile(i % 20 + 1)->touchArea()->click();
    int n = 0;
    for (auto _ : state) {
        form->tile(n++ % 20 + 1)->touchArea()->click();
        state.PauseTiming();
        form->lines().remove(); // back to 20 lines
        state.ResumeTiming();
    }
    state.counters["lines"] = form->lines().rowCount();
    form.reset();
    db::setDefaultConnection(nullptr);
}
BENCHMARK(BM_TileTouch)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
