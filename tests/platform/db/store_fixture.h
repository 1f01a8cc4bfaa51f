#pragma once
// One storage suite for both engines: each test runs on the embedded store and on the
// shared store (the latter skipped, or failed under scripts/test, without a server).
#include "platform/db/connection.h"
#include "platform/db/postgres_engine.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace memberpos::test {

// A small database in the shape of the real ones: a goods table with a candidate tag on
// a text field, bill lines with a compound candidate key, and two views.
inline db::DatabaseDef sampleDatabase(const std::string& name = "st")
{
    using db::FieldType;
    db::DatabaseDef def;
    def.name = name;
    db::TableDef goods;
    goods.name = "goods";
    goods.fields = {{"goodno", FieldType::Char, 10, 0},   {"goodname", FieldType::Char, 20, 0},
                    {"price", FieldType::Numeric, 10, 2}, {"qty", FieldType::Integer, 0, 0},
                    {"sold", FieldType::Date, 0, 0},      {"note", FieldType::Memo, 0, 0},
                    {"active", FieldType::Logical, 0, 0}, {"stamp", FieldType::DateTime, 0, 0}};
    goods.tags = {{"goodn", {{"goodno"}}, true, false}, {"goodna", {{"goodname"}}, false, false}};
    db::TableDef opitem;
    opitem.name = "opitem";
    opitem.fields = {{"tradeno", FieldType::Char, 10, 0},
                     {"pkno", FieldType::Integer, 0, 0},
                     {"goodno", FieldType::Char, 10, 0},
                     {"amount", FieldType::Numeric, 14, 4}};
    opitem.tags = {{"opitemn", {{"tradeno"}, {"goodno"}}, false, false},
                   {"opitempk", {{"tradeno"}, {"pkno", 5, 0}}, true, true}};
    def.tables = {goods, opitem};
    db::ViewDef sv;
    sv.name = "goods_sv";
    sv.baseTable = "goods";
    sv.filter = db::ViewFilter::AtOrAfterKey;
    sv.filterField = "goodno";
    sv.order = {"goodno"};
    db::ViewDef uv;
    uv.name = "opitem_uv";
    uv.baseTable = "opitem";
    uv.order = {"tradeno", "pkno"};
    uv.sendUpdates = true;
    uv.keyFields = {"tradeno", "pkno"};
    def.views = {sv, uv};
    return def;
}

class StoreTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        config.workDir = work.stdPath();
        if (GetParam() == db::Engine::Postgres) {
            MEMBERPOS_REQUIRE_PG();
            config.engine = db::Engine::Postgres;
            config.pgConninfo = *testPgConninfo();
            config.schemaPrefix = uniqueName("t") + "_";
        }
        conn = db::openStore(config);
    }

    void TearDown() override
    {
        conn.reset();
        if (config.engine == db::Engine::Postgres && !config.schemaPrefix.empty())
            db::dropPostgresStore(config);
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

#define MEMBERPOS_BOTH_ENGINES(Suite)                                                              \
    INSTANTIATE_TEST_SUITE_P(                                                                      \
        Engines, Suite,                                                                            \
        ::testing::Values(memberpos::db::Engine::Sqlite, memberpos::db::Engine::Postgres),         \
        memberpos::test::engineName)
