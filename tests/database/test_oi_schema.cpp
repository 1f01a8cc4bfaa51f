// The cash-account database OI as data.
#include "database/definitions.h"
#include "database/mp_schema_checks.h"

#include <gtest/gtest.h>

#include <map>

using namespace memberpos;
using db::FieldType;
using db::ViewFilter;
using test::findTable;
using test::findView;

namespace {

const db::DatabaseDef& oi()
{
    return database::oiDatabase();
}

// Both lists are compared in order, and the creation program reports its steps in the same order.
TEST(OiSchema, TablesAndViewsInCreationOrder)
{
    EXPECT_EQ(oi().name, "oi");
    EXPECT_EQ(test::tableNames(oi()),
              (std::vector<std::string>{"cash", "cashi", "costi", "costi3"}));
    EXPECT_EQ(test::viewNames(oi()),
              (std::vector<std::string>{"cash_v", "cashi_v", "cash_sv", "costi_v", "costi_sv",
                                        "costi3_v", "costi3_sv"}));
}

TEST(OiSchema, DefinitionsAreConsistent)
{
    test::expectConsistent(oi());
}

TEST(OiSchema, FieldsAndTags)
{
    // Every field is listed in table order, so a moved, renamed or added field fails the
    // comparison. A table missing from this map makes at() throw.
    const std::map<std::string, std::vector<std::string>> fields{
        {"cash", {"tradeno", "datadate", "tpricea", "tpriceb", "imaxno"}},
        {"cashi",
         {"tradeno", "line_no", "itemno", "rem", "tpricea", "tpriceb", "checkno", "cashdate",
          "paybank", "amount", "datadate", "ctmno", "goodno", "pkno"}},
        {"costi", {"itemno", "itemname", "ctmno", "pkno"}},
        {"costi3",
         {"itemno1", "itemname1", "ctmno1", "itemno2", "itemname2", "ctmno2", "itemno3",
          "itemname3", "ctmno3", "pkno"}}};
    for (const auto& t : oi().tables) {
        std::vector<std::string> names;
        for (const auto& f : t.fields)
            names.push_back(f.name);
        EXPECT_EQ(names, fields.at(t.name));
    }
    // The field lists above fix the names and places; these cases add type, width and decimals for
    // selected fields. Date and Integer fields carry width 0.
    struct Case {
        const char* table;
        const char* field;
        FieldType type;
        int width;
        int decimals;
    };
    const Case cases[] = {
        {"cash", "tpricea", FieldType::Numeric, 14, 2},
        {"cash", "datadate", FieldType::Date, 0, 0},
        {"cashi", "line_no", FieldType::Numeric, 5, 1},
        {"cashi", "rem", FieldType::Char, 50, 0},
        {"cashi", "amount", FieldType::Numeric, 10, 4},
        {"cashi", "paybank", FieldType::Char, 20, 0},
        {"cashi", "pkno", FieldType::Integer, 0, 0},
        {"costi", "itemname", FieldType::Char, 30, 0},
        {"costi3", "itemname3", FieldType::Char, 30, 0},
    };
    for (const Case& c : cases) {
        const db::FieldDef* f = test::findField(*findTable(oi(), c.table), c.field);
        // The pointer is used right after this, so a missing field has to end the test here.
        ASSERT_NE(f, nullptr) << c.table << "." << c.field;
        EXPECT_EQ(f->type, c.type) << c.field;
        EXPECT_EQ(f->width, c.width) << c.field;
        EXPECT_EQ(f->decimals, c.decimals) << c.field;
    }
    std::map<std::string, std::string> tags;
    for (const auto& t : oi().tables)
        for (const auto& tag : t.tags) {
            EXPECT_FALSE(tag.candidate);
            // Only the first key part is recorded below, so the tag must have exactly one. An
            // assertion is needed because an empty key would make key[0] invalid.
            ASSERT_EQ(tag.key.size(), 1u);
            tags[t.name + "." + tag.name] = tag.key[0].field;
        }
    // costi3 does not appear, which means it has no tag at all; the whole map is compared, so
    // adding one would fail here.
    EXPECT_EQ(tags, (std::map<std::string, std::string>{{"cash.cashn", "tradeno"},
                                                        {"cashi.cashin", "tradeno"},
                                                        {"costi.itemn", "itemno"}}));
}

TEST(OiSchema, ViewProperties)
{
    // The updatable count is a plain number here. For the edit views it equals the size of the
    // base table: 5 for cash, 14 for cashi, 4 for costi and 10 for costi3.
    struct Case {
        const char* view;
        const char* base;
        ViewFilter filter;
        std::vector<std::string> order;
        bool send;
        std::vector<std::string> keys;
        size_t updatable;
    };
    const auto F = ViewFilter::None, K = ViewFilter::AtOrAfterKey, P = ViewFilter::EqualsParent;
    // The item views use pkno as their key instead of itemno, so an item number can be edited
    // without losing the row it belongs to. Voucher lines need tradeno as well as pkno.
    const Case cases[] = {
        {"cash_v", "cash", F, {"tradeno"}, true, {"tradeno"}, 5},
        {"cashi_v", "cashi", P, {"tradeno", "line_no"}, true, {"tradeno", "pkno"}, 14},
        {"cash_sv", "cash", K, {"tradeno"}, false, {}, 0},
        {"costi_v", "costi", F, {"itemno"}, true, {"pkno"}, 4},
        // marked updatable, yet never written back
        {"costi_sv", "costi", K, {"itemno"}, false, {}, 4},
        {"costi3_v", "costi3", F, {}, true, {"pkno"}, 10},
        {"costi3_sv", "costi3", F, {}, false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        // Cases are looked up by name, so their order here is free; the creation-order test covers
        // the order and the full set of views.
        const db::ViewDef* v = findView(oi(), c.view);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->baseTable, c.base);
        EXPECT_EQ(v->filter, c.filter);
        EXPECT_EQ(v->order, c.order);
        EXPECT_EQ(v->sendUpdates, c.send);
        EXPECT_EQ(v->keyFields, c.keys);
        EXPECT_EQ(v->updatableFields.size(), c.updatable);
        // With no fixed condition in any of these views, the filter alone decides which rows they
        // deliver.
        EXPECT_TRUE(v->fixed.field.empty());
    }
    // The case table has no column for filter fields, so the two start-key views and the line view
    // are checked by hand from here on.
    EXPECT_EQ(findView(oi(), "cash_sv")->filterField, "tradeno");
    EXPECT_EQ(findView(oi(), "costi_sv")->filterField, "itemno");
    const db::ViewDef* lines = findView(oi(), "cashi_v");
    EXPECT_EQ(lines->parentView, "cash_v");
    EXPECT_EQ(lines->parentField, "tradeno");
    EXPECT_EQ(lines->filterField, "tradeno");
}

TEST(OiSchema, NoNameIsSharedWithTheMembershipDatabase)
{
    // table and view names resolve across the attached databases, so they must not clash
    std::set<std::string> mp;
    for (const auto& t : database::mpDatabase().tables)
        mp.insert(t.name);
    for (const auto& v : database::mpDatabase().views)
        mp.insert(v.name);
    // The set holds tables and views together, so a cash table is also refused the name of a
    // membership view, and the other way round below.
    for (const auto& t : oi().tables)
        EXPECT_FALSE(mp.count(t.name)) << t.name;
    for (const auto& v : oi().views)
        EXPECT_FALSE(mp.count(v.name)) << v.name;
}

} // namespace
