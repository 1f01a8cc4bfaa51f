/*
 * Builds a ready store in a temporary working folder and makes it the process-wide default
 * connection, so that code which asks for that connection works on the test's data. GoodsStore
 * resets the global settings first, then fills the configuration for the engine, opens the store,
 * creates the tables and hands the connection over; its destructor undoes this in reverse. Since
 * the settings and the default connection are global, two GoodsStore objects should not be alive
 * at once. The helpers name the engine of a parameterised case and bring a widget to the front.
 */
#pragma once
// A store database in a fresh working folder for the goods pickers and look-ups, on either
// engine, with the process connection pointed at it and the settings of a fresh
// installation (two amount decimals).
#include "core/globals.h"
#include "core/settings_catalogue.h"
#include "database/definitions.h"
#include "platform/db/connection.h"
#include "platform/db/creation.h"
#include "platform/db/postgres_engine.h"
#include "platform/db/session.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace memberpos::test {

struct GoodsItem {
    std::string goodno;
    std::string goodname;
    std::string unit;
    // The defaults let a test name only the fields it cares about. The quantities are text so that
    // they reach the database as exact decimals.
    int pointtype = 0;
    std::string pointqty = "0";
    std::string listprice = "0";
    int stopmark = 0;
    std::string kindno;
    std::string gbarcode;
    std::string spec;
    std::string sgoodno;
};

class GoodsStore {
public:
    explicit GoodsStore(db::Engine engine = db::Engine::Sqlite)
    {
        auto& g = core::globals();
        for (QString* s : {&g._xsysmark, &g._xsysmark2, &g._xsysmark3, &g._xsysmark6,
                           &g._xsysmark0})
            *s = QString(500, QChar('0'));
        // Mark positions count from 1 and QString indexes from 0, hence the minus one. The strings
        // were just filled with 500 zeros, so the index is in range.
        g._xsysmark[core::marks::amount_decimals.pos - 1] = QLatin1Char('2');
        g._xur.clear();
        core::setWorkDir(work.path());
        config.workDir = work.stdPath();
        config.dataDir = work.stdPath() + "/data";
        if (engine == db::Engine::Postgres) {
            // A Postgres case must pass MEMBERPOS_REQUIRE_ENGINE before it builds this object, as
            // the connection text is dereferenced here. The unique prefix keeps stores on one
            // server apart.
            config.engine = db::Engine::Postgres;
            config.pgConninfo = *testPgConninfo();
            config.schemaPrefix = uniqueName("ms") + "_";
        }
        auto c = db::openStore(config);
        db::createDatabase(*c, database::stDatabase());
        // Taken before the move below, after which c is empty. The pointer stays valid until the
        // default connection is replaced.
        conn = c.get();
        db::setDefaultConnection(std::move(c));
    }
    ~GoodsStore()
    {
        // The connection is released before the Postgres store is dropped, so that the drop does
        // not run against a store still in use.
        db::setDefaultConnection(nullptr);
        if (config.engine == db::Engine::Postgres)
            db::dropPostgresStore(config);
    }
    GoodsStore(const GoodsStore&) = delete;
    GoodsStore& operator=(const GoodsStore&) = delete;

    void add(const GoodsItem& i)
    {
        // The parse results are dereferenced unchecked, so pointqty and listprice must hold valid
        // decimal text.
        conn->exec("INSERT INTO goods (goodno, goodname, unit, pointtype, pointqty, listprice, "
                   "stopmark, kindno, gbarcode, spec, sgoodno) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
                   "?, ?)",
                   {i.goodno, i.goodname, i.unit, std::int64_t{i.pointtype},
                    *db::Decimal::parse(i.pointqty), *db::Decimal::parse(i.listprice),
                    std::int64_t{i.stopmark}, i.kindno, i.gbarcode, i.spec, i.sgoodno});
    }

    TempWorkdir work;
    db::StoreConfig config;
    // Not owned: the default connection holds the object.
    db::Connection* conn = nullptr;
};

inline std::string engineName(const ::testing::TestParamInfo<db::Engine>& info)
{
    return info.param == db::Engine::Sqlite ? "Sqlite" : "Postgres";
}

// Skips (or fails, when the test command promised a server) a Postgres case without one.
#define MEMBERPOS_REQUIRE_ENGINE(engine)                                                           \
    do {                                                                                           \
        if ((engine) == memberpos::db::Engine::Postgres)                                           \
            MEMBERPOS_REQUIRE_PG();                                                                \
    } while (0)

// Returns false when the window is not active within two seconds. Focus and key tests need an
// active window, so callers should check the result.
inline bool showActive(QWidget& w)
{
    w.show();
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    return QTest::qWaitForWindowActive(&w, 2000);
}

} // namespace memberpos::test
