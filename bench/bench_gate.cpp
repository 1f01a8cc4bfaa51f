// The door's decision at the size of a large membership: 1,000,000 members with a card each
// and 5,000,000 visits on the embedded store. Each run judges a timed card's entry request
// and another timed card's exit request (its open visit, the day before looked at, its
// peak row), nothing written, side by side with its raw twin, the same indexed SELECTs
// through plain prepared sqlite3 statements on the same files (bench_pair.h):
//   BM_GateAdmit
// The store is built once and kept between runs in $XDG_CACHE_HOME (or /tmp) under
// memberpos-bench-gate-<rows>; MEMBERPOS_BENCH_ROWS sets a smaller size for a try.
#include "bench_pair.h"
#include "bench_store.h"
#include "booking/gateevent.h"
#include "booking/settings_positions.h"
#include "core/settings_catalogue.h"
#include "core/settings_strings.h"
#include "database/databases.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <string>

using namespace memberpos;
using namespace memberpos::db;

namespace {

using bench::rows;

const QDate kToday(2024, 12, 1);

std::string card(long long i)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "K%09lld", i);
    return buf;
}

std::string storeDir()
{
    return bench::cachedStoreDir("gate", [](Connection& c) {
        c.exec("PRAGMA st.synchronous = OFF");
        c.exec("PRAGMA mp.synchronous = OFF");
        Transaction tx(c);
        const std::string upTo = std::to_string(rows() - 1);
        const std::string visitsUpTo = std::to_string(5 * rows() - 1);
        c.exec("WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < " + upTo +
               ") INSERT INTO ctm (ctmno, ctmname, photo01) SELECT printf('M%07d', i), "
               "printf('member %d', i), '' FROM s");
        c.exec("WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < " + upTo +
               ") INSERT INTO vipcnast (vipno, ctmno, vipkind, pointqty, batvdate, eatvdate) "
               "SELECT printf('K%09d', i), printf('M%07d', i), 'TIME', 1000, '2024-01-01', "
               "'2030-12-31' FROM s");
        // Five closed visits per card over the year before.
        c.exec("WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < " +
               visitsUpTo +
               ") INSERT INTO mindata (vipno, ctmno, indate, mtime, outdate, mltime, vipkind, "
               "useqty, usepoint) SELECT printf('K%09d', i / 5), printf('M%07d', i / 5), "
               "date('2023-12-01', '+' || (i % 365) || ' days'), '10:00', "
               "date('2023-12-01', '+' || (i % 365) || ' days'), '11:00', 'TIME', 60, 55 FROM s");
        // Every odd card is inside since this morning.
        c.exec("WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 2 FROM s WHERE i < " + upTo +
               ") INSERT INTO mindata (vipno, ctmno, indate, mtime, vipkind) SELECT "
               "printf('K%09d', i), printf('M%07d', i), '2024-12-01', '09:00', 'TIME' FROM s");
        c.exec("WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < 400) "
               "INSERT INTO rhtimei (monthno, line_no, datadate, btime, etime) SELECT "
               "strftime('%Y%m', date('2024-01-01', '+' || i || ' days')), i, "
               "date('2024-01-01', '+' || i || ' days'), '1800', '1900' FROM s");
        tx.commit();
    });
}

void doorSettings()
{
    for (const char set : core::kMarkSets)
        *core::markString(QChar(set)) = QString(500, QChar('0'));
    namespace marks = core::marks;
    core::setMark(marks::timed_card_class, QStringLiteral("TIME"));
    core::setMark(marks::visit_card_class, QStringLiteral("VISIT"));
    core::setMark(marks::visit_exit_class, QStringLiteral("FREE"));
    core::setMark(marks::timed_points_std, QStringLiteral("1"));
    core::setMark(marks::timed_points_peak, QStringLiteral("2"));
    core::setMark(marks::timed_base_minutes, QStringLiteral("10"));
    core::setMark(marks::timed_base_points, QStringLiteral("5"));
    core::setMark(marks::exit_overnight, QStringLiteral("1"));
}

