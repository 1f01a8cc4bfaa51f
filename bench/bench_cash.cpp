// The period account report's load at the size of a busy shop: 1,000,000 counter bills
// (a thousand a day, a tenth of them returns or voided) and 20,000 voucher lines on the
// embedded store. Each run loads one month with the counter's takings of two tenders,
// side by side with its raw twin, the same two statements prepared in plain sqlite3 on the
// same files (bench_pair.h):
//   BM_CashPeriodMonth
// The store is built once and kept between runs in $XDG_CACHE_HOME (or /tmp) under
// memberpos-bench-cash-<rows>; MEMBERPOS_BENCH_ROWS sets a smaller size for a try.
#include "bench_pair.h"
#include "bench_store.h"
#include "cash/pcashd.h"
#include "core/settings_catalogue.h"
#include "core/settings_strings.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>

using namespace memberpos;
using namespace memberpos::db;

namespace {

using bench::rows;

std::string storeDir()
{
    return bench::cachedStoreDir("cash", [](Connection& c) {
        c.exec("PRAGMA st.synchronous = OFF");
        c.exec("PRAGMA oi.synchronous = OFF");
        Transaction tx(c);
        const std::string upTo = std::to_string(rows() - 1);
        // A thousand bills a day from 2022-01-01; every tenth a return, every 25th voided.
        c.exec("WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < " + upTo +
               ") INSERT INTO outp (tradeno, tradedate, ctmno, outmark, cashpay, retcash, "
               "crdpay) SELECT printf('B%09d', i), date('2022-01-01', '+' || (i / 1000) || "
               "' days'), printf('M%06d', i % 50000), CASE WHEN i % 25 = 0 THEN 1 ELSE 0 END, "
               "CASE WHEN i % 10 = 0 THEN -120 ELSE 500 END, CASE WHEN i % 7 = 0 THEN 20 ELSE 0 "
               "END, CASE WHEN i % 3 = 0 THEN 88.5 ELSE 0 END FROM s");
        c.exec("WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < 49) "
               "INSERT INTO costi (itemno, itemname, pkno) SELECT printf('I%03d', i), "
               "printf('item %d', i), i + 1 FROM s");
        const std::string lines = std::to_string(rows() / 50 - 1);
        c.exec("WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < " + lines +
               ") INSERT INTO cashi (tradeno, line_no, pkno, itemno, rem, tpricea, tpriceb, "
               "datadate, ctmno) SELECT printf('C%05d', i / 4), i % 4 + 1, i % 4 + 1, "
               "printf('I%03d', i % 50), 'line', CASE WHEN i % 2 = 0 THEN 100 ELSE 0 END, "
               "CASE WHEN i % 2 = 1 THEN 35.25 ELSE 0 END, date('2022-01-01', '+' || "
               "(i * 1000 / " +
               std::to_string(rows() / 50) + ") || ' days'), '' FROM s");
        tx.commit();
    });
}

cash::PeriodConditions month()
{
    return {QDate(2023, 3, 1), QDate(2023, 3, 31), QString(), QStringLiteral("ZZZ"), QString()};
}

cash::CounterIncome counter()
{
    cash::CounterIncome c;
    c.on = true;
    c.item = QStringLiteral("I000");
    c.cash = true;
    c.card = true;
    return c;
}

struct Store {
    std::string dir = storeDir();
    std::unique_ptr<Connection> conn = database::openDatabases(dir);
    sqlite3* raw = nullptr;
    Store()
    {
        for (const char set : core::kMarkSets)
            *core::markString(QChar(set)) = QString(500, QChar('0'));
        raw = bench::openRaw(dir + "/data/oi.db", SQLITE_OPEN_READONLY);
        sqlite3_exec(raw, ("ATTACH '" + dir + "/data/st.db' AS st").c_str(), nullptr, nullptr,
                     nullptr);
    }
    ~Store() { sqlite3_close(raw); }
};

Store& store()
{
    static Store s;
    return s;
}

void BM_CashPeriodMonth(benchmark::State& state)
{
    Store& s = store();
    const cash::PeriodStatement vouchers = cash::voucherLinesStatement(s.conn->dialect(), month());
    const auto bills = cash::counterBillsStatement(s.conn->dialect(), month(), counter());
    std::vector<std::pair<sqlite3_stmt*, const cash::PeriodStatement*>> statements;
    for (const cash::PeriodStatement* st : {&vouchers, &*bills}) {
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(s.raw, st->sql.c_str(), -1, &q, nullptr) != SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(s.raw));
            return;
        }
        statements.emplace_back(q, st);
    }
    bench::SideBySide pair(state);
    std::size_t found = 0;
    int twinFound = 0;
    for (auto _ : state) {
        const auto ours = [&] {
            const auto lines = cash::periodLines(*s.conn, month(), counter());
            found = lines.size();
            benchmark::DoNotOptimize(lines);
        };
        const auto twin = [&] {
            twinFound = 0;
            for (auto& [q, st] : statements) {
                for (std::size_t i = 0; i < st->params.size(); ++i)
                    bench::bindText(q, int(i) + 1, asText(st->params[i]));
                twinFound += bench::stepAll(q);
            }
        };
        pair.round(ours, twin);
    }
    if (found < 31)
        state.SkipWithError("the month's lines were not found");
    else if (twinFound < 31)
        state.SkipWithError("the month's rows were not found");
    state.counters["lines"] = double(found);
    for (auto& [q, st] : statements)
        sqlite3_finalize(q);
}
BENCHMARK(BM_CashPeriodMonth)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
