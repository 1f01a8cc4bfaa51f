// The promotion tile on a store of 1,000,000 members and bills with 5,000,000 lines, the
// test counter built offscreen and never painted:
//   BM_LastPriceTouch          one promotion tile touch under pricing method '5' (the
//                              member's last price) on a sale of 20 lines: the stop-sale
//                              check, the member and goods reads, the last price, the line
//                              appended through the open sale and the totals
//   BM_ListPriceTouch          the same touch at the list price, so the last price's share
//                              of a touch shows
//   BM_LastPriceRead           the tile's own read of the member's last price, side by side
//                              (bench_pair.h) with its raw twin: the member's bills through
//                              outp by ctmno, their line of the goods by opitemn, newest
//                              first, in a plain prepared sqlite3 statement on the same file
// The read must stay within 1.5 x of its twin and never scan opitem. The store is built
// once and kept in $XDG_CACHE_HOME (or /tmp) under memberpos-bench-promo1-<rows>;
// MEMBERPOS_BENCH_ROWS sets a smaller size for a try.
#include "bench_pair.h"
#include "bench_sale.h"
#include "bench_store.h"
#include "core/globals.h"
#include "database/databases.h"
#include "input/tiles.h"
#include "platform/db/view.h"
#include "tiles/thobj.h"
#include "tiles/thobj_local.h"
#include "tiles/tile_settings.h"
#include "tiles/tilehost.h"
#include "tiles/tl_database.h"

#include <QComboBox>
#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

using namespace memberpos;

namespace {

using bench::rows;

std::string key(const char* prefix, long long i, int width = 9)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s%0*lld", prefix, width, i);
    return buf;
}

// Members, goods, bills of a member spread over five years with five lines each, every
// line carrying its bill's member and date and a price of its own.
std::string storeDir()
{
    return bench::cachedStoreDir("promo1", [](db::Connection& c) {
        const long long n = rows();
        const std::string count = std::to_string(n - 1);
        tiles::ensureTilesDatabase(c);
        c.exec("PRAGMA st.synchronous = OFF");
        db::Transaction tx(c);
        c.exec("WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < " + count +
               ") INSERT INTO ctm (ctmno, ctmname) SELECT printf('M%09d', i), printf('member %d', "
               "i) FROM s");
        c.exec("WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < 996) "
               "INSERT INTO goods (goodno, goodname, listprice) SELECT printf('G%05d', i), "
               "printf('goods %d', i), 100 FROM s");
        // Ten bills to each of a tenth of the members.
        const std::string owner =
            "printf('M%09d', (b * 7919) % " + std::to_string(std::max(1LL, n / 10)) + ")";
        const std::string day = "date('2020-01-01', '+' || (b % 1800) || ' days')";
        c.exec(
            "WITH RECURSIVE s(b) AS (SELECT 0 UNION ALL SELECT b + 1 FROM s WHERE b < " + count +
            ") INSERT INTO outp (tradeno, ctmno, tradedate, amount) SELECT printf('T%09d', b), " +
            owner + ", " + day + ", 100 FROM s");
        c.exec("WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < " +
               std::to_string(5 * n - 1) +
               "), l(i, b) AS (SELECT i, i / 5 FROM s) INSERT INTO opitem (tradeno, pkno, "
               "line_no, goodno, tradeqty, saleprice, ctmno, tradedate) SELECT printf('T%09d', "
               "b), i % 5 + 1, i % 5 + 1, printf('G%05d', i % 997), 1, 50 + b % 40, " +
               owner + ", " + day + " FROM l");
        tx.commit();
        c.exec("ANALYZE");
    });
}

// A member with several bills, and a goods item of theirs: the member of bill 1.
std::string busyMember()
{
    return key("M", 7919 % std::max(1LL, rows() / 10));
}
const char* const kTheirGoods = "G00005"; // line 5 of bill 1

void touchBench(benchmark::State& state, const char* method)
{
    const std::string dir = storeDir();
    bench::blankSettings(dir);
    db::setDefaultConnection(database::openDatabases(dir));
    tiles::resetTileSettings();
    tiles::setTilemark(tiles::marks::thobj_pricing, QString::fromLatin1(method));
    tiles::setTilemark(tiles::marks::thobj_wholesale, QStringLiteral("1"));
    tiles::saveTileSettings();
    {
        std::unique_ptr<tiles::Tilehost> host(new tiles::Tilehost());
        auto* classes = host->findChild<QComboBox*>(QStringLiteral("Opkey1"));
        classes->setCurrentIndex(int(tiles::TileClass::Promo));
        host->findChild<QLineEdit*>(QStringLiteral("fgetkey2"))
            ->setText(QString::fromStdString(busyMember()));
        host->tile(1)->pgoodno = QString::fromLatin1(kTheirGoods);
        for (int i = 0; i < 20; ++i)
            host->tile(1)->cover()->click();
        db::View& lines = host->sale().lines();
        for (auto _ : state) {
            host->tile(1)->cover()->click();
            state.PauseTiming();
            lines.last();
            lines.remove(); // back to 20 lines
            state.ResumeTiming();
        }
        state.counters["lines"] = lines.rowCount();
        state.counters["price"] =
            db::asDecimal(lines.valueAt(0, lines.fieldIndex("saleprice"))).toDouble();
    }
    db::setDefaultConnection(nullptr);
}

void BM_LastPriceTouch(benchmark::State& state)
{
    touchBench(state, "5");
}
BENCHMARK(BM_LastPriceTouch)->Unit(benchmark::kMicrosecond);

void BM_ListPriceTouch(benchmark::State& state)
{
    touchBench(state, "0");
}
BENCHMARK(BM_ListPriceTouch)->Unit(benchmark::kMicrosecond);

void BM_LastPriceRead(benchmark::State& state)
{
    const std::string dir = storeDir();
    bench::blankSettings(dir);
    auto c = database::openDatabases(dir);
    const QString member = QString::fromStdString(busyMember());
    sqlite3* raw = bench::openRaw(dir + "/data/st.db", SQLITE_OPEN_READONLY);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw,
                       "SELECT i.saleprice FROM outp b JOIN opitem i ON i.tradeno = b.tradeno "
                       "AND i.goodno = ? WHERE b.ctmno = ? ORDER BY b.tradedate DESC, i.rowid "
                       "LIMIT 1",
                       -1, &st, nullptr);
    bench::SideBySide pair(state);
    for (auto _ : state) {
        const auto ours = [&] {
            benchmark::DoNotOptimize(
                tiles::local::lastPrice(*c, QString::fromLatin1(kTheirGoods), member));
        };
        const auto twin = [&] {
            bench::bindText(st, 1, kTheirGoods);
            bench::bindText(st, 2, busyMember());
            benchmark::DoNotOptimize(bench::stepAll(st));
        };
        pair.round(ours, twin);
    }
    sqlite3_finalize(st);
    sqlite3_close(raw);
}
BENCHMARK(BM_LastPriceRead)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runOffscreen(argc, argv);
}
