// The report screens at the size of a shop that has run for years (the store of
// bench_shopscale: 1,000,000 bills with 5,000,000 lines over five years), each figure next
// to its raw twin on the same file:
//   BM_DailySummary / BM_DailySummaryRawSqlite     the daily sales summary of one day (its
//                                                  class and bill aggregates; the raw twin
//                                                  runs the same aggregates as prepared
//                                                  sqlite3 statements)
//   BM_MemberGoodsYear / ...RawSqlite              the member by goods totals over a year
//                                                  with the screen's preset ranges, into a
//                                                  work table (the raw twin: one GROUP BY
//                                                  into a temporary table)
//   BM_MemberGoodsYearRows                         the same totals, then every row read with
//                                                  all its fields as the output reads them
// The screens are built offscreen and run their own statements; prepaid income and
// instalments are off, as on a fresh installation.
#include "bench_sale.h"
#include "bench_shopscale_store.h"
#include "bench_store.h"
#include "framework/rangefields.h"
#include "platform/db/createdbf.h"
#include "platform/db/ddl.h"
#include "platform/db/session.h"
#include "platform/text/rocdate.h"
#include "reports/pctmgtot.h"
#include "reports/pdateclass2.h"

#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <string>

using namespace memberpos;
using namespace memberpos::db;

namespace {

constexpr const char* kDay = "2021-06-15";
constexpr const char* kYearFrom = "2021-01-01";
constexpr const char* kYearTo = "2021-12-31";

const std::string& storeDir()
{
    static const std::string dir = [] {
        std::string d = bench::shopscaleStoreDir();
        bench::blankSettings(d);
        db::setDefaultConnection(database::openDatabases(d));
        return d;
    }();
    return dir;
}

QString shown(const char* iso)
{
    return text::formatDate(QDate::fromString(QString::fromLatin1(iso), Qt::ISODate),
                            core::markChar(core::marks::date_type));
}

// The screens with their own statement in reach of the benchmark.
class DaySummary : public reports::Pdateclass2 {
public:
    DaySummary() : Pdateclass2(nullptr, {}) {}
    Connection& connection() { return session().connection(); }
    void build(const std::string& table) { fill(connection(), table); }
};

class MemberGoods : public reports::Pctmgtot {
public:
    MemberGoods() : Pctmgtot(nullptr, {}) {}
    Connection& connection() { return session().connection(); }
    QStringList fields() const { return fieldDefinitions(); }
    void build(const std::string& table) { fill(connection(), table); }
    // The statement the output reads the rows of `table` with.
    std::string rowsOf(const std::string& table)
    {
        QStringList names;
        for (const QString& f : fieldDefinitions())
            names << QString::fromStdString(parseFieldDefinition(f.toStdString()).name);
        return outputRows(session().connection().dialect(), table, names);
    }
};

std::vector<FieldDef> parsed(const QStringList& definitions)
{
    std::vector<FieldDef> out;
    for (const QString& f : definitions)
        out.push_back(parseFieldDefinition(f.toStdString()));
    return out;
}

sqlite3_stmt* prepare(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "%s: %s\n", sql.c_str(), sqlite3_errmsg(db));
    return st;
}

void BM_DailySummary(benchmark::State& state)
{
    storeDir();
    DaySummary screen;
    screen.date->setText(shown(kDay));
    Connection& c = screen.connection();
    createTempTable(c, "bench_dateclass2", parsed(screen.setup().fields));
    for (auto _ : state) {
        c.exec("DELETE FROM bench_dateclass2");
        screen.build("bench_dateclass2");
    }
    state.counters["rows"] =
        double(asInt(c.scalar("SELECT count(*) FROM bench_dateclass2").value_or(Value{})));
    state.counters["bills"] =
        double(asInt(c.scalar("SELECT count(*) FROM outp WHERE tradedate = ?", {std::string(kDay)})
                         .value_or(Value{})));
    dropTempTable(c, "bench_dateclass2");
}
BENCHMARK(BM_DailySummary)->Unit(benchmark::kMillisecond);

void BM_DailySummaryRawSqlite(benchmark::State& state)
{
    sqlite3* raw = bench::openRaw(storeDir() + "/data/st.db", SQLITE_OPEN_READONLY);
    // The same two aggregates: the day's lines by goods class, and the day's bills.
    sqlite3_stmt* classes = prepare(
        raw, "SELECT l.kind, SUM(l.qty), SUM(l.amt), SUM(l.pts), SUM(CASE WHEN l.pts > 0 THEN "
             "l.pts ELSE 0 END), SUM(CASE WHEN l.pts < 0 THEN l.pts ELSE 0 END) FROM (SELECT "
             "coalesce(g.kindno, '') AS kind, i.tradeqty AS qty, ROUND(i.saleprice * i.tradeqty, "
             "0) AS amt, ROUND(abs(i.tradeqty) * i.pointqty, 0) AS pts FROM outp o JOIN opitem i "
             "ON i.tradeno = o.tradeno LEFT JOIN goods g ON g.goodno = i.goodno WHERE "
             "o.tradedate = ? AND coalesce(o.outmark, 0) = 0) l GROUP BY l.kind ORDER BY l.kind "
             "COLLATE MACHINE");
    std::string select = "SELECT count(*)";
    for (const char* column : {"tax", "tamount", "cashpay", "discount", "billpay", "pcardpay",
                               "crdpay", "othpay1", "othpay2", "othpay3", "debtamt", "retcash"})
        select += std::string(", SUM(ROUND(coalesce(o.") + column + ", 0), 0))";
    for (const char* column : {"discount", "pcardpay", "debtamt"})
        select +=
            std::string(", SUM(CASE WHEN coalesce(o.") + column + ", 0) <> 0 THEN 1 ELSE 0 END)";
    sqlite3_stmt* bills =
        prepare(raw, select + " FROM outp o WHERE o.tradedate = ? AND coalesce(o.outmark, 0) = 0");
    for (auto _ : state) {
        bench::bindText(classes, 1, kDay);
        bench::bindText(bills, 1, kDay);
        benchmark::DoNotOptimize(bench::stepAll(classes) + bench::stepAll(bills));
    }
    sqlite3_finalize(classes);
    sqlite3_finalize(bills);
    sqlite3_close(raw);
}
BENCHMARK(BM_DailySummaryRawSqlite)->Unit(benchmark::kMillisecond);

