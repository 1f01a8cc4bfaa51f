// Speed of the buffered views on the embedded store:
//   BM_ViewCommit30           a document save of 30 changed rows in two database files, side
//                             by side (bench_pair.h) with the same writes through raw sqlite3
//                             prepared statements on a store of their own
//   BM_OpenViewFirstRows      a member picker over 100,000 members showing its first rows
#include "bench_pair.h"
#include "database/definitions.h"
#include "platform/db/creation.h"
#include "platform/db/sqlite_engine.h"
#include "platform/db/view.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>

using namespace memberpos::db;
using memberpos::text::Decimal;

namespace {

// Rows in each of the two tables: 15 lines and 15 cards make the 30 rows of one save.
constexpr int kRowsPerFile = 15;

// Two databases with one table each and an updatable view over it, so that one save has to write
// to both. The key fields of each view are the same columns the twin's WHERE clauses name; a
// change to one side belongs in the other too, or the two no longer do the same work.
std::vector<DatabaseDef> commitDatabases()
{
    DatabaseDef st;
    st.name = "st";
    // Column order counts here: the benchmark sets qty as field 3 and, in the other table,
    // pointqty as field 1, by position.
    st.tables = {{"benchline",
                  {{"tradeno", FieldType::Char, 10, 0},
                   {"pkno", FieldType::Integer, 0, 0},
                   {"goodno", FieldType::Char, 20, 0},
                   {"qty", FieldType::Numeric, 10, 2}},
                  {{"benchlinepk", {{"tradeno"}, {"pkno", 5, 0}}, true, true}}}};
    ViewDef lines;
    lines.name = "benchline_uv";
    lines.baseTable = "benchline";
    lines.order = {"tradeno", "pkno"};
    lines.sendUpdates = true;
    lines.keyFields = {"tradeno", "pkno"};
    st.views = {lines};
    DatabaseDef mp;
    mp.name = "mp";
    mp.tables = {{"benchcard",
                  {{"vipno", FieldType::Char, 40, 0}, {"pointqty", FieldType::Numeric, 13, 3}},
                  {{"benchcardn", {{"vipno"}}, false, false}}}};
    ViewDef cards;
    cards.name = "benchcard_uv";
    cards.baseTable = "benchcard";
    cards.order = {"vipno"};
    cards.sendUpdates = true;
    cards.keyFields = {"vipno"};
    mp.views = {cards};
    return {st, mp};
}

// A filled store in a temporary folder of its own. The folder is declared before the connection,
// so the connection is destroyed first and the files are closed by the time the folder is removed.
struct CommitStore {
    QTemporaryDir dir;
    std::unique_ptr<Connection> conn;
    CommitStore()
    {
        StoreConfig config;
        config.workDir = dir.path().toStdString();
        config.dataDir = config.workDir + "/data";
        conn = openStore(config);
        for (const auto& def : commitDatabases())
            createDatabase(*conn, def);
        Transaction tx(*conn);
        for (int i = 0; i < kRowsPerFile; ++i) {
            // Row i = 0 becomes A001, pkno 1, G0 with qty 1, and card V1000 with 0 points. The
            // twin's first old values are these same numbers.
            conn->exec(
                "INSERT INTO benchline (tradeno, pkno, goodno, qty) VALUES ('A001', ?, ?, 1)",
                {std::int64_t{i + 1}, "G" + std::to_string(i)});
            conn->exec("INSERT INTO benchcard (vipno, pointqty) VALUES (?, 0)",
                       {"V" + std::to_string(1000 + i)});
        }
        tx.commit();
    }
};

// Each side has its own store, so neither changes the old values the other's updates look for. The
// views are read once, before the timed rounds, and stay loaded through them.
void BM_ViewCommit30(benchmark::State& state)
{
    CommitStore store;
    View lines(*store.conn, "benchline_uv");
    View cards(*store.conn, "benchcard_uv");
    lines.requery();
    cards.requery();
    CommitStore twinStore;
    sqlite3* db = sqliteHandle(*twinStore.conn);
    sqlite3_stmt* line = nullptr;
    sqlite3_stmt* card = nullptr;
    // The old value stands in the WHERE clause, so an update finds its row only while the row
    // still holds what the last round wrote.
    sqlite3_prepare_v2(db,
                       "UPDATE st.benchline SET qty = ? WHERE tradeno = ? AND pkno = ? AND qty = ?",
                       -1, &line, nullptr);
    sqlite3_prepare_v2(db, "UPDATE mp.benchcard SET pointqty = ? WHERE vipno = ? AND pointqty = ?",
                       -1, &card, nullptr);
    // Bound below with SQLITE_STATIC, which makes no copy: the strings must stay in place until
    // the statement has run.
    std::vector<std::string> vipnos;
    for (int i = 0; i < kRowsPerFile; ++i)
        vipnos.push_back("V" + std::to_string(1000 + i));
    // The twin's memory of what each row holds, starting from the seeded 1 and 0.
    std::vector<double> qty(kRowsPerFile, 1.0), points(kRowsPerFile, 0.0);
    memberpos::bench::SideBySide pair(state);
    int round = 0;
    for (auto _ : state) {
        // Row i takes round + i: row 3 gets 4 in round 1 and 5 in round 2, so successive rounds
        // write different values.
        ++round;
        const auto ours = [&] {
            for (View* v : {&lines, &cards}) {
                const int field = v == &lines ? 3 : 1;
                for (int i = 0; i < kRowsPerFile; ++i) {
                    v->moveTo(i);
                    v->setValue(field, Decimal(round + i));
                }
            }
            // Both views write through the one save, which is committed once at the end.
            SaveTransaction save(*store.conn);
            lines.commit(save);
            cards.commit(save);
            save.commit();
        };
        const auto twin = [&] {
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            for (int i = 0; i < kRowsPerFile; ++i) {
                const double v = round + i;
                sqlite3_bind_double(line, 1, v);
                sqlite3_bind_text(line, 2, "A001", -1, SQLITE_STATIC);
                sqlite3_bind_int64(line, 3, i + 1);
                sqlite3_bind_double(line, 4, qty[i]);
                // An UPDATE that matches no row also ends in SQLITE_DONE, so the change count has
                // to be checked as well.
                if (sqlite3_step(line) != SQLITE_DONE || sqlite3_changes(db) != 1)
                    state.SkipWithError("line update failed");
                // A statement that has been stepped must be reset before it takes new bindings.
                sqlite3_reset(line);
                qty[i] = v;
                sqlite3_bind_double(card, 1, v);
                sqlite3_bind_text(card, 2, vipnos[i].c_str(), -1, SQLITE_STATIC);
                sqlite3_bind_double(card, 3, points[i]);
                if (sqlite3_step(card) != SQLITE_DONE || sqlite3_changes(db) != 1)
                    state.SkipWithError("card update failed");
                sqlite3_reset(card);
                points[i] = v;
            }
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        };
        if (!pair.round(ours, twin))
            break;
    }
    // Prepared statements have to go before their connection closes, and twinStore closes it at
    // the end of this function.
    sqlite3_finalize(line);
    sqlite3_finalize(card);
    // Counts 30 rows a round, the rows of one side and not of both.
    state.SetItemsProcessed(state.iterations() * 2 * kRowsPerFile);
}
BENCHMARK(BM_ViewCommit30)->Unit(benchmark::kMicrosecond);

// The 100,000 members are written before the timed loop. Each iteration then pays for a new view,
// its query, the first 20 rows and the view's destruction.
void BM_OpenViewFirstRows(benchmark::State& state)
{
    QTemporaryDir dir;
    StoreConfig config;
    config.workDir = dir.path().toStdString();
    config.dataDir = config.workDir + "/data";
    auto conn = openStore(config);
    createDatabase(*conn, memberpos::database::stDatabase());
    {
        Transaction tx(*conn);
        auto insert = conn->prepare("INSERT INTO ctm (ctmno, ctmname, tel1) VALUES (?, ?, ?)");
        for (int i = 0; i < 100000; ++i) {
            char no[16];
            // 7919 shares no factor with 100000, so every number from 0 to 99999 comes up once,
            // but out of order: i = 1 gives C0007919 and i = 13 gives C0002947. The largest
            // product, about 792 million, still fits an int.
            std::snprintf(no, sizeof no, "C%07d", (i * 7919) % 100000);
            insert->exec({std::string(no), std::string("會員") + std::to_string(i % 997),
                          "09" + std::to_string(10000000 + i)});
        }
        tx.commit();
    }
    for (auto _ : state) {
        View picker(*conn, "ctm_sv");
        picker.setParameter(std::string());
        picker.requery();
        for (int i = 0; i < 20; ++i)
            benchmark::DoNotOptimize(picker.valueAt(i, 0));
    }
}
BENCHMARK(BM_OpenViewFirstRows)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
