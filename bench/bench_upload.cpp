// The upload of members to the central server through psqlODBC (the test PostgreSQL that
// MEMBERPOS_TEST_ODBC names), each measured side by side with its twin (bench_pair.h):
//   BM_UploadMembers100k   100,000 members the server does not have yet, into an emptied
//                          table: the upload's keyed local reads, key queries and inserts;
//                          the twin: the same server rows, their values made beforehand,
//                          sent by libpq's COPY (what psql's \copy does) over
//                          MEMBERPOS_TEST_PG
//   BM_UploadChanged10k    10,000 members the server already has, replace mode: the upload's
//                          keyed local reads, a key query per batch and an update per row, a
//                          transaction per batch; the twin: the same key queries and updates
//                          in the same batches and transactions, their values made
//                          beforehand, through odbc::runStatement
// Without MEMBERPOS_TEST_ODBC and MEMBERPOS_TEST_PG they are skipped.
#include "bench_pair.h"
#include "database/definitions.h"
#include "platform/db/connection.h"
#include "platform/db/creation.h"
#include "platform/db/insertrow.h"
#include "platform/odbc/link.h"
#include "sync/servertables.h"
#include "sync/upload.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

using namespace memberpos;

namespace {

constexpr int kChanged = 10000;
constexpr int kNew = 100000;

// One local store of `members` members and one server schema for them, made once; with
// `prime` the server has every member before the runs measured.
struct World {
    QTemporaryDir dir;
    std::unique_ptr<db::Connection> local;
    int link = odbc::kNoLink;
    QString schema;
    std::string error;

