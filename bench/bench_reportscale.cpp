// The report screens at the size of a shop that has run for years (the store of
// bench_shopscale: 1,000,000 bills with 5,000,000 lines over five years), each figure
// measured side by side with its raw twin on the same file (bench_pair.h):
//   BM_DailySummary         the daily sales summary of one day (its class and bill
//                           aggregates; the raw twin runs the same aggregates as prepared
//                           sqlite3 statements)
//   BM_MemberGoodsYear      the member by goods totals over a year with the screen's preset
//                           ranges, into a work table (the raw twin: one GROUP BY into a
//                           temporary table); dated:0 on the store whose lines scatter their
//                           dates, dated:1 on the same store in date order
//   BM_MemberGoodsYearRows  the same totals, then every row read with all its fields as the
//                           output reads them
//   BM_ReportOutputRows     the year's totals (built once) handed to the output: every field
//                           of every row read through the screen's row source as the print
//                           and the export read them, and written as text (the raw twin: the
//                           same statement stepped by sqlite3, the same text); ours_peak_MB
//                           and twin_peak_MB are the process's peak resident memory during
//                           each side's runs
// The screens are built offscreen and run their own statements; prepaid income and
// instalments are off, as on a fresh installation.
#include "bench_pair.h"
#include "bench_sale.h"
#include "bench_shopscale_store.h"
#include "bench_store.h"
#include "framework/rangefields.h"
#include "platform/db/createdbf.h"
#include "platform/db/ddl.h"
#include "platform/db/session.h"
#include "platform/report/rowsource.h"
#include "platform/text/rocdate.h"
#include "reports/pctmgtot.h"
#include "reports/pdateclass2.h"

#include <QLineEdit>
#include <QLocale>
#include <QStringEncoder>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

using namespace memberpos;
using namespace memberpos::db;

