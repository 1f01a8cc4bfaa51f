// Goods look-ups at the size of a large catalogue: 1,000,000 goods on the embedded store.
// Each look-up is measured side by side with its raw twin, the same indexed SELECT through
// a plain prepared sqlite3 statement on the same file (bench_pair.h):
//   BM_GoodsByCode                                   an item by its code (tag goodn)
//   BM_GoodsByBarcode                                an item by its barcode (tag goodbc)
//   BM_SeekgoodFirst30                               the goods picker's view opened from a
//                                                    blank start key, its first 30 rows read
// The store is built once and kept between runs in $XDG_CACHE_HOME (or /tmp) under
// memberpos-bench-goods-<rows>; MEMBERPOS_BENCH_ROWS sets a smaller size for a try.
#include "bench_pair.h"
#include "bench_store.h"
#include "database/databases.h"
#include "masters/goods.h"
#include "platform/db/view.h"

#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

using namespace memberpos;
using namespace memberpos::db;

namespace {

using bench::rows;

std::string code(long long i)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "G%09lld", i);
    return buf;
}

std::string barcode(long long i)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "47%011lld", i);
    return buf;
}

// The working folder of the store, built on first use.
std::string storeDir()
{
    return bench::cachedStoreDir("goods", [](Connection& c) {
        c.exec("PRAGMA st.synchronous = OFF");
        Transaction tx(c);
        // Every 50th item is stopped, so the picker's view has rows to pass over.
        c.exec("WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < " +
               std::to_string(rows() - 1) +
               ") INSERT INTO goods (goodno, goodname, spec, unit, kindno, gbarcode, sgoodno, "
               "listprice, pointtype, pointqty, stopmark) SELECT printf('G%09d', i), "
               "printf('goods %d', i), 'spec', 'pcs', printf('K%03d', i % 500), "
               "printf('47%011d', i), printf('M%08d', i), 100.5, i % 4, 1.5, "
               "CASE WHEN i % 50 = 0 THEN 1 ELSE 0 END FROM s");
        tx.commit();
    });
}

struct Store {
    std::string dir = storeDir();
    std::unique_ptr<Connection> conn = database::openDatabases(dir);
    sqlite3* raw = nullptr;
    Store() { raw = bench::openRaw(dir + "/data/st.db", SQLITE_OPEN_READONLY); }
    ~Store() { sqlite3_close(raw); }
};

Store& store()
{
    static Store s;
    return s;
}

constexpr const char* kFields =
    "goodno, goodname, spec, stocks, listprice, cost, scost, unit, kindno, photopath, sgoodno, "
    "gbarcode, model, size1, datadate, stopmark, pointtype, pointqty, pgoodno, repeat, ckindno, "
    "effdays";

// An item looked up by `field` through `ours`, side by side with the same indexed SELECT on
// a prepared sqlite3 statement.
template <class Ours>
void lookupPair(benchmark::State& state, const char* field, std::string (*key)(long long),
                Ours ours)
{
    Store& s = store();
    const std::string sql =
        std::string("SELECT ") + kFields + " FROM goods WHERE " + field + " = ? LIMIT 1";
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(s.raw, sql.c_str(), -1, &q, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(s.raw));
        return;
    }
    bench::SideBySide pair(state);
    long long i = 0;
    for (auto _ : state) {
        const std::string k = key((i++ * 7919) % rows());
        const auto mine = [&] {
            const auto r = ours(*s.conn, QString::fromStdString(k));
            if (r.status != masters::GoodsFound::Found)
                state.SkipWithError("not found");
            benchmark::DoNotOptimize(r);
        };
        const auto twin = [&] {
            sqlite3_bind_text(q, 1, k.c_str(), int(k.size()), SQLITE_TRANSIENT);
            bench::stepAll(q); // the row as the look-up reads it: every column's value
        };
        if (!pair.round(mine, twin))
            break;
    }
    sqlite3_finalize(q);
}

void BM_GoodsByCode(benchmark::State& state)
{
    lookupPair(state, "goodno", &code,
               [](Connection& c, const QString& k) { return masters::goodsByCode(c, k); });
}
BENCHMARK(BM_GoodsByCode);

void BM_GoodsByBarcode(benchmark::State& state)
{
    lookupPair(state, "gbarcode", &barcode,
               [](Connection& c, const QString& k) { return masters::goodsByBarcode(c, k); });
}
BENCHMARK(BM_GoodsByBarcode);

// The goods picker opening: its view from 20 blanks, the first 30 rows in MACHINE order.
void BM_SeekgoodFirst30(benchmark::State& state)
{
    Store& s = store();
    for (auto _ : state) {
        View view(*s.conn, "goods_sv");
        view.setParameter(std::string(20, ' '));
        view.requery();
        const int goodno = view.fieldIndex("goodno");
        const int name = view.fieldIndex("goodname");
        for (int r = 0; r < 30; ++r) {
            benchmark::DoNotOptimize(view.valueAt(r, goodno));
            benchmark::DoNotOptimize(view.valueAt(r, name));
        }
        if (asText(view.valueAt(0, goodno)) != code(1)) {
            state.SkipWithError("the view does not start at the first active code");
            break;
        }
    }
}
BENCHMARK(BM_SeekgoodFirst30)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
