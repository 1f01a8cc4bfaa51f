// The booking report's selection of one booking date over a year of bookings: 365 days of
// 500 bookings, 10,000 members, 48 time slots, every goods item, member and slot, both
// check-in states, with the names and the slots' times, on the embedded store, side by side
// with its raw twin running the same statement prepared in plain sqlite3 on the same files
// (bench_pair.h):
//   BM_BookingsOfDay
// The store is built once and kept in $XDG_CACHE_HOME (or /tmp) under
// memberpos-bench-bookings-<rows>; MEMBERPOS_BENCH_ROWS only names the cache here.
#include "bench_pair.h"
#include "bench_store.h"
#include "booking/rsalc_rules.h"
#include "database/databases.h"
#include "platform/db/dialect.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

using namespace memberpos;
using namespace memberpos::db;

namespace {

// Times the selection of one day's bookings through the program's own connection against the same
// SQL run in plain sqlite3. The store is filled by recursive SQL inserts, then opened twice by a
// single shared holder: once as the program opens it and once as a raw read-only handle. Each
// round asks both sides for the same day and checks that both return the full day's rows, so a
// side that finds too little cannot pass as fast. The day then moves on for the next round.
constexpr int kDays = 365;
constexpr int kPerDay = 500;

std::string storeDir()
{
    return bench::cachedStoreDir("bookings", [](Connection& c) {
        // Set before the transaction opens, since SQLite refuses to change the synchronous level
        // inside one.
        c.exec("PRAGMA st.synchronous = OFF");
        c.exec("PRAGMA mp.synchronous = OFF");
        Transaction tx(c);
        c.exec("WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < 9999) "
               "INSERT INTO ctm (ctmno, ctmname) SELECT printf('M%05d', i), printf('member %d', "
               "i) FROM s");
        c.exec("WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < 19) "
               "INSERT INTO goods (goodno, goodname) SELECT printf('VENUE-%015d', i), "
               "printf('venue %d', i) FROM s");
        // Slot i starts at i / 2 hours and lasts thirty minutes: i = 17 gives 08:30 to 09:00, and
        // the last, i = 47, gives 23:30 to 24:00.
        c.exec("WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < 47) "
               "INSERT INTO mttime (rtno, rbtime, retime, pkno) SELECT printf('%02d', i), "
               "printf('%02d:%02d', i / 2, (i % 2) * 30), printf('%02d:%02d', (i + 1) / 2, "
               "((i + 1) % 2) * 30), i + 1 FROM s");
        const std::string upTo = std::to_string(kDays * kPerDay - 1);
        // Integer division puts kPerDay consecutive rows on one date: i = 499 is still 2024-01-01,
        // i = 500 is 2024-01-02, and the last, 182499, falls on day 364. As 7919 shares no factor
        // with 10000, no member repeats within a day. Start slots stop at 45, so the end slot, two
        // later, stays within the 48 stored.
        c.exec("WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < " + upTo +
               ") INSERT INTO rsalc (tradeno, datadate, ctmno, goodno, brtno, ertno, remark, "
               "rtlist, chkmk, chkdate) SELECT printf('R%07d', i), date('2024-01-01', '+' || "
               "(i / " +
               std::to_string(kPerDay) +
               ") || ' days'), printf('M%05d', (i * 7919) % 10000), printf('VENUE-%015d', i % "
               "20), printf('%02d', i % 46), printf('%02d', i % 46 + 2), '', '', i % 2, "
               "CASE WHEN i % 2 = 1 THEN date('2024-01-01', '+' || (i / " +
               std::to_string(kPerDay) + ") || ' days') ELSE '' END FROM s");
        tx.commit();
    });
}

booking::BookingReportQuery dayQuery(int day)
{
    booking::BookingReportQuery q;
    // Equal ends narrow the range to a single date; the upper bounds below sort after every code
    // the store holds.
    q.from = q.to = QDate(2024, 1, 1).addDays(day);
    q.goodsFrom = QString();
    q.goodsTo = QStringLiteral("VENUE-999999999999999");
    q.membersFrom = QString();
    q.membersTo = QStringLiteral("M99999");
    q.slotsFrom = QString();
    q.slotsTo = QStringLiteral("99");
    q.state = booking::CheckinState::All;
    return q;
}

struct Store {
    // Declared before conn because members are initialised in this order and conn opens this
    // folder.
    std::string dir = storeDir();
    std::unique_ptr<Connection> conn = database::openDatabases(dir);
    sqlite3* raw = nullptr;
    Store()
    {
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

void BM_BookingsOfDay(benchmark::State& state)
{
    Store& s = store();
    // Built for the same check-in state that dayQuery sets, so the parameters bound later fit this
    // text.
    const std::string sql =
        booking::bookingReportSql(s.conn->dialect(), booking::CheckinState::All);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(s.raw, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(s.raw));
        return;
    }
    bench::SideBySide pair(state);
    int day = 0;
    for (auto _ : state) {
        const auto ours = [&] {
            report::VectorRows rows = booking::bookingReportRows(*s.conn, dayQuery(day));
            if (rows.rowCount() != kPerDay)
                state.SkipWithError("a day holds 500 bookings");
            benchmark::DoNotOptimize(rows);
        };
        const auto twin = [&] {
            const std::vector<Value> params = booking::bookingReportParams(dayQuery(day));
            // SQLite rejects new bindings on a statement that has been stepped and not reset.
            sqlite3_reset(st);
            for (std::size_t i = 0; i < params.size(); ++i) {
                const std::string t = asText(params[i]);
                // SQLite numbers parameters from 1, and it must copy the text because t is gone
                // after each pass.
                sqlite3_bind_text(st, int(i + 1), t.c_str(), int(t.size()), SQLITE_TRANSIENT);
            }
            if (bench::stepAll(st) != kPerDay)
                state.SkipWithError("a day holds 500 bookings");
        };
        if (!pair.round(ours, twin))
            break;
        // 37 and 365 share no factor, so all 365 days are visited before one repeats: 0, 37, ...
        // 333, then 5.
        day = (day + 37) % kDays;
    }
    // Finalized here because sqlite3_close in ~Store refuses a connection with a live statement.
    sqlite3_finalize(st);
}
BENCHMARK(BM_BookingsOfDay);

} // namespace

BENCHMARK_MAIN();