namespace {

constexpr const char* kDay = "2021-06-15";
constexpr const char* kYearFrom = "2021-01-01";
constexpr const char* kYearTo = "2021-12-31";

// The store the screens of the next benchmark use (`dated`: its rows in date order); the
// process connection is opened on it when the last benchmark used the other.
const std::string& storeDir(bool dated = false)
{
    static const std::string scattered = bench::shopscaleStoreDir();
    static const std::string inDateOrder = bench::shopscaleDatedStoreDir();
    static int open = -1;
    const std::string& dir = dated ? inDateOrder : scattered;
    if (open != int(dated)) {
        bench::blankSettings(dir);
        db::setDefaultConnection(database::openDatabases(dir));
        open = int(dated);
    }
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
    // The fields its totals table holds.
    QStringList storedFields() const { return storedFieldDefinitions(); }
    void build(const std::string& table) { fill(connection(), table); }
    // The rows of `table` as the output reads them.
    std::unique_ptr<report::RowSource> source(const std::string& table)
    {
        return outputSource(connection(), table);
    }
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

using bench::prepare;

void BM_DailySummary(benchmark::State& state)
{
    storeDir();
    DaySummary screen;
    screen.date->setText(shown(kDay));
    Connection& c = screen.connection();
    createTempTable(c, "bench_dateclass2", parsed(screen.setup().fields));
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
    bench::SideBySide pair(state);
    for (auto _ : state) {
        const auto ours = [&] {
            c.exec("DELETE FROM bench_dateclass2");
            screen.build("bench_dateclass2");
        };
        const auto twin = [&] {
            bench::bindText(classes, 1, kDay);
            bench::bindText(bills, 1, kDay);
            benchmark::DoNotOptimize(bench::stepAll(classes) + bench::stepAll(bills));
        };
        pair.round(ours, twin);
    }
    state.counters["rows"] =
        double(asInt(c.scalar("SELECT count(*) FROM bench_dateclass2").value_or(Value{})));
    state.counters["bills"] =
        double(asInt(c.scalar("SELECT count(*) FROM outp WHERE tradedate = ?", {std::string(kDay)})
                         .value_or(Value{})));
    dropTempTable(c, "bench_dateclass2");
    sqlite3_finalize(classes);
    sqlite3_finalize(bills);
    sqlite3_close(raw);
}
BENCHMARK(BM_DailySummary)->Unit(benchmark::kMillisecond);

// The raw twin of the member by goods totals: one GROUP BY into a temporary table of its
// own, on the same file, with the same preset ranges (every member up to the last on file,
// the goods of the lines).
struct RawMemberGoods {
    sqlite3* raw = nullptr;
    sqlite3_stmt* total = nullptr;
    explicit RawMemberGoods(bool dated)
    {
        raw = bench::openRaw(storeDir(dated) + "/data/st.db", SQLITE_OPEN_READWRITE);
        sqlite3_exec(raw,
                     "CREATE TEMP TABLE bench_raw_ctmgtot (ctmno TEXT, goodno TEXT, tradeqty "
                     "REAL, gamount REAL)",
                     nullptr, nullptr, nullptr);
        total = prepare(
            raw, "INSERT INTO bench_raw_ctmgtot SELECT i.ctmno, i.goodno, SUM(i.tradeqty), "
                 "SUM(ROUND(i.tradeqty * i.saleprice, 0)) FROM opitem i JOIN outp o ON o.tradeno = "
                 "i.tradeno WHERE coalesce(o.outmark, 0) <> 1 AND i.tradedate >= ? AND i.tradedate "
                 "<= ? AND i.ctmno <= (SELECT max(ctmno) FROM ctm) AND i.goodno >= 'G00000' AND "
                 "i.goodno <= 'G00996' GROUP BY i.ctmno, i.goodno ORDER "
                 "BY i.ctmno COLLATE MACHINE, i.goodno COLLATE MACHINE");
    }
    ~RawMemberGoods()
    {
        sqlite3_finalize(total);
        sqlite3_close(raw);
    }
    void clear() { sqlite3_exec(raw, "DELETE FROM bench_raw_ctmgtot", nullptr, nullptr, nullptr); }
    void run()
    {
        bench::bindText(total, 1, kYearFrom);
        bench::bindText(total, 2, kYearTo);
        benchmark::DoNotOptimize(bench::stepAll(total));
    }
    double rows()
    {
        sqlite3_stmt* n = prepare(raw, "SELECT count(*) FROM bench_raw_ctmgtot");
        const double count = sqlite3_step(n) == SQLITE_ROW ? double(sqlite3_column_int64(n, 0)) : 0;
        sqlite3_finalize(n);
        return count;
    }
};

void BM_MemberGoodsYear(benchmark::State& state)
{
    const bool dated = state.range(0) != 0;
    storeDir(dated);
    MemberGoods screen;
    screen.dates->xbeginno()->setText(shown(kYearFrom));
    screen.dates->xendno()->setText(shown(kYearTo));
    // The store's lines name goods G00000 to G00996 that the goods table does not hold, so
    // the goods range is set to what its presets would be with them on file.
    screen.goods->xbeginno()->setText(QStringLiteral("G00000"));
    screen.goods->xendno()->setText(QStringLiteral("G00996"));
    Connection& c = screen.connection();
    createTempTable(c, "bench_ctmgtot", parsed(screen.storedFields()));
    RawMemberGoods twin(dated);
    bench::SideBySide pair(state);
    double rows = 0;
    double twinRows = 0;
    for (auto _ : state) {
        // Each side fills a fresh table; counting and emptying what it wrote is not its work.
        pair.round([&] { screen.build("bench_ctmgtot"); }, [&] { twin.run(); },
                   [&] {
                       const double filled = double(
                           asInt(c.scalar("SELECT count(*) FROM bench_ctmgtot").value_or(Value{})));
                       rows = std::max(rows, filled);
                       twinRows = std::max(twinRows, twin.rows());
                       c.exec("DELETE FROM bench_ctmgtot");
                       twin.clear();
                   });
    }
    state.counters["rows"] = rows;
    state.counters["twin_rows"] = twinRows;
    dropTempTable(c, "bench_ctmgtot");
}
BENCHMARK(BM_MemberGoodsYear)
    ->ArgName("dated")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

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
    createTempTable(c, "bench_ctmgtot", parsed(screen.storedFields()));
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

// --- the output of the year's totals ---------------------------------------------------

// A field of /proc/self/status in MB (VmHWM: the peak resident size, VmRSS: the current).
double statusMb(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(field);
    while (std::getline(in, line))
        if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':')
            return std::atof(line.c_str() + n + 1) / 1024.0;
    return 0;
}

// Starts the peak resident size again from the current size (Linux: clear_refs 5), so
// VmHWM afterwards is the peak of what ran in between.
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The text an output writes, into a sink that keeps nothing but its length and a hash
// (FNV-1a), so the two twins can be seen to write the same text.
class TextSink {
public:
    void append(std::string_view s)
    {
        for (const char ch : s)
            hash_ = (hash_ ^ std::uint8_t(ch)) * 1099511628211ULL;
        bytes_ += s.size();
    }
    double bytes() const { return double(bytes_); }
    // The low 48 bits: a counter is a double.
    double hash() const { return double(hash_ & 0xFFFFFFFFFFFFULL); }

private:
    std::uint64_t hash_ = 14695981039346656037ULL;
    std::uint64_t bytes_ = 0;
};

// A value of a row as its text (QVariant::toString's text) in UTF-8, written straight
// into the line.
void appendText(std::string& line, const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QString: {
        const auto* text = static_cast<const QString*>(v.constData());
        if (text->isEmpty())
            break;
        const std::size_t at = line.size();
        line.resize(at + std::size_t(text->size()) * 3);
        static QStringEncoder utf8(QStringEncoder::Utf8);
        char* end = utf8.appendToBuffer(line.data() + at, *text);
        line.resize(std::size_t(end - line.data()));
        break;
    }
    case QMetaType::Double: {
        const double d = *static_cast<const double*>(v.constData());
        if (d == 0 && !std::signbit(d)) {
            line += '0';
            break;
        }
        const QString number = QString::number(d, 'g', QLocale::FloatingPointShortest);
        for (const QChar c : number)
            line += char(c.unicode());
        break;
    }
    case QMetaType::LongLong: {
        char buf[24];
        const auto r =
            std::to_chars(buf, buf + sizeof buf, *static_cast<const qlonglong*>(v.constData()));
        line.append(buf, r.ptr);
        break;
    }
    default:
        line += v.toString().toStdString();
        break;
    }
}

