// The goods tiles' speed, on a store of 1,000,000 goods (each with its goodsext row),
// the test counter built offscreen and never painted:
//   BM_GoodsTileTouch  one unit-time tile touch on a sale of 20 lines (the stop check, the
//                      member and goods reads, the line appended through the open sale,
//                      the totals over the lines, the current line's boxes and the pole
//                      display's texts; its port a device that is not there)
// Set next to the counter's BM_TileTouch. The store is built once and kept in
// $XDG_CACHE_HOME (or /tmp) under memberpos-bench-tiles1-<rows>; MEMBERPOS_BENCH_ROWS sets
// a smaller size for a try.
#include "bench_sale.h"
#include "bench_store.h"
#include "core/globals.h"
#include "counter/tiles.h"
#include "database/databases.h"
#include "platform/db/view.h"
#include "tiles/goodstile.h"
#include "tiles/tile_settings.h"
#include "tiles/tilehost.h"
#include "tiles/tl_database.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

using namespace memberpos;

namespace {

void fill(db::Connection& c, long long n)
{
    tiles::ensureTilesDatabase(c);
    const std::string count = std::to_string(n - 1);
    db::Transaction tx(c);
    c.exec("WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < " + count +
           ") INSERT INTO goods (goodno, goodname, listprice) "
           "SELECT printf('G%09d', i), printf('goods %d', i), 10 + i % 90 FROM s");
    c.exec("WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < " + count +
           ") INSERT INTO goodsext (goodno, tunitqty) SELECT printf('G%09d', i), 30 FROM s");
    tx.commit();
}

void BM_GoodsTileTouch(benchmark::State& state)
{
    const std::string dir =
        bench::cachedStoreDir("tiles1", [](db::Connection& c) { fill(c, bench::rows()); });
    bench::blankSettings(dir);
    std::ofstream(dir + "/install.ini") << "[serial]\n9=" << dir << "/no-such-tty\n";
    db::setDefaultConnection(database::openDatabases(dir));
    tiles::resetTileSettings();
    tiles::setTilemark(tiles::marks::cust_display_on, QStringLiteral("1"));
    tiles::tileHostValues().pdispport = 9;
    tiles::saveTileSettings();
    {
        std::unique_ptr<tiles::Tilehost> host(new tiles::Tilehost());
        for (int i = 0; i < 20; ++i)
            host->tile(i % 20 + 1)->cover()->click();
        db::View& lines = host->sale().lines();
        int n = 0;
        for (auto _ : state) {
            host->tile(n++ % 20 + 1)->cover()->click();
            state.PauseTiming();
            lines.last();
            lines.remove(); // back to 20 lines
            state.ResumeTiming();
        }
        state.counters["lines"] = lines.rowCount();
    }
    db::setDefaultConnection(nullptr);
}
BENCHMARK(BM_GoodsTileTouch)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runOffscreen(argc, argv);
}
