// The storage engine at the size of a shop that has run for years: 1,000,000 members,
// 1,000,000 bills with 5,000,000 lines, on the embedded store. Each figure stands next to
// its raw twin, the same statement through a plain prepared sqlite3 statement on the
// same file:
//   BM_OpenBill / BM_OpenBillRawSqlite             a bill's header and its lines
//   BM_EditLineSave / BM_EditLineSaveRawSqlite     one line of a stored bill changed and saved
//   BM_MemberBills / BM_MemberBillsRawSqlite       a member's card looked up by its number
//   BM_LastRow / BM_LastRowRawSqlite               a view over the bills moved to its last row
//   BM_PickerDeepPage / BM_PickerDeepPageRawSqlite the member picker (number and name)
//                                                  continued at 99.9%
//   BM_CommitOneFile / BM_CommitOneFileRawSqlite   a commit that changes st.db only
// The store is built once and kept between runs in $XDG_CACHE_HOME (or /tmp) under
// memberpos-bench-shopscale-<rows>; MEMBERPOS_BENCH_ROWS sets a smaller size for a try.
#include "bench_store.h"
#include "database/databases.h"
#include "platform/db/lookups.h"
#include "platform/db/sqlite_engine.h"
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

std::string key(const char* prefix, long long i)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s%09lld", prefix, i);
    return buf;
}

long long residentKb()
{
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atoll(line.c_str() + 6);
    return 0;
}

// The working folder of the store, built on first use.
std::string storeDir()
{
    return bench::cachedStoreDir("shopscale", [](Connection& c) {
        const long long n = rows();
        const std::string count = std::to_string(n - 1);
        c.exec("PRAGMA st.synchronous = OFF");
        c.exec("PRAGMA mp.synchronous = OFF");
        Transaction tx(c);
        c.exec(
            "WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < " + count +
            ") INSERT INTO ctm (ctmno, ctmname) SELECT printf('M%09d', i), printf('member %d', i) "
            "FROM s");
        c.exec("WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < " + count +
               ") INSERT INTO outp (tradeno, ctmno, tradedate, amount) SELECT printf('T%09d', i), "
               "printf('M%09d', (i * 7919) % " +
               std::to_string(n) + "), '2024-05-01', 100 FROM s");
        c.exec("WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < " +
               std::to_string(5 * n - 1) +
               ") INSERT INTO opitem (tradeno, pkno, line_no, goodno, tradeqty) SELECT "
               "printf('T%09d', i / 5), i % 5 + 1, i % 5 + 1, printf('G%05d', i % 997), 1 FROM s");
        c.exec("WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < " + count +
               ") INSERT INTO vipcnast (tradeno, vipno, ctmno) SELECT printf('V%09d', i), "
               "printf('V%09d', i), printf('M%09d', i) FROM s");
        tx.commit();
    });
}

struct Store {
    std::string dir = storeDir();
    std::unique_ptr<Connection> conn = database::openDatabases(dir);
    sqlite3* raw = nullptr;
    Store()
    {
        raw = bench::openRaw(dir + "/data/st.db", SQLITE_OPEN_READWRITE);
        sqlite3_exec(raw, "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL", nullptr,
                     nullptr, nullptr);
    }
    ~Store() { sqlite3_close(raw); }
};

Store& store()
{
    static Store s;
    return s;
}

sqlite3_stmt* prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db));
    return st;
}

using bench::bindText;
using bench::stepAll;

void BM_OpenBill(benchmark::State& state)
{
    Store& s = store();
    View header(*s.conn, "outp_v");
    View lines(*s.conn, "opitem_v", &header);
    header.requery();
    long long i = 0;
    for (auto _ : state) {
        header.seek({key("T", (i++ * 104729) % rows())});
        benchmark::DoNotOptimize(lines.fetchedRows());
    }
}
BENCHMARK(BM_OpenBill);

void BM_OpenBillRawSqlite(benchmark::State& state)
{
    Store& s = store();
    // A seek reads a short page of headers.
    sqlite3_stmt* h = prepare(s.raw, "SELECT * FROM outp WHERE tradeno >= ? ORDER BY tradeno, "
                                     "rowid LIMIT 20");
    sqlite3_stmt* l = prepare(s.raw, "SELECT * FROM opitem WHERE tradeno = ? ORDER BY tradeno, "
                                     "line_no, rowid LIMIT 100");
    long long i = 0;
    for (auto _ : state) {
        const std::string k = key("T", (i++ * 104729) % rows());
        bindText(h, 1, k);
        bindText(l, 1, k);
        benchmark::DoNotOptimize(stepAll(h) + stepAll(l));
    }
    sqlite3_finalize(h);
    sqlite3_finalize(l);
}
BENCHMARK(BM_OpenBillRawSqlite);

void BM_EditLineSave(benchmark::State& state)
{
    Store& s = store();
    View header(*s.conn, "outp_v");
    View lines(*s.conn, "opitem_v", &header);
    header.requery();
    header.seek({key("T", rows() / 2)});
    long long q = 0;
    for (auto _ : state) {
        lines.first();
        lines.setValue("tradeqty", Decimal{static_cast<std::int64_t>(++q % 50 + 2)});
        lines.commit();
    }
}
BENCHMARK(BM_EditLineSave);