// The totals of the year as BM_MemberGoodsYear builds them, into bench_output.
struct YearTotals {
    MemberGoods screen;
    YearTotals()
    {
        screen.dates->xbeginno()->setText(shown(kYearFrom));
        screen.dates->xendno()->setText(shown(kYearTo));
        screen.goods->xbeginno()->setText(QStringLiteral("G00000"));
        screen.goods->xendno()->setText(QStringLiteral("G00996"));
        createTempTable(screen.connection(), "bench_output", parsed(screen.storedFields()));
        screen.build("bench_output");
    }
    ~YearTotals() { dropTempTable(screen.connection(), "bench_output"); }
};

// A number as the output writes it: the shortest text that reads back as the same double.
void appendNumber(std::string& out, double v)
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void BM_ReportOutputRows(benchmark::State& state)
{
    storeDir();
    YearTotals totals;
    // The same totals, built by sqlite3 into its own temporary table of the fields the
    // screen's totals table holds, and read with the screen's fields.
    std::vector<FieldDef> fields;
    std::vector<FieldDef> stored;
    std::string statement;
    {
        MemberGoods screen;
        fields = parsed(screen.fields());
        stored = parsed(screen.storedFields());
        statement = screen.rowsOf("bench_raw_output");
    }
    sqlite3* raw = bench::openRaw(storeDir() + "/data/st.db", SQLITE_OPEN_READWRITE);
    std::string ddl;
    for (const FieldDef& f : stored)
        ddl += (ddl.empty() ? "CREATE TEMP TABLE bench_raw_output (" : ", ") + f.name +
               (f.type == FieldType::Numeric                                   ? " NUMERIC"
                : f.type == FieldType::Integer || f.type == FieldType::Logical ? " INTEGER"
                                                                               : " TEXT");
    sqlite3_exec(raw, (ddl + ")").c_str(), nullptr, nullptr, nullptr);
    sqlite3_stmt* fill = prepare(
        raw, "INSERT INTO bench_raw_output (ctmno, goodno, tradeqty, gamount, tradeno, pkno) "
             "SELECT c, g, q, a, t, p FROM (SELECT i.ctmno AS c, i.goodno AS g, SUM(i.tradeqty) "
             "AS q, SUM(ROUND(i.tradeqty * i.saleprice, 0)) AS a, MIN((rtrim(i.tradeno) || "
             "char(1) || printf('%010d%010d', i.line_no, i.pkno)) COLLATE MACHINE) AS k, "
             "i.tradeno AS t, i.pkno AS p FROM opitem i JOIN outp o ON o.tradeno = i.tradeno "
             "WHERE coalesce(o.outmark, 0) <> 1 AND i.tradedate >= ? AND i.tradedate <= ? AND "
             "i.ctmno <= (SELECT max(ctmno) FROM ctm) AND i.goodno >= 'G00000' AND i.goodno <= "
             "'G00996' GROUP BY i.ctmno, i.goodno) ORDER BY c COLLATE MACHINE, g COLLATE "
             "MACHINE");
    bench::bindText(fill, 1, kYearFrom);
    bench::bindText(fill, 2, kYearTo);
    bench::stepAll(fill);
    sqlite3_finalize(fill);
    sqlite3_stmt* read = prepare(raw, statement);
    TextSink oursSink;
    TextSink twinSink;
    std::string line;
    long long rows = 0;
    long long twinRows = 0;
    const auto ours = [&] {
        oursSink = TextSink();
        const auto source = totals.screen.source("bench_output");
        const int n = source->rowCount();
        const int columns = int(source->fields().size());
        for (int r = 0; r < n; ++r) {
            line.clear();
            for (int f = 0; f < columns; ++f) {
                appendText(line, source->value(r, f));
                line += f + 1 < columns ? '\t' : '\n';
            }
            oursSink.append(line);
        }
        rows = n;
    };
    const auto twin = [&] {
        twinSink = TextSink();
        sqlite3_reset(read);
        twinRows = 0;
        while (sqlite3_step(read) == SQLITE_ROW) {
            line.clear();
            for (int f = 0; f < int(fields.size()); ++f) {
                const FieldDef& d = fields[std::size_t(f)];
                switch (d.type) {
                case FieldType::Numeric: {
                    const double scale = std::pow(10.0, d.decimals);
                    appendNumber(line, std::round(sqlite3_column_double(read, f) * scale) / scale);
                    break;
                }
                case FieldType::Integer:
                case FieldType::Logical:
                    line += std::to_string(sqlite3_column_int64(read, f));
                    break;
                default: {
                    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(read, f));
                    std::size_t size = t ? std::size_t(sqlite3_column_bytes(read, f)) : 0;
                    while (size > 0 && t[size - 1] == ' ')
                        --size;
                    line.append(t ? t : "", size);
                    break;
                }
                }
                line += f + 1 < int(fields.size()) ? '\t' : '\n';
            }
            twinSink.append(line);
            ++twinRows;
        }
    };
    // The peak of each side: the peak is started again before each side and read after it.
    const double before = statusMb("VmRSS");
    double peak[2] = {0, 0};
    int side = 0;
    resetPeak();
    bench::SideBySide pair(state);
    for (auto _ : state) {
        pair.round(
            [&] {
                side = 0;
                ours();
            },
            [&] {
                side = 1;
                twin();
            },
            [&] {
                peak[side] = std::max(peak[side], statusMb("VmHWM"));
                resetPeak();
            });
    }
    state.counters["rows"] = double(rows);
    state.counters["twin_rows"] = double(twinRows);
    state.counters["ours_peak_MB"] = peak[0];
    state.counters["twin_peak_MB"] = peak[1];
    state.counters["ours_grown_MB"] = peak[0] - before;
    state.counters["twin_grown_MB"] = peak[1] - before;
    state.counters["bytes"] = oursSink.bytes();
    state.counters["hash"] = oursSink.hash();
    state.counters["twin_bytes"] = twinSink.bytes();
    state.counters["twin_hash"] = twinSink.hash();
    sqlite3_finalize(read);
    sqlite3_close(raw);
}
BENCHMARK(BM_ReportOutputRows)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return bench::runOffscreen(argc, argv);
}
