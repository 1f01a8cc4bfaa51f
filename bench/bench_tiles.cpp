// The goods tiles' speed, on the shops' store of bench_sale.h that the counter's
// benchmarks run on (1,000,000 bills and 1,000,000 goods), each goods item with its
// goodsext row here, the test counter built offscreen and never painted:
//   BM_GoodsTileTouch/0  one unit-time tile touch on a sale of 20 lines (the stop check,
//                        the member and goods reads, the line appended through the open
//                        sale, the totals over the lines, the current line's boxes)
//   BM_GoodsTileTouch/1  the same with the pole display's texts sent to a port that is
//                        not there (the serial port's lock file is made and removed, the
//                        open fails)
// Set next to the counter's BM_TileTouch/0 and /1, which do the same on the counter. The store is
// built once and kept in $XDG_CACHE_HOME (or /tmp) under memberpos-bench-shop1-<rows> (the
// goodsext rows added on the first run here); MEMBERPOS_BENCH_ROWS sets a smaller size for
// a try. No run waits on a message box: one that comes up stops the run with its text.
#include "bench_sale.h"
#include "bench_store.h"
#include "core/globals.h"
#include "database/databases.h"
#include "input/tiles.h"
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

// The shops' store with a goodsext row (30 minutes a unit) for every goods item.
std::string tilesStore()
{
    std::string dir = bench::cachedStoreDir("shop1", [](db::Connection& c) {
        db::Transaction tx(c);
        bench::fillShopStore(c, bench::rows());
        tx.commit();
    });
    if (std::ifstream(dir + "/tiles-built"))
        return dir;
    {
        auto c = database::openDatabases(dir);
        tiles::ensureTilesDatabase(*c);
        const std::string upTo = std::to_string(bench::rows() - 1);
        db::Transaction tx(*c);
        c->exec("DELETE FROM goodsext");
        c->exec("WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < " + upTo +
                ") INSERT INTO goodsext (goodno, tunitqty) SELECT printf('G%09d', i), 30 "
                "FROM s");
        tx.commit();
    }
    std::ofstream(dir + "/tiles-built") << "1\n";
    return dir;
}

void BM_GoodsTileTouch(benchmark::State& state)
{
    const std::string dir = tilesStore();
    bench::blankSettings(dir);
    bench::NoBoxes boxes;
    std::ofstream(dir + "/install.ini") << "[serial]\n9=" << dir << "/no-such-tty\n";
    db::setDefaultConnection(database::openDatabases(dir));
    tiles::resetTileSettings();
    tiles::setTilemark(tiles::marks::cust_display_on,
                       state.range(0) ? QStringLiteral("1") : QStringLiteral("0"));
    tiles::tileHostValues().pdispport = 9;
    tiles::saveTileSettings();
    {
        std::unique_ptr<tiles::Tilehost> host(new tiles::Tilehost());
        for (int i = 0; i < 20; ++i)
            host->tile(i % 20 + 1)->cover()->click();
        db::View& lines = host->sale().lines();
        if (boxes.stopped(state))
            return;
        int n = 0;
        for (auto _ : state) {
            host->tile(n++ % 20 + 1)->cover()->click();
            state.PauseTiming();
            lines.last();
            lines.remove(); // back to 20 lines
            state.ResumeTiming();
        }
        if (!boxes.stopped(state) && lines.rowCount() != 20)
            state.SkipWithError("the sale is not of 20 lines");
        state.counters["lines"] = lines.rowCount();
    }
    db::setDefaultConnection(nullptr);
}
BENCHMARK(BM_GoodsTileTouch)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runOffscreen(argc, argv);
}
