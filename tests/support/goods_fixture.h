#pragma once
// What the masters' tests stand on: a started store of either engine holding the store
// database, the process connection pointing at it and the settings of a fresh
// installation, and goods rows written into it.
#include "database/definitions.h"
#include "platform/db/connection.h"
#include "support/forms.h"
#include "support/store.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace memberpos::test {

// A goods row; the fields not given keep their empty values.
struct GoodsItem {
    std::string goodno{};
    std::string goodname{};
    std::string unit{};
    int pointtype = 0;
    std::string pointqty = "0";
    std::string listprice = "0";
    int stopmark = 0;
    std::string kindno{};
    std::string gbarcode{};
    std::string spec{};
    std::string sgoodno{};
    std::string ckindno{};
};

inline void addGoods(db::Connection& c, const GoodsItem& i)
{
    c.exec("INSERT INTO goods (goodno, goodname, unit, pointtype, pointqty, listprice, stopmark, "
           "kindno, gbarcode, spec, sgoodno, ckindno) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
           {i.goodno, i.goodname, i.unit, std::int64_t{i.pointtype},
            *db::Decimal::parse(i.pointqty), *db::Decimal::parse(i.listprice),
            std::int64_t{i.stopmark}, i.kindno, i.gbarcode, i.spec, i.sgoodno, i.ckindno});
}

// A suite run on each engine (MEMBERPOS_BOTH_ENGINES) over a fresh store per test.
class GoodsStoreTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        store = std::make_unique<TestStore>(GetParam(), "ms");
        store->start({database::stDatabase()});
    }
    void TearDown() override { store.reset(); }

    void addGoods(const GoodsItem& item) const { test::addGoods(*store->conn, item); }
    std::vector<std::string> column(const std::string& sql) const { return store->column(sql); }

    std::unique_ptr<TestStore> store;
};

} // namespace memberpos::test
