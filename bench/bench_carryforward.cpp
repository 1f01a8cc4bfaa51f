// The opening notes of the period carry-forward at the size of a shop that has run for
// years (the store of bench_shopscale: rows() members and bills over five years), a month
// carried: every card with a bill in the store's first month gets one note.
//   BM_CarryForwardMonth   the run's notes numbered from the point-change counter and
//                          written, as the run does it (the numbers in one take under the
//                          counter's lock, the notes in one transaction), side by side
//                          (bench_pair.h) with its raw twin: the same notes inserted through
//                          a plain prepared sqlite3 statement on the same file, their numbers
//                          given out by one UPDATE of the counter in a transaction of its own
//   BM_CarryForwardRun     the whole run of January as the program does it (CarryForward:
//                          the exclusive use, the totals, their numbers, the copy of the
//                          data into bak/<time>, the seven tables in one transaction) on
//                          the store whose bills and lines lie in date order, as a shop
//                          writes them day by day (shopscaleDatedStoreDir), side by side
//                          with its raw twin on a copy of its own: the data folder's files
//                          copied into bak/<time> by the run's own file copy, then in one
//                          sqlite3 transaction the totals read, the counter advanced, the
//                          carried bills, lines, staff shares and point changes deleted and
//                          the numbered notes inserted. Both copies are put back from the
//                          cached store, untimed, after each side; they and their bak/ go
//                          when the benchmark ends.
// The notes are totalled once beforehand (the same for both) and written once untimed;
// each round starts from the same counter and takes its notes away again, outside the
// timing. MEMBERPOS_BENCH_ROWS sets the store's size (a million by default).
#include "bench_pair.h"
#include "bench_shopscale_store.h"
#include "bench_store.h"
#include "core/msgbox.h"
#include "platform/db/connection.h"
#include "platform/db/keys.h"
#include "platform/db/locks.h"
#include "platform/text/decimal.h"
#include "sync/carryforward.h"
#include "sync/snapshot.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>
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

// A working copy of the dated store that a run may change: put back from the cached store
// (every file written through to the disk, so that no write-back of it falls into the next
// side's timing) with the counter at kCounterStart, and removed with its bak/ at the end.
class WorkingCopy {
public:
    WorkingCopy(std::string pristine, const std::string& name)
        : pristine_(std::move(pristine)),
          dir_(std::filesystem::path(pristine_).parent_path() /
               ("memberpos-bench-carryrun-" + name + "-" + std::to_string(bench::rows())))
    {
        restore();
    }
    ~WorkingCopy() { std::filesystem::remove_all(dir_); }
    WorkingCopy(const WorkingCopy&) = delete;
    WorkingCopy& operator=(const WorkingCopy&) = delete;

    std::string dir() const { return dir_.string(); }
    std::string data() const { return (dir_ / "data").string(); }

    void restore()
    {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "data");
        for (const auto& f : std::filesystem::directory_iterator(pristine_ + "/data")) {
            const auto to = dir_ / "data" / f.path().filename();
            std::filesystem::copy_file(f.path(), to);
            const int fd = ::open(to.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd >= 0) {
                ::fsync(fd);
                ::close(fd);
            }
        }
        sqlite3* raw = bench::openRaw(data() + "/mp.db", SQLITE_OPEN_READWRITE);
        sqlite3_stmt* st = bench::prepare(raw, "INSERT INTO mpseqno (chgpseqno) VALUES (?)");
        sqlite3_exec(raw, "DELETE FROM mpseqno", nullptr, nullptr, nullptr);
        bench::bindText(st, 1, kCounterStart);
        sqlite3_step(st);
        sqlite3_finalize(st);
        sqlite3_close(raw);
    }

    // What a carry-forward leaves in the store, for the two sides to be compared by.
    std::string outcome() const
    {
        sqlite3* raw = bench::openRaw(data() + "/st.db", SQLITE_OPEN_READONLY);
        sqlite3_exec(raw, ("ATTACH DATABASE '" + data() + "/mp.db' AS mp").c_str(), nullptr,
                     nullptr, nullptr);
        sqlite3_stmt* st = bench::prepare(
            raw, std::string("SELECT (SELECT count(*) FROM outp), (SELECT count(*) FROM opitem), "
                             "(SELECT count(*) FROM opitems), (SELECT count(*) FROM chgpoint), "
                             "(SELECT count(*) FROM chgpoint WHERE datadate = '") +
                     kCarryDate +
                     "'), (SELECT total(pointqty) FROM chgpoint), (SELECT group_concat(tradeno "
                     "|| vipno || ctmno || pgoodno || pointqty, ',') FROM (SELECT * FROM "
                     "chgpoint ORDER BY tradeno)), (SELECT chgpseqno FROM mpseqno)");
        std::string out;
        if (st && sqlite3_step(st) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                out += std::string(t ? t : "") + "|";
            }
        }
        sqlite3_finalize(st);
        sqlite3_close(raw);
        return out;
    }

    // The dated copies the run left in bak/.
    int backups() const
    {
        return int(QDir(QString::fromStdString(dir() + "/bak"))
                       .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                       .size());
    }

