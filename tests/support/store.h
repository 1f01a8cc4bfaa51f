#pragma once
// A started working folder with a store of the chosen engine: the embedded store in the
// folder, or a schema set of its own on the test PostgreSQL server (dropped afterwards),
// and the settings of a fresh installation. Every test that needs a store starts here.
#include "core/globals.h"
#include "core/settings_catalogue.h"
#include "core/settings_strings.h"
#include "platform/db/connection.h"
#include "platform/db/creation.h"
#include "platform/db/postgres_engine.h"
#include "platform/db/schema.h"
#include "platform/db/session.h"
#include "support/testsupport.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace memberpos::test {

// Every settings string of a fresh installation: each position '0'.
inline void resetSettingsStrings()
{
    for (const char set : core::kMarkSets)
        *core::markString(QChar(set)) = QString(500, QChar('0'));
}

// The settings of a fresh installation: every settings string '0', no user rights, no
// central-server link; the working folder given (none: left as it is).
inline void resetSettings(const QString& workdir = {})
{
    resetSettingsStrings();
    auto& g = core::globals();
    g._xur.clear();
    g._xconnectionid.reset();
    if (!workdir.isEmpty())
        core::setWorkDir(workdir);
}

// The settings of a store in `work` on `engine`; on the server its schemas are named
// after `prefix` and this test process alone.
inline db::StoreConfig testStoreConfig(const TempWorkdir& work, db::Engine engine,
                                       const std::string& prefix = "t")
{
    db::StoreConfig config;
    config.workDir = work.stdPath();
    config.dataDir = work.stdPath() + "/data";
    if (engine == db::Engine::Postgres) {
        config.engine = db::Engine::Postgres;
        config.pgConninfo = testPgConninfo().value_or(std::string());
        config.schemaPrefix = uniqueName(prefix) + "_";
    }
    return config;
}

// Removes what a test store left on the server: every schema of its prefix, the four
// databases' and those a library keeps of its own (the tiles' `tl`). A test's prefix is
// unique to it, so nothing of another store goes.
inline void dropTestStore(const db::StoreConfig& config)
{
    if (config.engine != db::Engine::Postgres || config.schemaPrefix.empty())
        return;
    auto c = db::openStore(config);
    std::string list;
    {
        auto rows = c->query("SELECT nspname FROM pg_namespace WHERE strpos(nspname::text, ?) = 1",
                             {db::Value{config.schemaPrefix}});
        while (rows->next())
            list +=
                (list.empty() ? "" : ", ") + c->dialect().quoteIdent(db::asText(rows->value(0)));
    }
    if (!list.empty())
        c->exec("DROP SCHEMA IF EXISTS " + list + " CASCADE");
}

// One column of a query, as texts (numbers as they print).
inline std::vector<std::string> columnTexts(db::Connection& conn, const std::string& sql)
{
    std::vector<std::string> out;
    auto cur = conn.query(sql);
    while (cur->next()) {
        const db::Value v = cur->value(0);
        if (const auto* d = std::get_if<text::Decimal>(&v))
            out.push_back(d->toString());
        else if (const auto* i = std::get_if<std::int64_t>(&v))
            out.push_back(std::to_string(*i));
        else
            out.push_back(db::asText(v));
    }
    return out;
}

// The store a worker process (a test program started again as another workstation) opens:
// its first three arguments are the engine ("pg" or "sqlite"), the working folder and
// the schema prefix of the store it shares.
inline db::StoreConfig workerStoreConfig(const QStringList& args)
{
    db::StoreConfig config;
    config.engine = args.value(0) == u"pg" ? db::Engine::Postgres : db::Engine::Sqlite;
    config.workDir = args.value(1).toStdString();
    config.dataDir = config.workDir + "/data";
    config.schemaPrefix = args.value(2).toStdString();
    if (config.engine == db::Engine::Postgres)
        config.pgConninfo = *testPgConninfo();
    return config;
}

class TestStore {
public:
    // The folder and the store's settings; nothing is opened yet. `prefix` names the
    // server schemas of the store.
    explicit TestStore(db::Engine engine = db::Engine::Sqlite, const std::string& prefix = "t")
        : config(testStoreConfig(work, engine, prefix))
    {
    }
    ~TestStore()
    {
        if (processConnection_)
            db::setDefaultConnection(nullptr);
        dropTestStore(config);
        for (const std::string& suffix : copiesBeside) {
            db::StoreConfig copies = config;
            copies.schemaPrefix += suffix;
            dropTestStore(copies);
        }
    }
    TestStore(const TestStore&) = delete;
    TestStore& operator=(const TestStore&) = delete;

    // A connection of its own to the store (another process or workstation), knowing the
    // databases created by start().
    std::unique_ptr<db::Connection> open() const
    {
        auto c = db::openStore(config);
        for (const db::DatabaseDef& d : databases_)
            c->registerDatabase(d);
        return c;
    }

    // Fresh settings for the folder, the databases created, and the process connection
    // pointing at the store (`conn`).
    TestStore& start(std::vector<db::DatabaseDef> databases = {})
    {
        resetSettings(work.path());
        return attach(std::move(databases));
    }

    // The same, with the databases made by `create` (the program's own set, say); open()
    // then knows only what the store itself records.
    TestStore& startWith(const std::function<void(db::Connection&)>& create)
    {
        resetSettings(work.path());
        attach({});
        create(*conn);
        return *this;
    }

    // The databases created and the process connection pointing at the store (`conn`),
    // the settings left as they are (a test that opens its store part way through).
    TestStore& attach(std::vector<db::DatabaseDef> databases = {})
    {
        auto c = db::openStore(config);
        for (const db::DatabaseDef& d : databases)
            db::createDatabase(*c, d);
        databases_ = std::move(databases);
        conn = c.get();
        db::setDefaultConnection(std::move(c));
        processConnection_ = true;
        return *this;
    }

    // One column of a query on `conn`, as texts (numbers as they print).
    std::vector<std::string> column(const std::string& sql) const
    {
        return columnTexts(*conn, sql);
    }

    TempWorkdir work;
    db::StoreConfig config;
    db::Connection* conn = nullptr;
    // Schemas the code under test writes beside the store on the server (the copies of a
    // backup, say), named by what follows the store's prefix; dropped with the store.
    std::vector<std::string> copiesBeside;

private:
    std::vector<db::DatabaseDef> databases_;
    bool processConnection_ = false;
};

// A suite run on each engine (MEMBERPOS_BOTH_ENGINES): a fresh folder and store per test,
// and a connection to it.
class StoreTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        config = testStoreConfig(work, GetParam());
        conn = db::openStore(config);
    }

    void TearDown() override
    {
        conn.reset();
        dropTestStore(config);
    }

    // A second connection to the same store (another process or workstation).
    std::unique_ptr<db::Connection> openAgain() const { return db::openStore(config); }

    TempWorkdir work;
    db::StoreConfig config;
    std::unique_ptr<db::Connection> conn;
};

inline std::string engineName(const ::testing::TestParamInfo<db::Engine>& info)
{
    return info.param == db::Engine::Sqlite ? "Sqlite" : "Postgres";
}

} // namespace memberpos::test

// Runs every test of a suite parameterised by the engine on the embedded store and on the
// shared store (the latter skipped, or failed under scripts/test, without a server).
#define MEMBERPOS_BOTH_ENGINES(Suite)                                                              \
    INSTANTIATE_TEST_SUITE_P(                                                                      \
        Engines, Suite,                                                                            \
        ::testing::Values(memberpos::db::Engine::Sqlite, memberpos::db::Engine::Postgres),         \
        memberpos::test::engineName)
