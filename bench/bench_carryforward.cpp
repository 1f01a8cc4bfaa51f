// The opening notes of the period carry-forward at the size of a shop that has run for
// years (the store of bench_shopscale: rows() members and bills over five years), a month
// carried: every card with a bill in the store's first month gets one note.
//   BM_CarryForwardMonth   the run's notes numbered from the point-change counter and
//                          written, as the run does it (the numbers in one take under the
//                          counter's lock, the notes in one transaction), side by side
//                          (bench_pair.h) with its raw twin: the same notes inserted through
//                          a plain prepared sqlite3 statement on the same file, their numbers
//                          given out by one UPDATE of the counter in a transaction of its own
// The notes are totalled once beforehand (the same for both) and written once untimed;
// each round starts from the same counter and takes its notes away again, outside the
// timing. MEMBERPOS_BENCH_ROWS sets the store's size (a million by default).
#include "bench_pair.h"
#include "bench_shopscale_store.h"
#include "bench_store.h"
#include "platform/db/connection.h"
#include "platform/db/locks.h"
#include "sync/carryforward.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace memberpos;

namespace {

// The store's first month: its bills start on 2020-01-01.
constexpr const char* kCarryDate = "2020-01-31";
constexpr const char* kCounterStart = "Z00000";

struct Store {
    std::string dir = bench::shopscaleStoreDir();
    std::unique_ptr<db::Connection> conn = database::openDatabases(dir);
    std::vector<sync::OpeningNote> notes;
    Store()
    {
        db::locksFor(*conn);
        notes = sync::openingNotes(*conn, kCarryDate, false);
        reset();
        // One round beforehand, so that neither twin meets the files cold.
        std::vector<sync::OpeningNote> warm = notes;
        sync::numberOpeningNotes(*conn, warm);
        {
            db::Transaction tx(*conn);
            sync::writeOpeningNotes(*conn, warm, kCarryDate);
            tx.commit();
        }
        reset();
    }
    ~Store() { db::releaseLocksFor(*conn); }
    // The counter as it was and no opening notes.
    void reset()
    {
        db::Transaction tx(*conn);
        conn->exec("DELETE FROM chgpoint WHERE datadate = ?", {std::string(kCarryDate)});
        conn->exec("DELETE FROM mpseqno");
        conn->exec("INSERT INTO mpseqno (chgpseqno) VALUES (?)", {std::string(kCounterStart)});
        tx.commit();
    }
};

Store& store()
{
    static Store s;
    return s;
}

using bench::prepare;

void BM_CarryForwardMonth(benchmark::State& state)
{
    Store& s = store();
    std::vector<sync::OpeningNote> notes = s.notes;
    auto* raw = bench::openRaw(s.dir + "/data/mp.db", SQLITE_OPEN_READWRITE);
    sqlite3_exec(raw, "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL", nullptr, nullptr,
                 nullptr);
    sqlite3_stmt* read = prepare(raw, "SELECT chgpseqno FROM mpseqno");
    sqlite3_stmt* advance = prepare(raw, "UPDATE mpseqno SET chgpseqno = ?");
    sqlite3_stmt* insert = prepare(raw, "INSERT INTO chgpoint (tradeno, datadate, vipno, ctmno, "
                                        "pointqty, pgoodno) VALUES (?, ?, ?, ?, ?, ?)");
    const auto count = static_cast<long long>(s.notes.size());
    bench::SideBySide pair(state);
    for (auto _ : state) {
        const auto ours = [&] {
            if (sync::numberOpeningNotes(*s.conn, notes).status != core::NumberRun::Status::Taken) {
                state.SkipWithError("no numbers");
                return;
            }
            db::Transaction tx(*s.conn);
            sync::writeOpeningNotes(*s.conn, notes, kCarryDate);
            tx.commit();
        };
        const auto twin = [&] {
            // The numbers: one read and one update of the counter, committed on their own.
            sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            long long serial = 0;
            if (sqlite3_step(read) == SQLITE_ROW)
                serial =
                    std::atoll(reinterpret_cast<const char*>(sqlite3_column_text(read, 0)) + 1);
            sqlite3_reset(read);
            char last[32];
            std::snprintf(last, sizeof last, "Z%05lld", serial + count);
            bench::bindText(advance, 1, last);
            sqlite3_step(advance);
            sqlite3_reset(advance);
            sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
            // The notes in one transaction.
            sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            for (long long i = 0; i < count; ++i) {
                const sync::OpeningNote& n = s.notes[std::size_t(i)];
                char number[32];
                std::snprintf(number, sizeof number, "Z%05lld", serial + 1 + i);
                bench::bindText(insert, 1, number);
                bench::bindText(insert, 2, kCarryDate);
                bench::bindText(insert, 3, n.vipno);
                bench::bindText(insert, 4, n.ctmno);
                sqlite3_bind_double(insert, 5, n.points.toDouble());
                bench::bindText(insert, 6, n.goodno);
                sqlite3_step(insert);
                sqlite3_reset(insert);
            }
            sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
        };
        // Each side starts from the same counter and no notes.
        if (!pair.round(ours, twin, [&] { s.reset(); }))
            break;
    }
    state.counters["notes"] = double(count);
    sqlite3_finalize(read);
    sqlite3_finalize(advance);
    sqlite3_finalize(insert);
    sqlite3_close(raw);
}
BENCHMARK(BM_CarryForwardMonth)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