private:
    std::string pristine_;
    std::filesystem::path dir_;
};

void BM_CarryForwardRun(benchmark::State& state)
{
    const std::string pristine = bench::shopscaleDatedStoreDir();
    WorkingCopy oursCopy(pristine, "ours");
    WorkingCopy twinCopy(pristine, "twin");
    core::ScopedScriptedMessages boxes;
    std::unique_ptr<db::Connection> conn;
    const auto open = [&] {
        conn = database::openDatabases(oursCopy.dir());
        db::locksFor(*conn);
    };
    const auto close = [&] {
        if (conn)
            db::releaseLocksFor(*conn);
        conn.reset();
    };
    open();
    // A failure is told once the round is over: the pair times its sides and resets with the
    // benchmark's clock paused, when it cannot be stopped.
    const char* failed = nullptr;
    std::string oursOutcome;
    std::string twinOutcome;
    bool oursLast = false;

    const auto ours = [&] {
        oursLast = true;
        sync::CarryForward carry(*conn, db::locksFor(*conn),
                                 QString::fromStdString(oursCopy.dir()));
        if (carry.run(QString::fromLatin1(kCarryDate), sync::CarryOptions{}) !=
            sync::CarryEnd::Done)
            failed = "the carry-forward did not finish";
    };
    const auto twin = [&] {
        oursLast = false;
        // The copy beforehand: the data folder's files by the run's own file copy.
        const QString data = QString::fromStdString(twinCopy.data());
        const QString dated =
            QString::fromStdString(twinCopy.dir()) + QStringLiteral("/bak/") +
            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
        QDir().mkpath(dated);
        for (const QFileInfo& f : QDir(data).entryInfoList(QDir::Files)) {
            if (f.fileName().endsWith(QLatin1String(".lck")) ||
                f.fileName().endsWith(QLatin1String(".use")) ||
                f.fileName().endsWith(QLatin1String("-journal")))
                continue;
            if (!sync::copyKeepingMode(f.absoluteFilePath(), dated + '/' + f.fileName())
                     .isEmpty()) {
                failed = "the twin's copy failed";
                return;
            }
        }
        // The carry in one transaction, on the files attached as the program attaches them.
        sqlite3* raw = bench::openRaw(twinCopy.data() + "/st.db", SQLITE_OPEN_READWRITE);
        bench::addKeyFunctions(raw);
        sqlite3_exec(raw,
                     ("ATTACH DATABASE '" + twinCopy.data() +
                      "/mp.db' AS mp; PRAGMA main.journal_mode = DELETE; PRAGMA "
                      "mp.journal_mode = DELETE; PRAGMA main.synchronous = FULL; PRAGMA "
                      "mp.synchronous = FULL")
                         .c_str(),
                     nullptr, nullptr, nullptr);
        sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt* totals = prepare(
            raw, "WITH r AS (SELECT 0 AS src, tradeno, vipno, addpoint - usepoint AS q, ctmno, "
                 "'' AS g FROM outp WHERE tradedate <= ?1 AND outmark <> 1 UNION ALL SELECT 1, "
                 "tradeno, vipno, pointqty, ctmno, '' FROM chgpoint WHERE datadate <= ?1), n AS "
                 "(SELECT vipno, g, ctmno, ROW_NUMBER() OVER (PARTITION BY vipno, g ORDER BY "
                 "src, tradeno) AS k, SUM(q) OVER (PARTITION BY vipno, g) AS total FROM r) "
                 "SELECT vipno, g, round(total, 3), ctmno FROM n WHERE k = 1 ORDER BY (vipno) "
                 "COLLATE MACHINE, (g) COLLATE MACHINE");
        bench::bindText(totals, 1, kCarryDate);
        struct Note {
            std::string vipno, goodno, ctmno;
            double points;
        };
        std::vector<Note> notes;
        const auto text = [](sqlite3_stmt* st, int i) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            return std::string(t ? t : "");
        };
        while (sqlite3_step(totals) == SQLITE_ROW)
            notes.push_back({text(totals, 0), text(totals, 1), text(totals, 3),
                             sqlite3_column_double(totals, 2)});
        sqlite3_finalize(totals);
        sqlite3_stmt* read = prepare(raw, "SELECT chgpseqno FROM mpseqno");
        long long serial = 0;
        if (sqlite3_step(read) == SQLITE_ROW)
            serial = std::atoll(text(read, 0).c_str() + 1);
        sqlite3_finalize(read);
        char last[32];
        std::snprintf(last, sizeof last, "Z%05lld", serial + static_cast<long long>(notes.size()));
        sqlite3_stmt* advance = prepare(raw, "UPDATE mpseqno SET chgpseqno = ?");
        bench::bindText(advance, 1, last);
        sqlite3_step(advance);
        sqlite3_finalize(advance);
        for (const char* sql :
             {"DELETE FROM opitems WHERE tradeno IN (SELECT tradeno FROM outp WHERE tradedate <= "
              "?)",
              "DELETE FROM outp WHERE tradedate <= ?", "DELETE FROM opitem WHERE tradedate <= ?",
              "DELETE FROM chgpoint WHERE datadate <= ?"}) {
            sqlite3_stmt* del = prepare(raw, sql);
            bench::bindText(del, 1, kCarryDate);
            sqlite3_step(del);
            sqlite3_finalize(del);
        }
        sqlite3_stmt* insert = prepare(raw, "INSERT INTO chgpoint (tradeno, datadate, vipno, "
                                            "ctmno, pointqty, pgoodno) VALUES (?, ?, ?, ?, ?, ?)");
        for (std::size_t i = 0; i < notes.size(); ++i) {
            char number[32];
            std::snprintf(number, sizeof number, "Z%05lld", serial + 1 + static_cast<long long>(i));
            bench::bindText(insert, 1, number);
            bench::bindText(insert, 2, kCarryDate);
            bench::bindText(insert, 3, notes[i].vipno);
            bench::bindText(insert, 4, notes[i].ctmno);
            sqlite3_bind_double(insert, 5, notes[i].points);
            bench::bindText(insert, 6, notes[i].goodno);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        if (sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            failed = "the twin's commit failed";
        sqlite3_close(raw);
    };
    // Each side starts from the cached store; the first round compares what each left.
    const auto reset = [&] {
        if (oursLast) {
            close();
            if (oursOutcome.empty())
                oursOutcome = oursCopy.outcome() + std::to_string(oursCopy.backups());
            oursCopy.restore();
            open();
        } else {
            if (twinOutcome.empty())
                twinOutcome = twinCopy.outcome() + std::to_string(twinCopy.backups());
            twinCopy.restore();
        }
        if (!oursOutcome.empty() && !twinOutcome.empty() && oursOutcome != twinOutcome)
            failed = "ours and the twin left different stores";
    };
    bench::SideBySide pair(state);
    for (auto _ : state) {
        if (!pair.round(ours, twin, reset))
            break;
        if (failed) {
            state.SkipWithError(failed);
            break;
        }
    }
    close();
}
BENCHMARK(BM_CarryForwardRun)->Unit(benchmark::kMillisecond)->Iterations(7);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
