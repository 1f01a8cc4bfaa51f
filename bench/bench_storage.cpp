// Speed of the embedded store:
//   BM_TagSeek            one row of a 1,000,000-row table found by its tag, through Connection,
//                         side by side (bench_pair.h) with the same seek through a raw
//                         prepared sqlite3 statement
//   BM_CompoundTagSeek    one row found by a compound key (text + STR(number)) through Connection
#include "bench_pair.h"
#include "platform/db/creation.h"
#include "platform/db/keys.h"
#include "platform/db/sqlite_engine.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>

using namespace memberpos::db;

namespace {

// Bounds both the fill loop and the random picks, so each picked number has a row in the table.
constexpr int kRows = 1'000'000;

// Zero padding gives keys of one length, so text order equals number order: 42 becomes G0000042.
std::string goodNo(int i)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "G%07d", i);
    return buf;
}

// Ten consecutive rows share one number: 40 to 49 all give T4. It identifies a row only together
// with pkno, which is i % 10.
std::string tradeNo(int i)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "T%d", i / 10);
    return buf;
}

std::string goodName(int i)
{
    std::string s = "商品名稱 ";
    s += std::to_string(i);
    return s;
}

DatabaseDef benchDatabase()
{
    DatabaseDef st;
    st.name = "st";
    TableDef goods;
    goods.name = "goods";
    goods.fields = {{"goodno", FieldType::Char, 10, 0},   {"goodname", FieldType::Char, 40, 0},
                    {"price", FieldType::Numeric, 12, 2}, {"qty", FieldType::Integer, 0, 0},
                    {"tradeno", FieldType::Char, 10, 0},  {"pkno", FieldType::Integer, 0, 0}};
    // The order matters: BM_CompoundTagSeek takes the compound tag as tags[1].
    goods.tags = {{"goodn", {{"goodno"}}, true, false},
                  {"goodpk", {{"tradeno"}, {"pkno", 5, 0}}, false, false}};
    st.tables = {goods};
    return st;
}

// The table is built once per run and shared by the benchmarks.
struct Store {
    // Declared before conn, so it is destroyed after it: the connection closes before the folder
    // is removed.
    QTemporaryDir dir;
    std::unique_ptr<Connection> conn;

    Store()
    {
        StoreConfig config;
        config.workDir = dir.path().toStdString();
        conn = openStore(config);
        createDatabase(*conn, benchDatabase());
        auto insert = conn->prepare("INSERT INTO goods (goodno, goodname, price, qty, tradeno, "
                                    "pkno) VALUES (?, ?, ?, ?, ?, ?)");
        // One transaction around all the inserts; otherwise SQLite would commit each row
        // separately and the build would be far slower.
        Transaction tx(*conn);
        // The widening to 64 bits comes before the multiplication, since 999,999 * 10,000 does not
        // fit in 32 bits. Row 47 gets qty 47, tradeno T4 and pkno 7.
        for (int i = 0; i < kRows; ++i)
            insert->exec({goodNo(i), goodName(i), Decimal::fromRaw(std::int64_t{i} * 10'000),
                          std::int64_t{i % 100}, tradeNo(i), std::int64_t{i % 10}});
        tx.commit();
        // Runs after the commit so that the planner's statistics describe the full table.
        conn->exec("ANALYZE");
    }
};

// Built on the first call, which both benchmarks make before their timed loop, so the fill is not
// measured.
Store& store()
{
    static Store s;
    return s;
}

void BM_TagSeek(benchmark::State& state)
{
    Connection& c = *store().conn;
    // A fixed seed repeats the same sequence of keys in each run.
    std::mt19937 random(1);
    std::uniform_int_distribution<int> pick(0, kRows - 1);
    const std::string sql = "SELECT * FROM goods WHERE goodno = ?";
    sqlite3* db = sqliteHandle(c);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    std::int64_t sum = 0;
    memberpos::bench::SideBySide pair(state);
    for (auto _ : state) {
        // Drawn once per round, so both sides look up the same row.
        const std::string key = goodNo(pick(random));
        const auto ours = [&] {
            auto row = c.query(sql, {key});
            if (!row->next())
                state.SkipWithError("row not found");
            for (int i = 0; i < row->columnCount(); ++i)
                benchmark::DoNotOptimize(row->value(i));
            // Column 3 is qty, counting from 0 in the field order of benchDatabase.
            sum += asInt(row->value(3));
        };
        const auto twin = [&] {
            sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(stmt) != SQLITE_ROW)
                state.SkipWithError("row not found");
            const int n = sqlite3_column_count(stmt);
            for (int i = 0; i < n; ++i) {
                switch (sqlite3_column_type(stmt, i)) {
                case SQLITE_INTEGER:
                    benchmark::DoNotOptimize(sqlite3_column_int64(stmt, i));
                    break;
                case SQLITE_FLOAT:
                    benchmark::DoNotOptimize(sqlite3_column_double(stmt, i));
                    break;
                default: {
                    // The text is copied out because SQLite's pointer lasts only until the
                    // statement is stepped or reset.
                    std::string text(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                     static_cast<std::size_t>(sqlite3_column_bytes(stmt, i)));
                    benchmark::DoNotOptimize(text);
                }
                }
            }
            sum += sqlite3_column_int64(stmt, 3);
            // Without the reset, the next round's bind would be refused, as the statement would
            // still be in progress.
            sqlite3_reset(stmt);
        };
        if (!pair.round(ours, twin))
            break;
    }
    // Reached after the early break too, so the statement does not outlive the benchmark on the
    // shared connection.
    sqlite3_finalize(stmt);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_TagSeek);

void BM_CompoundTagSeek(benchmark::State& state)
{
    Connection& c = *store().conn;
    const TableDef& goods = *c.table("goods");
    const TagDef& tag = goods.tags[1];
    // tagKeySql and tagKeyText take the same table and tag, so the SQL expression and the bound
    // key follow one definition. Both sides of the comparison pass through machineOrder.
    const std::string sql = "SELECT * FROM goods WHERE " +
                            c.dialect().machineOrder(tagKeySql(c.dialect(), goods, tag)) + " = " +
                            c.dialect().machineOrder("?");
    std::mt19937 random(1);
    std::uniform_int_distribution<int> pick(0, kRows - 1);
    for (auto _ : state) {
        const int i = pick(random);
        // The values follow the order of the tag's parts: 47 gives T4, then 7.
        const std::string key =
            tagKeyText(goods, tag, {Value{tradeNo(i)}, Value{std::int64_t{i % 10}}});
        auto row = c.query(sql, {key});
        if (!row->next())
            state.SkipWithError("row not found");
        benchmark::DoNotOptimize(row->value(0));
    }
}
BENCHMARK(BM_CompoundTagSeek);

} // namespace

BENCHMARK_MAIN();