    World(int members, const char* name, bool prime)
    {
        const char* text = std::getenv("MEMBERPOS_TEST_ODBC");
        if (!text || !*text) {
            error = "MEMBERPOS_TEST_ODBC is not set";
            return;
        }
        const auto attrs = odbc::parseConnectionString(QString::fromUtf8(text));
        if (!attrs) {
            error = "MEMBERPOS_TEST_ODBC cannot be read";
            return;
        }
        odbc::LinkParams p;
        for (const auto& a : *attrs) {
            const QString k = a.key.toUpper();
            if (k == u"DRIVER")
                p.driver = a.value;
            else if (k == u"SERVER")
                p.server = a.value;
            else if (k == u"UID")
                p.login = a.value;
            else if (k == u"PWD")
                p.password = a.value;
            else if (k == u"DATABASE")
                p.database = a.value;
            else
                p.extra.push_back(a);
        }
        QString why;
        link = odbc::openLink(p, &why);
        if (link <= 0) {
            error = "no link: " + why.toStdString();
            return;
        }
        schema = QStringLiteral("bench_upload_%1_%2").arg(QLatin1String(name)).arg(::getpid());
        run(QStringLiteral("CREATE SCHEMA %1").arg(schema));
        run(QStringLiteral("SET search_path = %1").arg(schema));
        for (const QString& sql :
             sync::createTableDdl(sync::serverTable("st_ctm"), odbc::ServerKind::PostgreSql))
            run(sql);

        db::StoreConfig config;
        config.workDir = dir.path().toStdString();
        config.dataDir = config.workDir + "/data";
        local = db::openStore(config);
        local->registerDatabase(database::stDatabase());
        db::createDatabase(*local, database::stDatabase());
        db::Transaction tx(*local);
        for (int i = 0; i < members; ++i)
            db::insertRow(*local, "ctm",
                          {{"ctmno", db::Value{"M" + std::to_string(100000 + i)}},
                           {"ctmname", db::Value{"會員" + std::to_string(i)}},
                           {"tel1", db::Value{std::string("02-2345678")}},
                           {"birthdate", db::Value{std::string("1980-05-06")}},
                           {"datadate", db::Value{std::string("2026-12-01")}}});
        tx.commit();
        if (prime && !upload())
            error = "the first upload failed";
    }
    ~World()
    {
        if (link > 0) {
            run(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
            odbc::closeLink(link);
        }
    }
    void run(const QString& sql)
    {
        const auto r = odbc::runStatement(link, sql);
        if (!r.ok && error.empty())
            error = sql.toStdString() + ": " + r.error.toStdString();
    }
    bool upload()
    {
        sync::Upload u(*local, link);
        u.show = [](const QString&) {};
        return u.run(request(), settings());
    }
    static sync::UploadRequest request()
    {
        sync::UploadRequest r;
        r.tick(sync::UploadSection::Members) = true;
        r.range(sync::UploadSection::Members) = {QString(), QStringLiteral("2026-12-31")};
        return r;
    }
    static sync::UploadSettings settings()
    {
        sync::UploadSettings s;
        s.replace = true;
        s.deptCode = QStringLiteral("D01");
        return s;
    }

    // The server columns the upload writes and, row by row in key order, the values it
    // writes into them (the department and title numbers as the settings give them).
    void serverRows(std::vector<const sync::ServerColumn*>& cols,
                    std::vector<QVariantList>& rows) const
    {
        const sync::ServerTable& t = sync::serverTable("st_ctm");
        cols.clear();
        rows.clear();
        for (const sync::ServerColumn& c : t.columns)
            if (c.written)
                cols.push_back(&c);
        auto cur = local->query("SELECT * FROM ctm ORDER BY ctmno");
        std::vector<std::string> names;
        names.reserve(static_cast<std::size_t>(cur->columnCount()));
        for (int i = 0; i < cur->columnCount(); ++i)
            names.push_back(cur->columnName(i));
        while (cur->next()) {
            const auto field = [&](const std::string& n) {
                for (std::size_t i = 0; i < names.size(); ++i)
                    if (names[i] == n)
                        return cur->value(static_cast<int>(i));
                return db::Value{};
            };
            QVariantList v;
            for (const sync::ServerColumn* c : cols)
                v << (c->name == "deptno"    ? QVariant(QStringLiteral("D01"))
                      : c->name == "titleno" ? QVariant(QStringLiteral("00"))
                                             : sync::serverValue(t, *c, field(c->source)));
            rows.push_back(std::move(v));
        }
    }
};

std::unique_ptr<World> changed;
std::unique_ptr<World> fresh;

World& changedWorld()
{
    if (!changed)
        changed = std::make_unique<World>(kChanged, "changed", true);
    return *changed;
}

World& freshWorld()
{
    if (!fresh)
        fresh = std::make_unique<World>(kNew, "new", false);
    return *fresh;
}

// A CSV field: NULL as nothing, text quoted.
void csvField(std::string& out, const QVariant& v)
{
    if (v.isNull())
        return;
    out += '"';
    for (const char ch : v.toString().toStdString()) {
        if (ch == '"')
            out += '"';
        out += ch;
    }
    out += '"';
}

void BM_UploadMembers100k(benchmark::State& state)
{
    World& w = freshWorld();
    const char* info = std::getenv("MEMBERPOS_TEST_PG");
    if (w.error.empty() && (!info || !*info))
        w.error = "MEMBERPOS_TEST_PG is not set";
    if (!w.error.empty()) {
        state.SkipWithError(w.error.c_str());
        return;
    }
    std::vector<const sync::ServerColumn*> cols;
    std::vector<QVariantList> rows;
    w.serverRows(cols, rows);
    std::string csv;
    for (const QVariantList& r : rows) {
        for (qsizetype i = 0; i < r.size(); ++i) {
            if (i)
                csv += ',';
            csvField(csv, r[i]);
        }
        csv += '\n';
    }
    std::string names;
    for (const sync::ServerColumn* c : cols)
        names += (names.empty() ? "" : ", ") + c->name;
    const std::string copy =
        "COPY " + w.schema.toStdString() + ".st_ctm (" + names + ") FROM STDIN (FORMAT csv)";
    PGconn* pg = PQconnectdb(info);
    if (PQstatus(pg) != CONNECTION_OK) {
        state.SkipWithError(PQerrorMessage(pg));
        PQfinish(pg);
        return;
    }
    constexpr std::size_t kChunk = 1 << 16;
    const auto twin = [&] {
        PGresult* start = PQexec(pg, copy.c_str());
        const bool copying = PQresultStatus(start) == PGRES_COPY_IN;
        PQclear(start);
        bool ok = copying;
        for (std::size_t at = 0; ok && at < csv.size(); at += kChunk)
            ok = PQputCopyData(pg, csv.data() + at,
                               static_cast<int>(std::min(kChunk, csv.size() - at))) == 1;
        if (copying)
            ok = PQputCopyEnd(pg, ok ? nullptr : "given up") == 1 && ok;
        for (PGresult* r = PQgetResult(pg); r; r = PQgetResult(pg)) {
            ok = ok && PQresultStatus(r) == PGRES_COMMAND_OK;
            PQclear(r);
        }
        if (!ok)
            state.SkipWithError(PQerrorMessage(pg));
    };
    const auto ours = [&] {
        if (!w.upload())
            state.SkipWithError("the upload failed");
    };
    // Each side writes into an emptied table; emptying it is not its work.
    const auto empty = [&] { w.run(QStringLiteral("TRUNCATE %1.st_ctm").arg(w.schema)); };
    empty();
    bench::SideBySide pair(state);
    for (auto _ : state)
        if (!pair.round(ours, twin, empty))
            break;
    PQfinish(pg);
    state.counters["rows"] = double(kNew);
}
// Fifteen rounds: the COPY twin is short, and on a busy machine one round of the pair moves
// by several tenths of the ratio; the median of fifteen leaves those rounds out.
BENCHMARK(BM_UploadMembers100k)->Unit(benchmark::kMillisecond)->Iterations(15)->UseRealTime();

void BM_UploadChanged10k(benchmark::State& state)
{
    World& w = changedWorld();
    if (!w.error.empty()) {
        state.SkipWithError(w.error.c_str());
        return;
    }
    // The statements and values the upload sends, made once from the local rows, in
    // batches of as many rows as the upload's 2000 parameters of an insert hold.
    std::vector<const sync::ServerColumn*> cols;
    std::vector<QVariantList> rows;
    w.serverRows(cols, rows);
    QStringList sets;
    std::vector<QVariantList> keys;
    std::vector<QVariantList> values(rows.size());
    for (std::size_t c = 0; c < cols.size(); ++c)
        if (cols[c]->name != "ctmno") {
            sets << QString::fromStdString(cols[c]->name) + QStringLiteral(" = ?");
            for (std::size_t r = 0; r < rows.size(); ++r)
                values[r] << rows[r][static_cast<qsizetype>(c)];
        }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        keys.push_back({rows[r].front()});
        values[r] << rows[r].front();
    }
    const std::size_t batch = std::min<std::size_t>(250, 2000 / cols.size());
    QStringList marks;
    for (std::size_t i = 0; i < batch; ++i)
        marks << QStringLiteral("?");
    const QString exists = QStringLiteral("SELECT ctmno FROM st_ctm WHERE ctmno IN (%1)")
                               .arg(marks.join(QStringLiteral(", ")));
    const QString update =
        QStringLiteral("UPDATE st_ctm SET %1 WHERE ctmno = ?").arg(sets.join(QStringLiteral(", ")));
    std::vector<QVariantList> batchKeys;
    for (std::size_t at = 0; at < keys.size(); at += batch) {
        QVariantList k;
        for (std::size_t i = at; i < at + batch; ++i)
            k << (i < keys.size() ? keys[i].front() : keys[at].front());
        batchKeys.push_back(std::move(k));
    }
    const auto twin = [&] {
        for (std::size_t b = 0; b < batchKeys.size(); ++b) {
            benchmark::DoNotOptimize(odbc::runStatement(w.link, exists, batchKeys[b]));
            odbc::setManualTransactions(w.link, true);
            for (std::size_t i = b * batch; i < std::min(keys.size(), (b + 1) * batch); ++i)
                benchmark::DoNotOptimize(odbc::runStatement(w.link, update, values[i]));
            odbc::commitLink(w.link);
            odbc::setManualTransactions(w.link, false);
        }
    };
    bench::SideBySide pair(state);
    for (auto _ : state)
        pair.round([&] { benchmark::DoNotOptimize(w.upload()); }, twin);
    state.counters["rows"] = double(kChanged);
}
BENCHMARK(BM_UploadChanged10k)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The server schemas go while the links still can.
    changed.reset();
    fresh.reset();
    return 0;
}
