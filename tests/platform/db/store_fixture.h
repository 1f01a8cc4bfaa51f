#pragma once
// The small sample database of the storage suites.
#include "platform/db/connection.h"
#include "platform/db/postgres_engine.h"
#include "support/store.h"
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

} // namespace memberpos::test
