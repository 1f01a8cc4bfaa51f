/*
 * Describes one schema as plain values and gives it to two kinds of connection. SetUp() creates
 * the databases on conn from these definitions, while open() only registers them on a second
 * connection to the same configured store. Tests put rows in with the add helpers and read them
 * back with column(), both in direct SQL through conn, so a view's own buffering cannot hide what
 * was really stored.
 */
#pragma once
// A small store for the view tests, on either engine: bills with their lines in one
// database and member cards in another, so one save spans two database files.
#include "platform/db/connection.h"
#include "platform/db/creation.h"
#include "platform/db/postgres_engine.h"
#include "platform/db/view.h"
#include "support/store.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace memberpos::test {

inline std::vector<db::DatabaseDef> viewDatabases()
{
    using db::FieldType;
    using db::ViewFilter;
    db::DatabaseDef st;
    st.name = "st";
    // ctmname's width of 10 is not a count of characters: the edit test has 王小明 accepted and the
    // six characters 王小明測試者 refused. amount keeps four decimals, so 12.345 is stored unrounded.
    db::TableDef bill{"bill",
                      {{"tradeno", FieldType::Char, 10, 0},
                       {"tradedate", FieldType::Date, 0, 0},
                       {"amount", FieldType::Numeric, 14, 4},
                       {"ctmname", FieldType::Char, 10, 0},
                       {"remark", FieldType::Memo, 0, 0}},
                      {{"billn", {{"tradeno"}}, true, true}}};
    // pkno repeats from bill to bill, so a line is identified only by tradeno and pkno together,
    // which is also the key billline_v writes by.
    db::TableDef line{"billline",
                      {{"tradeno", FieldType::Char, 10, 0},
                       {"pkno", FieldType::Integer, 0, 0},
                       {"goodno", FieldType::Char, 20, 0},
                       {"qty", FieldType::Numeric, 10, 2}},
                      {{"billlinepk", {{"tradeno"}, {"pkno", 5, 0}}, true, true}}};
    db::TableDef item{"item",
                      {{"goodno", FieldType::Char, 20, 0},
                       {"goodname", FieldType::Char, 40, 0},
                       {"stopmark", FieldType::Integer, 0, 0}},
                      {{"itemn", {{"goodno"}}, false, false}}};
    st.tables = {bill, line, item};

    db::ViewDef billV;
    billV.name = "bill_v";
    billV.baseTable = "bill";
    billV.order = {"tradeno"};
    billV.sendUpdates = true;
    billV.keyFields = {"tradeno"};
    // The rows shown depend on the current tradeno of bill_v: with the header on A001 they are G1
    // and G2, on A002 only G3. The parent is found by name, so in a session bill_v must be opened
    // before this view.
    db::ViewDef lineV;
    lineV.name = "billline_v";
    lineV.baseTable = "billline";
    lineV.filter = ViewFilter::EqualsParent;
    lineV.filterField = "tradeno";
    lineV.parentView = "bill_v";
    lineV.parentField = "tradeno";
    lineV.order = {"tradeno", "pkno"};
    lineV.sendUpdates = true;
    lineV.keyFields = {"tradeno", "pkno"};
    // sendUpdates is left unset, so edits to this picker stay in its buffer and commit() returns
    // 0. The fixed condition is separate from the start key: a stopped A02 is left out even when
    // the list starts at A02.
    db::ViewDef itemSv;
    itemSv.name = "item_sv";
    itemSv.baseTable = "item";
    itemSv.filter = ViewFilter::AtOrAfterKey;
    itemSv.filterField = "goodno";
    itemSv.fixed = {"stopmark", "<>", "1"};
    itemSv.order = {"goodno"};
    // Being a copy, it still takes its start key on goodno although it sorts by goodname. Clearing
    // fixed lets stopped items through as well.
    db::ViewDef itemByName = itemSv; // a picker whose order has ties
    itemByName.name = "item2_sv";
    itemByName.fixed = {};
    itemByName.order = {"goodname"};
    // Marking fields updatable is not enough to write them; without sendUpdates a commit stores
    // nothing.
    db::ViewDef itemTv; // read-only, every field marked updatable
    itemTv.name = "item_tv";
    itemTv.baseTable = "item";
    itemTv.updatableFields = {"goodno", "goodname", "stopmark"};
    // Reading gives no rows, but the view still accepts appended ones as a scratch list.
    db::ViewDef itemNone;
    itemNone.name = "item_nv";
    itemNone.baseTable = "item";
    itemNone.filter = ViewFilter::NoRows;
    st.views = {billV, lineV, itemSv, itemByName, itemTv, itemNone};

    db::DatabaseDef mp;
    mp.name = "mp";
    mp.tables = {{"card",
                  {{"vipno", FieldType::Char, 40, 0},
                   {"pointqty", FieldType::Numeric, 13, 3},
                   {"memo", FieldType::Memo, 0, 0}},
                  {{"cardn", {{"vipno"}}, false, false}}}};
    db::ViewDef cardUv;
    cardUv.name = "card_uv";
    cardUv.baseTable = "card";
    cardUv.order = {"vipno"};
    cardUv.sendUpdates = true;
    cardUv.keyFields = {"vipno"};
    mp.views = {cardUv};
    return {st, mp};
}

class ViewStoreTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // A skip in the base SetUp() ends only that function, so it has to be checked again before
        // conn is used.
        if (IsSkipped() || !conn)
            return;
        for (const auto& def : viewDatabases())
            db::createDatabase(*conn, def);
    }

    // A connection of its own, as another workstation has.
    std::unique_ptr<db::Connection> open() const
    {
        // The tables already exist from SetUp(), so the definitions are registered here, not
        // created again.
        auto c = db::openStore(config);
        for (const auto& def : viewDatabases())
            c->registerDatabase(def);
        return c;
    }

    // amount must be text that Decimal::parse accepts, as its result is dereferenced directly.
    void addBill(const std::string& no, const char* amount, const std::string& name = "")
    {
        conn->exec("INSERT INTO bill (tradeno, tradedate, amount, ctmname, remark) "
                   "VALUES (?, '2024-05-01', ?, ?, '')",
                   {no, *text::Decimal::parse(amount), name});
    }
    // qty is always 1, the value tests expect for an untouched line. The bill need not exist; one
    // test stores a line under an empty key.
    void addLine(const std::string& no, int pkno, const std::string& goodno)
    {
        conn->exec("INSERT INTO billline (tradeno, pkno, goodno, qty) VALUES (?, ?, ?, 1)",
                   {no, std::int64_t{pkno}, goodno});
    }
    void addItem(const std::string& no, const std::string& name = "", int stop = 0)
    {
        conn->exec("INSERT INTO item (goodno, goodname, stopmark) VALUES (?, ?, ?)",
                   {no, name, std::int64_t{stop}});
    }
    // One column of a table in key order, as text.
    std::vector<std::string> column(const std::string& sql) { return columnTexts(*conn, sql); }
};

} // namespace memberpos::test

#define MEMBERPOS_VIEWS_ON_BOTH_ENGINES(Suite) MEMBERPOS_BOTH_ENGINES(Suite)