void BM_MemberGoodsYear(benchmark::State& state)
{
    storeDir();
    MemberGoods screen;
    screen.dates->xbeginno()->setText(shown(kYearFrom));
    screen.dates->xendno()->setText(shown(kYearTo));
    // The store's lines name goods G00000 to G00996 that the goods table does not hold, so
    // the goods range is set to what its presets would be with them on file.
    screen.goods->xbeginno()->setText(QStringLiteral("G00000"));
    screen.goods->xendno()->setText(QStringLiteral("G00996"));
    Connection& c = screen.connection();
    createTempTable(c, "bench_ctmgtot", parsed(screen.fields()));
    for (auto _ : state) {
        c.exec("DELETE FROM bench_ctmgtot");
        screen.build("bench_ctmgtot");
    }
    state.counters["rows"] =
        double(asInt(c.scalar("SELECT count(*) FROM bench_ctmgtot").value_or(Value{})));
    dropTempTable(c, "bench_ctmgtot");
}
BENCHMARK(BM_MemberGoodsYear)->Unit(benchmark::kMillisecond);

// The same totals, then every field of every row read as the output reads them.
void BM_MemberGoodsYearRows(benchmark::State& state)
{
    storeDir();
    MemberGoods screen;
    screen.dates->xbeginno()->setText(shown(kYearFrom));
    screen.dates->xendno()->setText(shown(kYearTo));
    screen.goods->xbeginno()->setText(QStringLiteral("G00000"));
    screen.goods->xendno()->setText(QStringLiteral("G00996"));
    Connection& c = screen.connection();
    createTempTable(c, "bench_ctmgtot", parsed(screen.fields()));
    long long rows = 0;
    for (auto _ : state) {
        c.exec("DELETE FROM bench_ctmgtot");
        screen.build("bench_ctmgtot");
        auto cur = c.query(screen.rowsOf("bench_ctmgtot"));
        rows = 0;
        while (cur->next()) {
            for (int i = 0; i < cur->columnCount(); ++i)
                benchmark::DoNotOptimize(cur->value(i));
            ++rows;
        }
    }
    state.counters["rows"] = double(rows);
    dropTempTable(c, "bench_ctmgtot");
}
BENCHMARK(BM_MemberGoodsYearRows)->Unit(benchmark::kMillisecond);

void BM_MemberGoodsYearRawSqlite(benchmark::State& state)
{
    sqlite3* raw = bench::openRaw(storeDir() + "/data/st.db", SQLITE_OPEN_READWRITE);
    sqlite3_exec(raw,
                 "CREATE TEMP TABLE bench_raw_ctmgtot (ctmno TEXT, goodno TEXT, tradeqty REAL, "
                 "gamount REAL)",
                 nullptr, nullptr, nullptr);
    // The preset ranges: every member up to the last on file, the goods of the lines.
    sqlite3_stmt* total = prepare(
        raw, "INSERT INTO bench_raw_ctmgtot SELECT i.ctmno, i.goodno, SUM(i.tradeqty), "
             "SUM(ROUND(i.tradeqty * i.saleprice, 0)) FROM opitem i JOIN outp o ON o.tradeno = "
             "i.tradeno WHERE coalesce(o.outmark, 0) <> 1 AND i.tradedate >= ? AND i.tradedate "
             "<= ? AND i.ctmno <= (SELECT max(ctmno) FROM ctm) AND i.goodno >= 'G00000' AND "
             "i.goodno <= 'G00996' GROUP BY i.ctmno, i.goodno ORDER "
             "BY i.ctmno COLLATE MACHINE, i.goodno COLLATE MACHINE");
    for (auto _ : state) {
        sqlite3_exec(raw, "DELETE FROM bench_raw_ctmgtot", nullptr, nullptr, nullptr);
        bench::bindText(total, 1, kYearFrom);
        bench::bindText(total, 2, kYearTo);
        benchmark::DoNotOptimize(bench::stepAll(total));
    }
    sqlite3_stmt* n = prepare(raw, "SELECT count(*) FROM bench_raw_ctmgtot");
    if (sqlite3_step(n) == SQLITE_ROW)
        state.counters["rows"] = double(sqlite3_column_int64(n, 0));
    sqlite3_finalize(n);
    sqlite3_finalize(total);
    sqlite3_close(raw);
}
BENCHMARK(BM_MemberGoodsYearRawSqlite)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runOffscreen(argc, argv);
}
