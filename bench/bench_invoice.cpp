// Speed of taking an invoice number on the embedded store:
//   BM_TakeInvoiceNumber   a number taken from the roll under the roll table's file lock, in
//                          a transaction of its own (read, take, write of the roll row),
//                          side by side (bench_pair.h) with the storage work alone: one read
//                          and one update of the same roll row committed through raw sqlite3
//                          statements, no lock, on a store of its own
#include "bench_pair.h"
#include "database/creation_programs.h"
#include "database/definitions.h"
#include "ledger/invoiceno.h"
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

struct RollStore {
    QTemporaryDir dir;
    std::unique_ptr<db::Connection> conn;
    RollStore()
    {
        db::StoreConfig config;
        config.workDir = dir.path().toStdString();
        conn = db::openStore(config);
        conn->registerDatabase(database::stDatabase());
        database::_indexst(*conn, db::discardStatus());
        db::locksFor(*conn);
        reset();
    }
    ~RollStore() { db::releaseLocksFor(*conn); }
    void reset()
    {
        conn->exec("DELETE FROM recpseq");
        conn->exec("INSERT INTO recpseq (tradeno, rphead3, rphead2, init3, init2, final3, final2, "
                   "nowcount3, nowcount2) VALUES ('R00001', 'AB', 'AB', '00000001', '00000001', "
                   "'99999999', '99999999', '00000000', '00000000')");
    }
};

void BM_TakeInvoiceNumber(benchmark::State& state)
{
    RollStore s;
    RollStore rawStore;
    sqlite3* h = db::sqliteHandle(*rawStore.conn);
    sqlite3_stmt* read = nullptr;
    sqlite3_stmt* write = nullptr;
    if (sqlite3_prepare_v2(h,
                           "SELECT rphead3, rphead2, init3, init2, final3, final2, nowcount3, "
                           "nowcount2, rfixmark, clsmark FROM st.recpseq WHERE tradeno = 'R00001'",
                           -1, &read, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(h,
                           "UPDATE st.recpseq SET clsmark = 0, nowcount3 = ?, nowcount2 = ? "
                           "WHERE tradeno = 'R00001'",
                           -1, &write, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(h));
    bench::SideBySide pair(state);
    long long serial = 0;
    for (auto _ : state) {
        const auto ours = [&] {
            const auto n =
                ledger::getrecp(*s.conn, "recpseq", "nowcount2", "rphead2", "1", "", 2, "R00001");
            if (!n || *n == ledger::kNoData)
                state.SkipWithError("no number");
            benchmark::DoNotOptimize(n);
        };
        const auto twin = [&] {
            sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            sqlite3_step(read);
            benchmark::DoNotOptimize(sqlite3_column_text(read, 7));
            sqlite3_reset(read);
            const std::string n = std::to_string(100000000 + (++serial % 99999999)).substr(1);
            sqlite3_bind_text(write, 1, n.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(write, 2, n.c_str(), -1, SQLITE_TRANSIENT);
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
BENCHMARK(BM_TakeInvoiceNumber)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
