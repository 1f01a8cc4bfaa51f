// Speed of taking a document number on the embedded store:
//   BM_TakeBillNumber      a bill number taken under the counter's file lock, in a
//                          transaction of its own (serial counter of the sales database),
//                          side by side (bench_pair.h) with the storage work alone: one read
//                          and one update of the counter row committed through raw sqlite3
//                          statements, no lock, on a store of its own
//   BM_TakeBillNumberByDay the same from the per-day counter
//   BM_PeekBillNumber      a peek (one read, nothing locked or written)
#include "bench_pair.h"
#include "core/docnumbers.h"
#include "database/creation_programs.h"
#include "database/definitions.h"
#include "platform/db/creation.h"
#include "platform/db/locks.h"
#include "platform/db/sqlite_engine.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <stdexcept>
#include <string>

using namespace memberpos;

namespace {

struct CounterStore {
    QTemporaryDir dir;
    std::unique_ptr<db::Connection> conn;
    CounterStore()
    {
        db::StoreConfig config;
        config.workDir = dir.path().toStdString();
        conn = db::openStore(config);
        conn->registerDatabase(database::stDatabase());
        database::_indexst(*conn, db::discardStatus());
        db::locksFor(*conn);
    }
    ~CounterStore() { db::releaseLocksFor(*conn); }
};

void BM_TakeBillNumber(benchmark::State& state)
{
    CounterStore s;
    CounterStore rawStore;
    rawStore.conn->exec("INSERT INTO seqno (outseqno) VALUES ('A00000')");
    sqlite3* h = db::sqliteHandle(*rawStore.conn);
    sqlite3_stmt* read = nullptr;
    sqlite3_stmt* write = nullptr;
    if (sqlite3_prepare_v2(h, "SELECT outseqno FROM st.seqno", -1, &read, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(h, "UPDATE st.seqno SET outseqno = ?", -1, &write, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(h));
    bench::SideBySide pair(state);
    int serial = 0;
    for (auto _ : state) {
        const auto ours = [&] {
            const QString n = core::getbotno(*s.conn, "seqno", "outseqno", "A", u'1');
            if (n.isEmpty())
                state.SkipWithError("no number");
            benchmark::DoNotOptimize(n);
            // keep the serial below its end however long the run
            if (n == QStringLiteral("A99999"))
                s.conn->exec("UPDATE seqno SET outseqno = ''");
        };
        const auto twin = [&] {
            sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            sqlite3_step(read);
            benchmark::DoNotOptimize(sqlite3_column_text(read, 0));
            sqlite3_reset(read);
            const std::string n = "A" + std::to_string(100000 + (++serial % 99999)).substr(1);
            sqlite3_bind_text(write, 1, n.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(write);
            sqlite3_reset(write);
            sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        };
        if (!pair.round(ours, twin))
            break;
    }
    sqlite3_finalize(read);
    sqlite3_finalize(write);
}
BENCHMARK(BM_TakeBillNumber)->Unit(benchmark::kMicrosecond);

void BM_TakeBillNumberByDay(benchmark::State& state)
{
    CounterStore s;
    int day = 0;
    int taken = 0;
    for (auto _ : state) {
        // a day holds 99 numbers; move on to the next day before its serial is full
        if (taken++ % 99 == 0)
            ++day;
        const QString period = QStringLiteral("0113%1").arg(day, 4, 10, QChar(u'0'));
        const QString n = core::getbotn(*s.conn, "oseqno", "seqno", {}, u'1', {}, period, 2, u'0');
        if (n.isEmpty())
            state.SkipWithError("no number");
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_TakeBillNumberByDay)->Unit(benchmark::kMicrosecond);

void BM_PeekBillNumber(benchmark::State& state)
{
    CounterStore s;
    s.conn->exec("INSERT INTO seqno (outseqno) VALUES ('A00041')");
    for (auto _ : state)
        benchmark::DoNotOptimize(core::getbotno(*s.conn, "seqno", "outseqno", "A", u'0'));
}
BENCHMARK(BM_PeekBillNumber)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