void BM_EditLineSaveRawSqlite(benchmark::State& state)
{
    Store& s = store();
    sqlite3_stmt* u = prepare(s.raw, "UPDATE opitem SET tradeqty = ? WHERE tradeno = ? AND "
                                     "pkno = ? AND tradeqty = ?");
    const std::string k = key("T", rows() / 2 + 1);
    long long q = 0;
    double before = 1;
    for (auto _ : state) {
        const double now = double(++q % 50 + 2);
        sqlite3_exec(s.raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_double(u, 1, now);
        bindText(u, 2, k);
        sqlite3_bind_int(u, 3, 1);
        sqlite3_bind_double(u, 4, before);
        stepAll(u);
        sqlite3_exec(s.raw, "COMMIT", nullptr, nullptr, nullptr);
        before = now;
    }
    sqlite3_finalize(u);
}
BENCHMARK(BM_EditLineSaveRawSqlite);

void BM_MemberBills(benchmark::State& state)
{
    Store& s = store();
    long long i = 0;
    for (auto _ : state) {
        const Value v = getfldname(*s.conn, Value{key("V", (i++ * 7919) % rows())}, "vipcnast",
                                   "vipno", "ctmno");
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_MemberBills);

void BM_MemberBillsRawSqlite(benchmark::State& state)
{
    Store& s = store();
    sqlite3* mp = bench::openRaw(s.dir + "/data/mp.db", SQLITE_OPEN_READONLY);
    sqlite3_stmt* q =
        prepare(mp, "SELECT ctmno FROM vipcnast WHERE vipno = ? ORDER BY rowid LIMIT 1");
    long long i = 0;
    for (auto _ : state) {
        bindText(q, 1, key("V", (i++ * 7919) % rows()));
        benchmark::DoNotOptimize(stepAll(q));
    }
    sqlite3_finalize(q);
    sqlite3_close(mp);
}
BENCHMARK(BM_MemberBillsRawSqlite);

void BM_LastRow(benchmark::State& state)
{
    Store& s = store();
    View bills(*s.conn, "outp_v");
    const long long before = residentKb();
    for (auto _ : state) {
        bills.requery();
        bills.last();
        benchmark::DoNotOptimize(bills.value(0));
    }
    state.counters["held_rows"] = double(bills.heldRows());
    state.counters["rss_growth_MB"] = double(residentKb() - before) / 1024.0;
}
BENCHMARK(BM_LastRow);

void BM_LastRowRawSqlite(benchmark::State& state)
{
    Store& s = store();
    sqlite3_stmt* f = prepare(s.raw, "SELECT * FROM outp ORDER BY tradeno, rowid LIMIT 100");
    sqlite3_stmt* l =
        prepare(s.raw, "SELECT * FROM outp ORDER BY tradeno DESC, rowid DESC LIMIT 20");
    for (auto _ : state)
        benchmark::DoNotOptimize(stepAll(f) + stepAll(l));
    sqlite3_finalize(f);
    sqlite3_finalize(l);
}
BENCHMARK(BM_LastRowRawSqlite);

void BM_PickerDeepPage(benchmark::State& state)
{
    Store& s = store();
    View picker(*s.conn, "ctm_sv");
    picker.readOnly({"ctmno", "ctmname"}); // what a member picker shows
    picker.setParameter(key("M", rows() * 999 / 1000));
    for (auto _ : state) {
        picker.requery();
        // The next page, continued from the last row of the first.
        benchmark::DoNotOptimize(picker.valueAt(View::kFirstRows, 0));
    }
}
BENCHMARK(BM_PickerDeepPage);

void BM_PickerDeepPageRawSqlite(benchmark::State& state)
{
    Store& s = store();
    sqlite3_stmt* f = prepare(s.raw, "SELECT ctmno, ctmname, rowid FROM ctm WHERE ctmno >= ? "
                                     "ORDER BY ctmno, rowid LIMIT 100");
    sqlite3_stmt* n = prepare(s.raw, "SELECT ctmno, ctmname, rowid FROM ctm WHERE ctmno >= ? AND "
                                     "ctmno >= ? AND (ctmno, rowid) > (?, ?) ORDER BY ctmno, rowid "
                                     "LIMIT 100");
    const std::string start = key("M", rows() * 999 / 1000);
    const std::string lastKey = key("M", rows() * 999 / 1000 + 99);
    for (auto _ : state) {
        bindText(f, 1, start);
        int got = stepAll(f);
        bindText(n, 1, start);
        bindText(n, 2, lastKey);
        bindText(n, 3, lastKey);
        sqlite3_bind_int64(n, 4, rows() * 999 / 1000 + 100);
        got += stepAll(n);
        benchmark::DoNotOptimize(got);
    }
    sqlite3_finalize(f);
    sqlite3_finalize(n);
}
BENCHMARK(BM_PickerDeepPageRawSqlite);

void BM_CommitOneFile(benchmark::State& state)
{
    Store& s = store();
    long long i = 0;
    for (auto _ : state) {
        Transaction tx(*s.conn);
        s.conn->exec("UPDATE ctm SET ctmname = ? WHERE ctmno = ?",
                     {std::string("n") + std::to_string(++i), key("M", 5)});
        tx.commit();
    }
}
BENCHMARK(BM_CommitOneFile);

void BM_CommitOneFileRawSqlite(benchmark::State& state)
{
    Store& s = store();
    sqlite3_stmt* u = prepare(s.raw, "UPDATE ctm SET ctmname = ? WHERE ctmno = ?");
    long long i = 0;
    for (auto _ : state) {
        sqlite3_exec(s.raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        bindText(u, 1, "n" + std::to_string(++i));
        bindText(u, 2, key("M", 5));
        stepAll(u);
        sqlite3_exec(s.raw, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(u);
}
BENCHMARK(BM_CommitOneFileRawSqlite);

} // namespace

BENCHMARK_MAIN();
