// Member look-ups at the size of a large membership: 1,000,000 members with a card each on
// the embedded store. Each look-up is measured side by side with its raw twin, the same
// SELECTs through plain prepared sqlite3 statements on the same files (bench_pair.h):
//   BM_MemberByCard      the card by its number (not lost), then its member by number
//   BM_MemberByPhone     the member query's phone criterion over tel1, fax1 and mobtel, by
//                        member number (the twin: the same statement through the phone
//                        fields' trigram index)
//   BM_SeekctmFirst30                              the member picker's view opened from a
//                                                  blank start number, its first 30 rows read
// The store is built once and kept between runs in $XDG_CACHE_HOME (or /tmp) under
// memberpos-bench-members-<rows>; MEMBERPOS_BENCH_ROWS sets a smaller size for a try.
#include "bench_pair.h"
#include "bench_store.h"
#include "database/databases.h"
#include "members/lookups.h"
#include "platform/db/search.h"
#include "platform/db/view.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <string>

using namespace memberpos;
using namespace memberpos::db;

namespace {

using bench::rows;

std::string card(long long i)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "V%09lld", i);
    return buf;
}

std::string mobile(long long i)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "09%08lld", i);
    return buf;
}

std::string storeDir()
{
    return bench::cachedStoreDir("members", [](Connection& c) {
        c.exec("PRAGMA st.synchronous = OFF");
        c.exec("PRAGMA mp.synchronous = OFF");
        Transaction tx(c);
        const std::string upTo = std::to_string(rows() - 1);
        // The phone of every member sits in one of the three fields, by turns.
        c.exec("WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < " + upTo +
               ") INSERT INTO ctm (ctmno, ctmname, tel1, fax1, mobtel, addressc, vipno, "
               "birthdate) SELECT printf('M%07d', i), printf('member %d', i), "
               "CASE WHEN i % 3 = 0 THEN printf('09%08d', i) ELSE '' END, "
               "CASE WHEN i % 3 = 1 THEN printf('09%08d', i) ELSE '' END, "
               "CASE WHEN i % 3 = 2 THEN printf('09%08d', i) ELSE '' END, "
               "printf('road %d', i % 1000), printf('V%09d', i), '1990-01-01' FROM s");
        // Every 100th card has a lost twin of the same number stored before it.
        c.exec("WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 100 FROM s WHERE i < " +
               upTo +
               ") INSERT INTO vipcnast (vipno, ctmno, losemark) "
               "SELECT printf('V%09d', i), printf('M%07d', i), 1 FROM s");
        c.exec("WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < " + upTo +
               ") INSERT INTO vipcnast (vipno, ctmno, datadate, issueday, eatvdate) "
               "SELECT printf('V%09d', i), printf('M%07d', i), '2024-01-01', '2024-01-01', "
               "'2030-12-31' FROM s");
        tx.commit();
    });
}

