// The upload of changed members to the central server through psqlODBC (the test
// PostgreSQL that MEMBERPOS_TEST_ODBC names), next to the same statements sent in a plain
// loop:
//   BM_UploadChanged10k          10,000 members the server already has, replace mode: the
//                                upload's keyed local reads, an existence test and an
//                                update per row
//   BM_UploadChanged10kRawOdbc   the same existence tests and updates, their values made
//                                beforehand, through odbc::runStatement
// Both report rows per second. Without MEMBERPOS_TEST_ODBC they are skipped.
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
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

using namespace memberpos;

namespace {

constexpr int kMembers = 10000;

// One local store of 10,000 members and one server schema holding them, made once.
struct World {
    QTemporaryDir dir;
    std::unique_ptr<db::Connection> local;
    int link = odbc::kNoLink;
    QString schema;
    std::string error;

    World()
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
        schema = QStringLiteral("bench_upload_%1").arg(::getpid());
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
        for (int i = 0; i < kMembers; ++i)
            db::insertRow(*local, "ctm",
                          {{"ctmno", db::Value{"M" + std::to_string(100000 + i)}},
                           {"ctmname", db::Value{"會員" + std::to_string(i)}},
                           {"tel1", db::Value{std::string("02-2345678")}},
                           {"birthdate", db::Value{std::string("1980-05-06")}},
                           {"datadate", db::Value{std::string("2026-12-01")}}});
        tx.commit();
        // The first upload inserts every member; the runs measured find them all.
        sync::Upload u(*local, link);
        u.show = [](const QString&) {};
        if (!u.run(request(), settings()))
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
};

std::unique_ptr<World> made;

World& world()
{
    if (!made)
        made = std::make_unique<World>();
    return *made;
}

void BM_UploadChanged10k(benchmark::State& state)
{
    World& w = world();
    if (!w.error.empty()) {
        state.SkipWithError(w.error.c_str());
        return;
    }
    for (auto _ : state) {
        sync::Upload u(*w.local, w.link);
        u.show = [](const QString&) {};
        benchmark::DoNotOptimize(u.run(World::request(), World::settings()));
    }
    state.counters["rows/s"] =
        benchmark::Counter(kMembers, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_UploadChanged10k)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_UploadChanged10kRawOdbc(benchmark::State& state)
{
    World& w = world();
    if (!w.error.empty()) {
        state.SkipWithError(w.error.c_str());
        return;
    }
    // The statements and values the upload sends, made once from the local rows.
    const sync::ServerTable& t = sync::serverTable("st_ctm");
    QStringList sets;
    std::vector<const sync::ServerColumn*> cols;
    for (const sync::ServerColumn& c : t.columns)
        if (c.written && c.name != "ctmno") {
            sets << QString::fromStdString(c.name) + QStringLiteral(" = ?");
            cols.push_back(&c);
        }
    const QString exists = QStringLiteral("SELECT ctmno FROM st_ctm WHERE ctmno = ?");
    const QString update =
        QStringLiteral("UPDATE st_ctm SET %1 WHERE ctmno = ?").arg(sets.join(QStringLiteral(", ")));
    std::vector<QVariantList> keys;
    std::vector<QVariantList> values;
    auto cur = w.local->query("SELECT * FROM ctm ORDER BY ctmno");
    std::vector<std::string> names;
    for (int i = 0; i < cur->columnCount(); ++i)
        names.push_back(cur->columnName(i));
    while (cur->next()) {
        const auto field = [&](const std::string& n) {
            for (std::size_t i = 0; i < names.size(); ++i)
                if (names[i] == n)
                    return cur->value(static_cast<int>(i));
            return db::Value{};
        };
        const QVariant key = sync::serverValue(t, *t.column("ctmno"), field("ctmno"));
        QVariantList v;
        for (const sync::ServerColumn* c : cols)
            v << (c->name == "deptno"    ? QVariant(QStringLiteral("D01"))
                  : c->name == "titleno" ? QVariant(QStringLiteral("00"))
                                         : sync::serverValue(t, *c, field(c->source)));
        v << key;
        keys.push_back({key});
        values.push_back(std::move(v));
    }
    for (auto _ : state) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            benchmark::DoNotOptimize(odbc::runStatement(w.link, exists, keys[i], 1));
            benchmark::DoNotOptimize(odbc::runStatement(w.link, update, values[i]));
        }
    }
    state.counters["rows/s"] =
        benchmark::Counter(kMembers, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_UploadChanged10kRawOdbc)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    made.reset(); // the server schema goes while the links still can
    return 0;
}
