// The balance recomputation at the size of a busy shop on the embedded store: 1,000,000
// bills of two lines each, 200,000 point-change notes and 100,000 cards, over the whole
// member range:
//   BM_RecomputeBalances/0   the card balances
//   BM_RecomputeBalances/1   the card balances and the per-item rows
// The figure is bills per second (items_per_second). The store is built once and kept
// between runs in $XDG_CACHE_HOME (or /tmp) under memberpos-bench-points-<bills>;
// MEMBERPOS_BENCH_ROWS sets another number of bills (notes a fifth, cards a tenth of it).
#include "bench_store.h"
#include "database/databases.h"
#include "points/balances.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace memberpos;
using namespace memberpos::db;

namespace {

using bench::rows;

std::string storeDir()
{
    return bench::cachedStoreDir("points", [](Connection& c) {
        c.exec("PRAGMA st.synchronous = OFF");
        c.exec("PRAGMA mp.synchronous = OFF");
        Transaction tx(c);
        const long long bills = rows();
        const std::string cards = std::to_string(bills / 10);
        const auto upTo = [](long long n) { return std::to_string(n - 1); };
        const std::string series = "WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 "
                                   "FROM s WHERE i < ";
        c.exec(series + upTo(bills / 10) +
               ") INSERT INTO vipcnast (vipno, ctmno, pointqty) SELECT printf('V%09d', i), "
               "printf('M%07d', i), 0 FROM s");
        // Every 20th bill is voided; every card has ten bills.
        c.exec(series + upTo(bills) +
               ") INSERT INTO outp (tradeno, ctmno, vipno, addpoint, usepoint, outmark) SELECT "
               "printf('B%09d', i), printf('M%07d', i % " +
               cards + "), printf('V%09d', i % " + cards +
               "), 10, i % 3, CASE WHEN i % 20 = 0 THEN 1 ELSE 0 END FROM s");
        c.exec(series + upTo(bills) +
               ") INSERT INTO opitem (tradeno, line_no, pkno, ctmno, tradeqty, pointqty, goodno2) "
               "SELECT printf('B%09d', i), 1, 1, printf('M%07d', i % " +
               cards +
               "), 2, 3, printf('G%02d', i % 7) FROM s UNION ALL SELECT "
               "printf('B%09d', i), 2, 2, printf('M%07d', i % " +
               cards + "), 1, 4, printf('G%02d', i % 5) FROM s");
        c.exec(series + upTo(bills / 5) +
               ") INSERT INTO chgpoint (tradeno, datadate, vipno, ctmno, pointqty, pgoodno) "
               "SELECT printf('C%09d', i), '2024-05-01', printf('V%09d', i % " +
               cards + "), printf('M%07d', i % " + cards +
               "), 5 - i % 11, printf('G%02d', i % 3) "
               "FROM s");
        tx.commit();
    });
}

Connection& store()
{
    static std::unique_ptr<Connection> c = database::openDatabases(storeDir());
    return *c;
}

void BM_RecomputeBalances(benchmark::State& state)
{
    Connection& c = store();
    const bool perItem = state.range(0) == 1;
    for (auto _ : state) {
        const auto outcome = points::recomputeBalances(c, {"", "~~~~~~~~~~"}, perItem);
        if (outcome != points::RecomputeOutcome::Done)
            state.SkipWithError("the recomputation failed");
    }
    state.SetItemsProcessed(state.iterations() * rows());
}
BENCHMARK(BM_RecomputeBalances)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
