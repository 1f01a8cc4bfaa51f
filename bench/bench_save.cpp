// The save of a 20-line sale with two tenders at the counter, on an embedded store of a
// shop that has run for years (1,000,000 bills):
//   BM_SaveSale20Lines          the counter's save: the bill-number take and its re-check
//                               under the counter's lock, header, 20 lines and a share
//                               written through the views, stock and the card's points by
//                               relative updates, one transaction, and the next sale
//                               started
//                               side by side (bench_pair.h) with its twin: the same
//                               statements, the save's mark among them, prepared once and
//                               run by sqlite3 itself in one transaction, the floor the
//                               save is measured against
// The lines are rung up outside the timing. The store is built once and kept in
// $XDG_CACHE_HOME (or /tmp) under memberpos-bench-save1-<rows>; MEMBERPOS_BENCH_ROWS sets a
// smaller size for a try.
#include "bench_pair.h"
#include "bench_sale.h"
#include "bench_store.h"
#include "core/globals.h"
#include "core/settings_catalogue.h"
#include "core/settings_strings.h"
#include "counter/output4.h"
#include "database/databases.h"
#include "database/definitions.h"
#include "database/sys_tables.h"
#include "input/tiles.h"
#include "invoice/settings_positions.h"
#include "ledger/settings_positions.h"
#include "platform/db/keys.h"
#include "platform/db/session.h"
#include "platform/db/view.h"
#include "platform/text/big5.h"

#include <QApplication>
#include <QDateTime>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace memberpos;

