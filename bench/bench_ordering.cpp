// The item button's speed on the ordering screen, built offscreen and never painted:
//   BM_ItemTouch          a plain item touch on an order of 30 lines, local tables, the five
//                         promotion kinds switched on and no promotion row of the item
//                         (the flags, the category, the goods, the five promotion reads, the
//                         parts' work table, the line, the totals and the grid)
//                         side by side (bench_pair.h) with the same reads as raw prepared
//                         sqlite3 statements on a plain screen (bench_plain.h): its item
//                         button clicked, the clock read for the timed promotions, the
//                         line and the totals shown
// The aim: the touch within twice its raw reads. A menu of 1,000 items with 100 rows in
// each promotion table for other items, built once and kept in $XDG_CACHE_HOME (or /tmp).
#include "bench_pair.h"
#include "bench_plain.h"
#include "bench_sale.h"
#include "bench_store.h"
#include "core/settings_catalogue.h"
#include "framework/detailgrid.h"
#include "ordering/buttons.h"
#include "ordering/ordering_marks.h"
#include "ordering/ts_tables.h"
#include "ordering/tsorder.h"

#include <QApplication>
#include <QDateTime>
#include <QPushButton>
#include <QTableView>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace memberpos;

namespace {

void fill(db::Connection& c)
{
    ordering::ensureTsDatabase(c);
    db::Transaction tx(c);
    c.exec("INSERT INTO tsmenu (tsmno, tsmname) VALUES ('A', 'Lunch')");
    c.exec("INSERT INTO tsmmk (tsmno, pkno, mkdname, line_no) VALUES ('A', 1, 'Rice', 1)");
    c.exec("WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < 1000) "
           "INSERT INTO tsmmg (tsmno, kpkno, pkno, goodname2, line_no, listprice, goodno) "
           "SELECT 'A', 1, i, printf('item %d', i), i, 50, printf('G%05d', i) FROM s");
    c.exec("WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < 1000) "
           "INSERT INTO goods (goodno, goodname, listprice) "
           "SELECT printf('G%05d', i), printf('goods %d', i), 50 FROM s");
    for (const char* t : {"promotion1", "promotion2", "promotion3", "promotion4", "promotion5"})
        c.exec(std::string("WITH RECURSIVE s(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM s WHERE "
                           "i < 101) INSERT INTO ") +
               t +
               " (tsmno, gpkno, begdate, enddate) SELECT 'A', i, '2020-01-01', '2099-12-31' "
               "FROM s");
    c.exec("INSERT INTO toutp (tradeno) VALUES ('B1')");
    tx.commit();
}

std::string setUp()
{
    std::string dir = bench::cachedStoreDir("ordering1", fill);
    bench::blankSettings(dir);
    for (const core::MarkPos& m :
         {ordering::marks::promo_timed_sale_on, ordering::marks::promo_timed_on,
          ordering::marks::promo_qty_on, ordering::marks::promo_amount_on,
          ordering::marks::promo_combo_on})
        core::setMark(m, QStringLiteral("1"));
    return dir;
}

void BM_ItemTouch(benchmark::State& state)
{
    const std::string dir = setUp();
    db::setDefaultConnection(database::openDatabases(dir));
    ordering::ensureTsDatabase(db::defaultConnection());
    sqlite3* ts = bench::openRaw(dir + "/data/ts.db", SQLITE_OPEN_READONLY);
    sqlite3* st = bench::openRaw(dir + "/data/st.db", SQLITE_OPEN_READONLY);
    auto prepare = [](sqlite3* db, const char* sql) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        return s;
    };
    sqlite3_stmt* itemRow =
        prepare(ts, "SELECT * FROM tsmmg WHERE tsmno = ? AND kpkno = 1 AND pkno = 1 LIMIT 1");
    sqlite3_stmt* cat = prepare(ts, "SELECT * FROM tsmmk WHERE tsmno = ? AND pkno = 1 LIMIT 1");
    sqlite3_stmt* goods = prepare(st, "SELECT * FROM goods WHERE goodno = ? LIMIT 1");
    std::vector<sqlite3_stmt*> promos;
    for (const char* t : {"promotion3", "promotion1", "promotion2", "promotion4", "promotion5"})
        promos.push_back(prepare(
            ts, (std::string("SELECT * FROM ") + t + " WHERE tsmno = ? AND gpkno = 1").c_str()));
    {
        ordering::Tsorder host(nullptr, {QStringLiteral("B1")});
        host.buttons(ordering::Grid::Menu)[0]->shape1()->click();
        auto* item = host.buttons(ordering::Grid::Item)[0];
        for (int i = 0; i < 30; ++i)
            item->shape1()->click();
        db::View& lines = host.lines();
        // The twin on a plain screen (bench_plain.h): its reads, then the line added to a
        // grid of the order's columns and made current, the amount, total and the two
        // counts shown.
        auto* grid = host.findChild<QTableView*>();
        bench::PlainScreen plain(host, 4, grid ? grid->model()->columnCount() : 3);
        std::vector<long long> prices;
        const auto twinTouch = [&] {
            for (sqlite3_stmt* s : {itemRow, cat}) {
                bench::bindText(s, 1, "A");
                bench::stepAll(s);
            }
            bench::bindText(goods, 1, "G00001");
            QString name;
            long long price = 0;
            if (sqlite3_step(goods) == SQLITE_ROW) {
                name =
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(goods, 1)));
                price = sqlite3_column_int64(goods, 2);
            }
            sqlite3_reset(goods);
            // The promotions hold by the day and the time of day, as ours weighs them.
            const QDateTime now = QDateTime::currentDateTime();
            benchmark::DoNotOptimize(now.date().dayOfWeek());
            benchmark::DoNotOptimize(now.toString(QStringLiteral("HH:mm")).size());
            for (sqlite3_stmt* s : promos) {
                bench::bindText(s, 1, "A");
                bench::stepAll(s);
            }
            prices.push_back(price);
            plain.appendLine({name, QStringLiteral("1"), QString::number(price)});
            long long amount = 0;
            for (const long long p : prices)
                amount += p;
            plain.show(0, QString::number(amount));
            plain.show(1, QString::number(amount));
            plain.show(2, QString::number(prices.size()));
            plain.show(3, QString::number(prices.size()));
        };
        // The plain screen's item is touched as ours is: a button clicked.
        QObject::connect(plain.button(), &QPushButton::clicked, plain.button(), twinTouch);
        for (int i = 0; i < 30; ++i)
            plain.button()->click();
        if (plain.lineCount() != 30)
            state.SkipWithError("the plain screen did not take the touches");
        bench::SideBySide pair(state);
        bool added = false;
        bool twinAdded = false;
        for (auto _ : state) {
            const auto ours = [&] {
                item->shape1()->click();
                added = true;
            };
            const auto twin = [&] {
                plain.button()->click();
                twinAdded = true;
            };
            pair.round(ours, twin, [&] {
                if (added) {
                    lines.last();
                    lines.remove(); // back to 30 lines, the grid with them
                    host.findChild<framework::Xbrowse*>()->refresh();
                    added = false;
                }
                if (twinAdded) {
                    plain.removeLastLine();
                    prices.pop_back();
                    twinAdded = false;
                }
                // Between two touches the event loop runs: what a screen left for it is
                // done there, not in the next touch.
                QApplication::processEvents();
            });
        }
        state.counters["lines"] = lines.rowCount();
    }
    for (sqlite3_stmt* s : promos)
        sqlite3_finalize(s);
    for (sqlite3_stmt* s : {itemRow, cat, goods})
        sqlite3_finalize(s);
    sqlite3_close(ts);
    sqlite3_close(st);
    db::setDefaultConnection(nullptr);
}
BENCHMARK(BM_ItemTouch)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runOffscreen(argc, argv);
}