struct Store {
    std::string dir = storeDir();
    std::unique_ptr<Connection> conn = database::openDatabases(dir);
    sqlite3* raw = nullptr;
    Store()
    {
        doorSettings();
        raw = bench::openRaw(dir + "/data/mp.db", SQLITE_OPEN_READONLY);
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

sqlite3_stmt* prepare(benchmark::State& state, const std::string& sql)
{
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(store().raw, sql.c_str(), -1, &q, nullptr) != SQLITE_OK)
        state.SkipWithError(sqlite3_errmsg(store().raw));
    return q;
}

// An even card (outside) and the odd card after it (inside).
long long evenCard(long long i)
{
    return ((i * 7919) % (rows() / 2)) * 2;
}

void BM_GateAdmit(benchmark::State& state)
{
    Store& s = store();
    sqlite3_stmt* cardQuery = prepare(
        state, "SELECT v.vipno, v.ctmno, v.pointqty, v.vipkind, coalesce(m.ctmname, ''), "
               "coalesce(m.photo01, '') FROM vipcnast v LEFT JOIN st.ctm m ON m.ctmno = v.ctmno "
               "WHERE v.vipno = ? AND v.batvdate <= ? AND v.eatvdate >= ? LIMIT 1");
    sqlite3_stmt* openQuery = prepare(state, "SELECT rowid, indate, mtime, fstatus FROM mindata "
                                             "WHERE vipno = ? AND indate IN (?, ?) AND outdate = "
                                             "'' ORDER BY indate DESC, mtime DESC");
    sqlite3_stmt* peakQuery = prepare(state, "SELECT btime, etime FROM rhtimei WHERE datadate = ? "
                                             "ORDER BY monthno, line_no LIMIT 1");
    const std::string today = "2024-12-01";
    const std::string before = "2024-11-30";
    bench::SideBySide pair(state);
    long long i = 0;
    for (auto _ : state) {
        const long long n = evenCard(i++);
        const auto ours = [&] {
            booking::GateEvent in;
            in.card = QString::fromStdString(card(n));
            in.mode = booking::GateMode::Automatic;
            in.letter = QLatin1Char('A');
            in.date = kToday;
            in.minute = 17 * 60;
            booking::GateEvent out = in;
            out.card = QString::fromStdString(card(n + 1));
            out.letter = QLatin1Char('B');
            const auto a = booking::gatejudge(*s.conn, in);
            const auto b = booking::gatejudge(*s.conn, out);
            if (!a.accepted || !b.accepted || b.display.charge.isZero())
                state.SkipWithError("the entry or the exit was refused");
            benchmark::DoNotOptimize(a);
            benchmark::DoNotOptimize(b);
        };
        const auto twin = [&] {
            int found = 0;
            for (const long long c : {n, n + 1}) {
                bench::bindText(cardQuery, 1, card(c));
                bench::bindText(cardQuery, 2, today);
                bench::bindText(cardQuery, 3, today);
                found += bench::stepAll(cardQuery);
            }
            // The entry: no open visit today.
            bench::bindText(openQuery, 1, card(n));
            bench::bindText(openQuery, 2, today);
            bench::bindText(openQuery, 3, today);
            found += bench::stepAll(openQuery);
            // The exit: its open visit, looked for by the test and by the close, and its peak
            // row.
            for (int twice = 0; twice < 2; ++twice) {
                bench::bindText(openQuery, 1, card(n + 1));
                bench::bindText(openQuery, 2, today);
                bench::bindText(openQuery, 3, before);
                found += bench::stepAll(openQuery);
            }
            bench::bindText(peakQuery, 1, today);
            found += bench::stepAll(peakQuery);
            if (found != 5)
                state.SkipWithError("the rows were not found");
        };
        if (!pair.round(ours, twin))
            break;
    }
    sqlite3_finalize(cardQuery);
    sqlite3_finalize(openQuery);
    sqlite3_finalize(peakQuery);
}
BENCHMARK(BM_GateAdmit);

} // namespace

BENCHMARK_MAIN();