struct Store {
    std::string dir = storeDir();
    std::unique_ptr<Connection> conn = database::openDatabases(dir);
    sqlite3* raw = nullptr;
    Store()
    {
        raw = bench::openRaw(dir + "/data/st.db", SQLITE_OPEN_READONLY);
        sqlite3_exec(raw, ("ATTACH '" + dir + "/data/mp.db' AS mp").c_str(), nullptr, nullptr,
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

void BM_MemberByCard(benchmark::State& state)
{
    Store& s = store();
    sqlite3_stmt* cardQuery = prepare(
        state, "SELECT * FROM vipcnast WHERE vipno = ? AND losemark <> 1 ORDER BY rowid LIMIT 1");
    sqlite3_stmt* memberQuery =
        prepare(state, "SELECT * FROM ctm WHERE ctmno = ? ORDER BY rowid LIMIT 1");
    if (!cardQuery || !memberQuery)
        return;
    const int owner = 9; // vipcnast.ctmno
    bench::SideBySide pair(state);
    long long i = 0;
    for (auto _ : state) {
        const std::string number = card((i++ * 7919) % rows());
        const auto ours = [&] {
            const auto r = members::cardAndMember(*s.conn, QString::fromStdString(number));
            if (!r.member)
                state.SkipWithError("no member");
            benchmark::DoNotOptimize(r);
        };
        const auto twin = [&] {
            bench::bindText(cardQuery, 1, number);
            std::string ctmno;
            if (sqlite3_step(cardQuery) == SQLITE_ROW) {
                // Every column's value, as the look-up reads the row.
                for (int c = 0; c < sqlite3_column_count(cardQuery); ++c) {
                    if (sqlite3_column_type(cardQuery, c) == SQLITE_TEXT)
                        benchmark::DoNotOptimize(std::string(
                            reinterpret_cast<const char*>(sqlite3_column_text(cardQuery, c)),
                            std::size_t(sqlite3_column_bytes(cardQuery, c))));
                    else
                        benchmark::DoNotOptimize(sqlite3_column_double(cardQuery, c));
                }
                ctmno = reinterpret_cast<const char*>(sqlite3_column_text(cardQuery, owner));
            }
            sqlite3_reset(cardQuery);
            bench::bindText(memberQuery, 1, ctmno);
            if (bench::stepAll(memberQuery) != 1)
                state.SkipWithError("no member");
        };
        if (!pair.round(ours, twin))
            break;
    }
    sqlite3_finalize(cardQuery);
    sqlite3_finalize(memberQuery);
}
BENCHMARK(BM_MemberByCard);

void BM_MemberByPhone(benchmark::State& state)
{
    Store& s = store();
    // The twin runs the statement the search runs, through the phone fields' trigram index,
    // as a prepared sqlite3 statement: its text and values are made beforehand, untimed.
    const std::vector<std::string> fields = {"tel1", "fax1", "mobtel"};
    std::string twinSql;
    sqlite3_stmt* q = nullptr;
    bench::SideBySide pair(state);
    long long i = 0;
    for (auto _ : state) {
        const std::string phone = mobile((i++ * 7919) % rows());
        const db::TextScan scan = db::scanContaining(*s.conn, "ctm", fields, phone);
        const std::string sql = "SELECT ctmno, mp_stored FROM (SELECT ctm.ctmno AS ctmno, "
                                "ctm.rowid AS mp_stored " +
                                scan.fromWhere + scan.order + " LIMIT " +
                                std::to_string(db::kSearchListLimit + 1) +
                                ") AS found ORDER BY ctmno COLLATE MACHINE, mp_stored";
        if (sql != twinSql) {
            sqlite3_finalize(q);
            q = prepare(state, sql);
            twinSql = sql;
            if (!q)
                break;
        }
        const auto ours = [&] {
            const QStringList found =
                members::membersByPhone(*s.conn, QString::fromStdString(phone));
            if (found.size() != 1)
                state.SkipWithError("not one member");
            benchmark::DoNotOptimize(found);
        };
        const auto twin = [&] {
            for (std::size_t p = 0; p < scan.params.size(); ++p) {
                const db::Value& v = scan.params[p];
                const int at = int(p) + 1;
                if (const auto* t = std::get_if<std::string>(&v))
                    bench::bindText(q, at, *t);
                else if (const auto* n = std::get_if<std::int64_t>(&v))
                    sqlite3_bind_int64(q, at, *n);
                else
                    sqlite3_bind_null(q, at);
            }
            if (bench::stepAll(q) != 1)
                state.SkipWithError("not one member");
        };
        if (!pair.round(ours, twin))
            break;
    }
    sqlite3_finalize(q);
}
BENCHMARK(BM_MemberByPhone)->Unit(benchmark::kMillisecond);

// The member picker opening: its view from a blank start number, the first 30 rows.
void BM_SeekctmFirst30(benchmark::State& state)
{
    Store& s = store();
    for (auto _ : state) {
        View view(*s.conn, "ctm_sv");
        view.setParameter(std::string(10, ' '));
        view.requery();
        const int ctmno = view.fieldIndex("ctmno");
        const int name = view.fieldIndex("ctmname");
        for (int r = 0; r < 30; ++r) {
            benchmark::DoNotOptimize(view.valueAt(r, ctmno));
            benchmark::DoNotOptimize(view.valueAt(r, name));
        }
        if (asText(view.valueAt(0, ctmno)) != "M0000000") {
            state.SkipWithError("the view does not start at the first member");
            break;
        }
    }
}
BENCHMARK(BM_SeekctmFirst30)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