namespace {

using bench::rows;

// Runs once, when the cached store is first made. The goods, the card and the counter row written
// here are the ones that the tile clicks and the twin's hard-coded codes rely on, so a change here
// has to be matched in BM_SaveSale20Lines.
void fill(db::Connection& c, long long n)
{
    // One transaction spans the whole fill; without it each exec would commit on its own, and the
    // twenty rounds of inserts would each pay for their own commits.
    db::Transaction tx(c);
    bench::addBills(c, 1, n);
    std::vector<std::string> page;
    for (int i = 1; i <= 20; ++i) {
        // G101 to G120. The twin builds its codes by the same formula, so both sides update the
        // same goods rows. At a price of 10 and one point each, a sale of all twenty comes to 200
        // and 20 points.
        const std::string code = "G" + std::to_string(100 + i);
        c.exec("INSERT INTO goods (goodno, goodname, listprice, pointtype, pointqty, quantity) "
               "VALUES (?, 'goods', 10, 2, 1, 1000000)",
               {code});
        c.exec("INSERT INTO dgoods (stno, goodno, quantity) VALUES ('S1', ?, 1000000)", {code});
        page.push_back(code);
    }
    bench::addPage(c, page);
    c.exec("INSERT INTO vipcnast (vipno, ctmno, pointqty) VALUES ('V1', 'C1', 0)");
    c.exec("INSERT INTO ctm (ctmno, ctmname) VALUES ('C1', 'member')");
    c.exec("INSERT INTO seqno (outseqno) VALUES ('A00000')");
    tx.commit();
}

// The static is set at the first call, which finds or builds the store; later calls return the
// same path. Since the store is kept under its name, a changed fill() does not reach one that was
// built before.
const std::string& storeDir()
{
    static const std::string dir =
        bench::cachedStoreDir("save1", [](db::Connection& c) { fill(c, rows()); });
    return dir;
}

void settings()
{
    // Blanking comes first because it overwrites each mark set with zeros; a mark set before it
    // would be lost.
    bench::blankSettings(storeDir());
    core::setMark(core::marks::sale_no_mode, QStringLiteral("0"));
    core::setMark(core::marks::sale_no_prefix, QStringLiteral("A"));
    core::globals()._xnowuser = QStringLiteral("U01");
}

// An INSERT of every field of a table, in stored order, with '?' for each.
std::string insertOf(const db::TableDef& t)
{
    // For a table t with the fields a and b this gives INSERT INTO t (a, b) VALUES (?, ?). The
    // order of t.fields decides which parameter belongs to which field, and bindRow() counts
    // through the same list.
    std::string fields, marks;
    for (const db::FieldDef& f : t.fields) {
        fields += (fields.empty() ? "" : ", ") + f.name;
        marks += marks.empty() ? "?" : ", ?";
    }
    return "INSERT INTO " + t.name + " (" + fields + ") VALUES (" + marks + ")";
}

// Returns a reference into d, so d must outlive it. A name that is not there throws, with the name
// as the message, instead of giving an empty definition.
const db::TableDef& tableOf(const db::DatabaseDef& d, const char* name)
{
    for (const db::TableDef& t : d.tables)
        if (t.name == name)
            return t;
    throw std::runtime_error(name);
}

// Binds every field: the values given by name, the others their empty values.
void bindRow(sqlite3_stmt* st, const db::TableDef& t,
             const std::vector<std::pair<std::string, std::string>>& texts)
{
    // SQLite numbers parameters from 1. The index moves on for each field, given or not, to stay
    // in step with insertOf().
    int i = 1;
    for (const db::FieldDef& f : t.fields) {
        std::string v;
        // Tells a field that was named from one that was not: std::stod throws on an empty text,
        // so an absent number has to take the 0.0 branch. A name in texts that matches no field is
        // passed over without an error.
        bool given = false;
        for (const auto& [name, value] : texts)
            if (name == f.name) {
                v = value;
                given = true;
            }
        if (f.type == db::FieldType::Numeric || f.type == db::FieldType::Integer ||
            f.type == db::FieldType::Logical)
            sqlite3_bind_double(st, i, given ? std::stod(v) : 0.0);
        else
            bench::bindText(st, i, v);
        ++i;
    }
}

// Two connections work on the same files: the form saves through the default connection, the twin
// through raw. Each round rings up one sale untimed, then lets both sides save a bill of the same
// size.
void BM_SaveSale20Lines(benchmark::State& state)
{
    settings();
    // create() is given no connection, so the default one is set before the form exists, and it is
    // taken away only after the form is gone.
    db::setDefaultConnection(database::openDatabases(storeDir()));
    std::unique_ptr<counter::Output4> form(counter::Output4::create());
    form->saveHooks = {};
    const std::string data = storeDir() + "/data/";
    sqlite3* raw = bench::openRaw(data + "st.db", SQLITE_OPEN_READWRITE);
    bench::addKeyFunctions(raw);
    // vipcnast is named without a schema in the twin's statements. SQLite looks an unqualified
    // name up in the main file first and then in the attached ones, so the attach has to precede
    // the prepares.
    sqlite3_exec(raw, ("ATTACH '" + data + "mp.db' AS mp").c_str(), nullptr, nullptr, nullptr);
    // The save's mark (its workstation's row replaced in the save's transaction, so that a
    // commit whose answer was lost can be looked up) is written by the twin too.
    database::ensureSysTables(db::defaultConnection());
    // Attached only after the tables were ensured: the statements on sys.savetoken are prepared
    // below, and preparing one for a table that does not exist fails.
    sqlite3_exec(raw, ("ATTACH '" + storeDir() + "/sys.db' AS sys").c_str(), nullptr, nullptr,
                 nullptr);
    // The form's connection and this one write the same files. A lock still held by the other is
    // waited for up to 3 seconds instead of failing at once.
    sqlite3_busy_timeout(raw, 3000);
    const db::DatabaseDef& st = database::stDatabase();
    const db::TableDef& outp = tableOf(st, "outp");
    const db::TableDef& opitem = tableOf(st, "opitem");
    const db::TableDef& opitems = tableOf(st, "opitems");
    // SQLITE_PREPARE_PERSISTENT tells SQLite that the statement will be kept and reused many
    // times. An SQL error throws here, so a statement that does not fit the schema shows up before
    // the first round.
    const auto prepare = [&](const std::string& sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v3(raw, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) !=
            SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(raw));
        return s;
    };
    sqlite3_stmt* taken = prepare("SELECT outseqno FROM seqno");
    sqlite3_stmt* advance = prepare("UPDATE seqno SET outseqno = ?");
    sqlite3_stmt* recheck = prepare("SELECT tradeno FROM outp WHERE tradeno >= ? AND tradeno <= ? "
                                    "ORDER BY tradeno DESC");
    sqlite3_stmt* header = prepare(insertOf(outp));
    sqlite3_stmt* line = prepare(insertOf(opitem));
    sqlite3_stmt* share = prepare(insertOf(opitems));
    sqlite3_stmt* goods = prepare("UPDATE goods SET quantity = quantity + ? WHERE goodno = ?");
    sqlite3_stmt* dgoods =
        prepare("UPDATE dgoods SET quantity = quantity + ? WHERE stno = ? AND goodno = ?");
    sqlite3_stmt* card = prepare("UPDATE vipcnast SET pointqty = pointqty + ? WHERE vipno = ?");
    // Delete and insert together replace a station's row, so the table does not grow with the
    // number of saves.
    sqlite3_stmt* unmark = prepare("DELETE FROM sys.savetoken WHERE station = ?");
    sqlite3_stmt* mark =
        prepare("INSERT INTO sys.savetoken (station, seq, doneat) VALUES (?, ?, ?)");
    // The raw bills of an earlier run go first: their numbers come round again.
    for (const char* t : {"outp", "opitem", "opitems"})
        sqlite3_exec(raw, (std::string("DELETE FROM ") + t + " WHERE tradeno LIKE 'R%'").c_str(),
                     nullptr, nullptr, nullptr);
    // The library may call this function several times while it looks for an iteration count. The
    // serial starts at 0 again in each call, so the clearing has to happen here and not once for
    // the program.
    sqlite3_exec(raw, "DELETE FROM sys.savetoken", nullptr, nullptr, nullptr);
    long long serial = 0;
    bench::SideBySide pair(state);
    for (auto _ : state) {
        // Twenty clicks on the tiles 1 to 20 ring up one line each. This is repeated in each round
        // because a save leaves the form with a new sale.
        state.PauseTiming();
        for (int i = 1; i <= 20; ++i)
            form->tile(i)->touchArea()->click();
        db::View& h = form->header();
        h.setValue("vipno", std::string("V1"));
        h.setValue("stno", std::string("S1"));
        // The two tenders cover the sale exactly: 50 + 150 = 200, which is 20 lines at 10.
        h.setValue("prepay", text::Decimal(50));
        h.setValue("debtamt", text::Decimal(150));
        state.ResumeTiming();
        const auto ours = [&] {
            if (!form->savebtn())
                state.SkipWithError("the save failed");
        };
        const auto twin = [&] {
            // IMMEDIATE takes the write lock before the number is read, so no other writer can
            // come between reading the counter and advancing it.
            sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            // The number read is not used, as the twin numbers its bills from serial; the read is
            // made for its cost.
            bench::stepAll(taken);
            // Adding to 1000000000 and cutting the first digit pads to nine: serial 1 gives
            // R000000001. The R sets these bills apart from the stored T bills and is what the
            // clearing above looks for.
            const std::string no = "R" + std::to_string(1000000000 + ++serial).substr(1);
            bench::bindText(advance, 1, no);
            sqlite3_step(advance);
            sqlite3_reset(advance);
            bench::bindText(recheck, 1, "R000000000");
            bench::bindText(recheck, 2, "R999999999");
            // The order is descending, so the first row is already the highest number in the range
            // and one step is enough.
            if (sqlite3_step(recheck) == SQLITE_ROW)
                benchmark::DoNotOptimize(sqlite3_column_text(recheck, 0));
            sqlite3_reset(recheck);
            bindRow(header, outp,
                    {{"tradeno", no},
                     {"vipno", "V1"},
                     {"stno", "S1"},
                     {"amount", "200"},
                     {"tamount", "210"},
                     {"prepay", "50"},
                     {"debtamt", "150"},
                     {"addpoint", "20"}});
            sqlite3_step(header);
            sqlite3_reset(header);
            for (int i = 1; i <= 20; ++i) {
                const std::string code = "G" + std::to_string(100 + i);
                bindRow(line, opitem,
                        {{"tradeno", no},
                         {"goodno", code},
                         {"tradeqty", "1"},
                         {"saleprice", "10"},
                         {"line_no", std::to_string(i)},
                         {"pkno", std::to_string(i)},
                         {"pointqty", "1"}});
                sqlite3_step(line);
                sqlite3_reset(line);
                // Adds -1 to what is stored, so the quantity need not be read first. Each saved
                // bill takes one of each goods from both stock tables, which start at 1,000,000.
                sqlite3_bind_double(goods, 1, -1);
                bench::bindText(goods, 2, code);
                sqlite3_step(goods);
                sqlite3_reset(goods);
                sqlite3_bind_double(dgoods, 1, -1);
                bench::bindText(dgoods, 2, "S1");
                bench::bindText(dgoods, 3, code);
                sqlite3_step(dgoods);
                sqlite3_reset(dgoods);
            }
            // 20 lines at one point each, the same 20 that the header carries as addpoint.
            sqlite3_bind_double(card, 1, 20);
            bench::bindText(card, 2, "V1");
            sqlite3_step(card);
            sqlite3_reset(card);
            bindRow(share, opitems, {{"tradeno", no}, {"salesno", "U01"}, {"pkno", "1"}});
            sqlite3_step(share);
            sqlite3_reset(share);
            // A station name of the twin's own, so that its delete leaves the row written by the
            // form's save alone.
            bench::bindText(unmark, 1, "bench-twin");
            sqlite3_step(unmark);
            sqlite3_reset(unmark);
            bench::bindText(mark, 1, "bench-twin");
            sqlite3_bind_int64(mark, 2, serial);
            bench::bindText(mark, 3,
                            QDateTime::currentDateTimeUtc()
                                .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
                                .toStdString());
            sqlite3_step(mark);
            sqlite3_reset(mark);
            if (sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
                state.SkipWithError(sqlite3_errmsg(raw));
        };
        if (!pair.round(ours, twin))
            break;
    }
    // Statements go before the connection: sqlite3_close refuses with SQLITE_BUSY, and leaves the
    // connection open, while one of its statements is not finalized.
    for (sqlite3_stmt* s :
         {taken, advance, recheck, header, line, share, goods, dgoods, card, unmark, mark})
        sqlite3_finalize(s);
    sqlite3_close(raw);
    form.reset();
    db::setDefaultConnection(nullptr);
}
BENCHMARK(BM_SaveSale20Lines)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runOffscreen(argc, argv);
}
