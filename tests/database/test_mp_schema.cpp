// The membership database MP as data: tables, fields, tags and views.
#include "database/definitions.h"
#include "database/mp_schema_checks.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace memberpos;
using db::FieldType;
using db::ViewFilter;
using test::findField;
using test::findTable;
using test::findView;

namespace {

// Compares the MP definition with literal lists of what it has to contain, without opening a
// store. Tests reach the definition through one accessor and look tables, fields and views up by
// name, where a null pointer means the name is absent. Several tests gather what the definition
// holds into a map and compare whole maps, so an extra entry fails just as a missing one does. The
// last test takes the definitions of four databases together and checks their totals and that no
// name occurs twice. A change to the schema therefore has to be made in these lists as well.
const db::DatabaseDef& mp()
{
    return database::mpDatabase();
}

TEST(MpSchema, TablesAndViewsInCreationOrder)
{
    EXPECT_EQ(mp().name, "mp");
    // The lists are compared as vectors, so order counts as well as content: a table moved to
    // another place fails, because the creation program works through the definition in this
    // order.
    const std::vector<std::string> tables{
        "sveseqno",  "svevent",  "crwkseqno", "vipcnast", "mpseqno", "goodsqview", "wordset",
        "wordset8",  "usermark", "chgpoint",  "mttime",   "rsalc",   "ctmpoint",   "goodpoint",
        "lovecode",  "rhtime",   "rhtimei",   "tcard",    "mindata", "useritem",   "instpay",
        "instpitem", "schclass", "schclassi", "gseqno"};
    EXPECT_EQ(test::tableNames(mp()), tables);
    const std::vector<std::string> views{
        "usermark_sv", "svevent_tv",  "svevent_sv",  "vipcnast_sv",  "vipcnast_v", "goodsqview_tv",
        "wordset8_tv", "usermark_bv", "chgpoint_sv", "vipcnast2_sv", "mttime_v",   "rsalc_sv",
        "mttime_sv",   "rhtime_v",    "rhtime_sv",   "rhtimei_v",    "tcard_sv",   "usermark_v",
        "useritem_v",  "vipcnast_tv", "instpitem_v", "instpay_v",    "instpay_sv", "schclass_v",
        "schclass_sv", "schclassi_v", "schclassi_tv"};
    EXPECT_EQ(test::viewNames(mp()), views);
}

TEST(MpSchema, DefinitionsAreConsistent)
{
    test::expectConsistent(mp());
}

TEST(MpSchema, FieldCountsPerTable)
{
    const std::map<std::string, size_t> counts{
        {"sveseqno", 1},   {"svevent", 103},  {"crwkseqno", 1}, {"vipcnast", 16},  {"mpseqno", 14},
        {"goodsqview", 6}, {"wordset", 6},    {"wordset8", 9},  {"usermark", 11},  {"chgpoint", 11},
        {"mttime", 5},     {"rsalc", 10},     {"ctmpoint", 3},  {"goodpoint", 3},  {"lovecode", 5},
        {"rhtime", 3},     {"rhtimei", 7},    {"tcard", 6},     {"mindata", 13},   {"useritem", 12},
        {"instpay", 8},    {"instpitem", 11}, {"schclass", 6},  {"schclassi", 17}, {"gseqno", 1}};
    // at() throws for a table that is not in the map, so a newly added table cannot pass
    // uncounted. A table missing from the definition goes unnoticed here and is caught by the list
    // of names above.
    for (const auto& t : mp().tables)
        EXPECT_EQ(t.fields.size(), counts.at(t.name)) << t.name;
}

TEST(MpSchema, FieldTypesSpotChecks)
{
    struct Case {
        const char* table;
        int position; // 1-based
        const char* field;
        FieldType type;
        int width;
        int decimals;
    };
    // Memo, integer and logical fields carry width 0 and decimals 0. Some rows pin both ends of a
    // run: ck01 at 55 and ck42 at 96 are 41 places apart, so a field added or dropped between them
    // shows.
    const Case cases[] = {
        {"vipcnast", 1, "tradeno", FieldType::Char, 15, 0},
        {"vipcnast", 4, "vipno", FieldType::Char, 40, 0},
        {"vipcnast", 8, "pointqty", FieldType::Numeric, 13, 3},
        {"vipcnast", 15, "effday", FieldType::Numeric, 5, 0},
        {"vipcnast", 16, "vipkind", FieldType::Char, 20, 0},
        {"chgpoint", 8, "remark", FieldType::Memo, 0, 0},
        {"chgpoint", 11, "pgoodno", FieldType::Char, 20, 0},
        {"ctmpoint", 2, "paddpoint", FieldType::Numeric, 14, 4},
        {"gseqno", 1, "seqno", FieldType::Char, 40, 0},
        {"mpseqno", 10, "chgpseqno", FieldType::Char, 15, 0},
        {"mpseqno", 14, "schcseqno", FieldType::Char, 10, 0},
        {"useritem", 1, "logno", FieldType::Char, 20, 0},
        {"useritem", 5, "ok0", FieldType::Logical, 0, 0},
        {"useritem", 12, "usright", FieldType::Char, 10, 0},
        {"rhtimei", 2, "line_no", FieldType::Numeric, 5, 0},
        {"schclassi", 2, "line_no", FieldType::Numeric, 5, 1},
        {"schclassi", 17, "udfld2", FieldType::Integer, 0, 0},
        {"mindata", 10, "vipkind", FieldType::Char, 20, 0},
        {"mindata", 12, "usepoint", FieldType::Numeric, 10, 0},
        {"instpay", 6, "goodno", FieldType::Char, 20, 0},
        {"rsalc", 8, "rtlist", FieldType::Memo, 0, 0},
        {"svevent", 14, "askmemo", FieldType::Memo, 0, 0},
        {"svevent", 55, "ck01", FieldType::Integer, 0, 0},
        {"svevent", 96, "ck42", FieldType::Integer, 0, 0},
        {"svevent", 101, "note5", FieldType::Char, 150, 0},
        {"svevent", 102, "fixtime", FieldType::Numeric, 10, 1},
        {"svevent", 103, "supno", FieldType::Char, 10, 0},
        {"wordset8", 9, "line_no", FieldType::Integer, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.field);
        const db::TableDef* t = findTable(mp(), c.table);
        // Both checks are fatal because the next step dereferences the table and indexes its
        // fields; a failure in one row therefore ends the whole test.
        ASSERT_NE(t, nullptr);
        ASSERT_LE(size_t(c.position), t->fields.size());
        // Positions in the table above count from 1, the vector from 0.
        const db::FieldDef& f = t->fields[c.position - 1];
        EXPECT_EQ(f.name, c.field);
        EXPECT_EQ(f.type, c.type);
        EXPECT_EQ(f.width, c.width);
        EXPECT_EQ(f.decimals, c.decimals);
    }
    // seven memo fields in the service events
    const db::TableDef* svevent = findTable(mp(), "svevent");
    // The table pointer is used without a check of its own, since the svevent rows in the loop
    // above have already asserted that the table exists.
    EXPECT_EQ(std::count_if(svevent->fields.begin(), svevent->fields.end(),
                            [](const db::FieldDef& f) { return f.type == FieldType::Memo; }),
              7);
}

TEST(MpSchema, ProtectedSecretsFitTheirFields)
{
    // The password is kept as a salted hash with its parameters, not as 20 clear characters.
    for (const char* table : {"usermark", "useritem"}) {
        const db::FieldDef* logid = findField(*findTable(mp(), table), "logid");
        // Fatal, because the field is dereferenced next. The width is a lower bound, so a wider
        // field passes and a narrower one, which could not hold the whole hash, fails.
        ASSERT_NE(logid, nullptr) << table;
        EXPECT_EQ(logid->type, FieldType::Char);
        EXPECT_GE(logid->width, 100) << table;
    }
    // Card data of instalment plans is kept encrypted: "enc1:" and the base64 of a 12-byte
    // nonce, the cipher text (16 digits at most) and a 16-byte tag.
    const int encryptedCardNumber = 5 + 4 * ((12 + 16 + 16 + 2) / 3);
    // The bound comes to 65: 12 + 16 + 16 is 44 bytes, the added 2 makes the division by 3 round
    // up to 15 groups, and 15 groups of 4 characters plus the 5 of the prefix give 65. All four
    // fields are held to it, whatever the length of their clear text.
    for (const char* field :
         {"instpay.cardno", "instpay.validay", "instpay.pincode", "instpitem.cardno"}) {
        const std::string name(field);
        // Each entry has to contain a dot: "instpay.cardno" splits at position 7 into the table
        // instpay and the field cardno.
        const auto dot = name.find('.');
        const db::FieldDef* f =
            findField(*findTable(mp(), name.substr(0, dot)), name.substr(dot + 1));
        ASSERT_NE(f, nullptr) << field;
        EXPECT_GE(f->width, encryptedCardNumber) << field;
    }
}

TEST(MpSchema, TagsArePlainAndTenTablesHaveNone)
{
    // Keyed by table and tag, as tag names are looked at per table; the value is the key
    // expression as text.
    const std::map<std::string, std::string> keys{{"vipcnast.vipcnastn", "vipno"},
                                                  {"chgpoint.chgpointn", "tradeno"},
                                                  {"goodpoint.goodpntn", "vipno+goodno"},
                                                  {"tcard.tcardn", "tradeno"},
                                                  {"usermark.usern", "logno"},
                                                  {"useritem.lognon", "logno"},
                                                  {"mttime.mttimen", "rtno"},
                                                  {"rsalc.rsalcn", "tradeno"},
                                                  {"rhtime.rhtimen", "monthno"},
                                                  {"rhtimei.rhtimei", "monthno+STR(line_no,5,0)"},
                                                  {"instpay.instpayn", "tradeno"},
                                                  {"schclass.schclassn", "tradeno"},
                                                  {"lovecode.lovecoden", "loveid"},
                                                  {"wordset.wordsetn", "wdname"},
                                                  {"svevent.traden", "tradeno"},
                                                  {"svevent.gsn", "gsno"},
                                                  {"svevent.ctmn", "ctmno"},
                                                  {"svevent.goodn", "goodno"}};
    std::map<std::string, std::string> found;
    int untagged = 0;
    for (const auto& t : mp().tables) {
        if (t.tags.empty())
            ++untagged;
        // No MP tag is a candidate key or leaves out deleted rows, so none of them keeps a key
        // unique. The edit views name their own key fields instead.
        for (const auto& tag : t.tags) {
            EXPECT_FALSE(tag.candidate) << tag.name;
            EXPECT_FALSE(tag.notDeleted) << tag.name;
            std::string expr;
            // Puts the key expression back together from its parts, joined by "+". A part with a
            // width is a number turned into text: monthno followed by line_no with width 5 and 0
            // decimals gives "monthno+STR(line_no,5,0)".
            for (const auto& p : tag.key) {
                if (!expr.empty())
                    expr += "+";
                expr += p.strWidth ? "STR(" + p.field + "," + std::to_string(p.strWidth) + "," +
                                         std::to_string(p.strDecimals) + ")"
                                   : p.field;
            }
            found[t.name + "." + tag.name] = expr;
        }
    }
    EXPECT_EQ(found, keys);
    // The tags above belong to 15 of the 25 tables, which leaves 10.
    EXPECT_EQ(untagged, 10);
}

TEST(MpSchema, ViewProperties)
{
    // One row per view. The order and key lists are compared in sequence, and for the updatable
    // fields the row gives a number, with -1 standing for the base table's full count.
    struct Case {
        const char* view;
        const char* base;
        ViewFilter filter;
        const char* filterField;
        std::vector<std::string> order;
        bool send;
        std::vector<std::string> keys;
        int updatable; // -1: every field of the base table
    };
    // One-letter names keep the rows short: F for no filter, K for keys from the parameter on, P
    // for the parent's current row, Z for no rows at all. K and P rows have to name a filter
    // field; F and Z rows leave it blank.
    const auto F = ViewFilter::None, K = ViewFilter::AtOrAfterKey, P = ViewFilter::EqualsParent,
               Z = ViewFilter::NoRows;
    const Case cases[] = {
        {"usermark_sv", "usermark", K, "logno", {"logno"}, false, {}, 0},
        {"svevent_tv", "svevent", F, "", {"tradedate", "tradetime"}, false, {}, 0},
        {"svevent_sv", "svevent", K, "tradeno", {"tradeno"}, false, {}, -1},
        {"vipcnast_sv", "vipcnast", K, "vipno", {"vipno"}, false, {}, 0},
        {"vipcnast_v", "vipcnast", F, "", {"vipno"}, true, {"tradeno"}, -1},
        {"goodsqview_tv", "goodsqview", F, "", {}, false, {}, 0},
        {"wordset8_tv", "wordset8", F, "", {}, false, {}, 0},
        {"usermark_bv", "usermark", F, "", {"logno"}, false, {}, 0},
        {"chgpoint_sv", "chgpoint", K, "tradeno", {"tradeno"}, false, {}, 0},
        {"vipcnast2_sv", "vipcnast", K, "vipno", {"vipno"}, false, {}, 0},
        {"mttime_v", "mttime", F, "", {"rtno"}, true, {"rtno", "pkno"}, -1},
        {"rsalc_sv", "rsalc", K, "tradeno", {"tradeno"}, false, {}, 2},
        {"mttime_sv", "mttime", K, "rtno", {"rtno"}, false, {}, 0},
        {"rhtime_v", "rhtime", F, "", {"monthno"}, true, {"monthno"}, -1},
        {"rhtime_sv", "rhtime", K, "monthno", {"monthno"}, false, {}, 0},
        {"rhtimei_v",
         "rhtimei",
         P,
         "monthno",
         {"monthno", "line_no"},
         true,
         {"monthno", "pkno"},
         -1},
        {"tcard_sv", "tcard", K, "tradeno", {"tradeno"}, false, {}, -1},
        {"usermark_v", "usermark", F, "", {}, true, {"logno"}, -1},
        {"useritem_v", "useritem", P, "logno", {"logno"}, true, {"logno", "funno"}, -1},
        {"vipcnast_tv", "vipcnast", Z, "", {"vipno"}, false, {}, 0},
        {"instpitem_v",
         "instpitem",
         P,
         "tradeno",
         {"tradeno", "tradedate"},
         true,
         {"tradeno", "tradedate", "pkno"},
         -1},
        {"instpay_v", "instpay", F, "", {"tradeno"}, true, {"tradeno"}, -1},
        {"instpay_sv", "instpay", K, "tradeno", {"tradeno"}, false, {}, 0},
        {"schclass_v", "schclass", F, "", {"tradeno"}, true, {"tradeno"}, -1},
        {"schclass_sv", "schclass", K, "tradeno", {"tradeno"}, false, {}, -1},
        {"schclassi_v",
         "schclassi",
         P,
         "tradeno",
         {"tradeno", "line_no"},
         true,
         {"tradeno", "pkno"},
         -1},
        {"schclassi_tv", "schclassi", Z, "", {}, false, {}, 0},
    };
    // Each row is looked up by name, so a view without a row would go unseen; the equal counts
    // make a new view fail until it is given one.
    ASSERT_EQ(std::size(cases), mp().views.size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        const db::ViewDef* v = findView(mp(), c.view);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->baseTable, c.base);
        EXPECT_EQ(v->filter, c.filter);
        // The filter field has a meaning just for the two filters that compare a field, so it is
        // not checked for the others.
        if (c.filter != F && c.filter != Z) {
            EXPECT_EQ(v->filterField, c.filterField);
        }
        EXPECT_EQ(v->order, c.order);
        EXPECT_EQ(v->sendUpdates, c.send);
        EXPECT_EQ(v->keyFields, c.keys);
        // For -1 the expected number is taken from the definition, 16 for vipcnast_v. Having
        // updatable fields and sending updates are separate settings: svevent_sv, tcard_sv and
        // schclass_sv allow every field and still send nothing.
        const size_t all = findTable(mp(), c.base)->fields.size();
        EXPECT_EQ(v->updatableFields.size(), c.updatable < 0 ? all : size_t(c.updatable));
    }
    // The loop compares the number of updatable fields only, so the one view with a partial list
    // has its two fields checked by name.
    EXPECT_EQ(findView(mp(), "rsalc_sv")->updatableFields,
              (std::vector<std::string>{"chkmk", "chkdate"}));
}

TEST(MpSchema, LineViewsFollowTheirHeaders)
{
    const std::map<std::string, std::string> headers{{"rhtimei_v", "rhtime_v.monthno"},
                                                     {"useritem_v", "usermark_v.logno"},
                                                     {"instpitem_v", "instpay_v.tradeno"},
                                                     {"schclassi_v", "schclass_v.tradeno"}};
    // Gathers each view that filters on its parent, so a new line view has to be added above.
    // Every line view hangs on the edit view of its header, joined by the header's key field.
    std::map<std::string, std::string> found;
    for (const auto& v : mp().views)
        if (v.filter == ViewFilter::EqualsParent)
            found[v.name] = v.parentView + "." + v.parentField;
    EXPECT_EQ(found, headers);
}

TEST(MpSchema, FixedConditions)
{
    // Writes a view's conditions as field, operator and value in one string. The first condition
    // sits in fixed, where an empty field name means there is none, and further ones in moreFixed.
    // A comparison with blank ends at the operator, as in "issueday=". The view name has to exist,
    // since the pointer is not checked.
    auto conditions = [](const char* view) {
        const db::ViewDef* v = findView(mp(), view);
        std::vector<std::string> out;
        if (!v->fixed.field.empty())
            out.push_back(v->fixed.field + v->fixed.op + v->fixed.value);
        for (const auto& c : v->moreFixed)
            out.push_back(c.field + c.op + c.value);
        return out;
    };
    EXPECT_EQ(conditions("svevent_tv"), (std::vector<std::string>{"clsmark<>1"}));
    EXPECT_EQ(conditions("wordset8_tv"), (std::vector<std::string>{"line_no<>0"}));
    // not yet issued (blank date) and not lost
    EXPECT_EQ(conditions("vipcnast2_sv"), (std::vector<std::string>{"issueday=", "losemark<>1"}));
    // The bool adds 0 or 1. The three counted are the views named above, so a condition added to
    // any other view shows up here.
    int withCondition = 0;
    for (const auto& v : mp().views)
        withCondition += !v.fixed.field.empty();
    EXPECT_EQ(withCondition, 3);
}

TEST(MpSchema, ViewKindsBySuffix)
{
    std::map<std::string, int> kinds;
    int sending = 0;
    for (const auto& v : mp().views) {
        // The kind is what follows the last underscore, with the underscore: vipcnast2_sv counts
        // under "_sv". A name ending in "_sv" does not end in "_v", so the check below tells the
        // two kinds apart.
        kinds[v.name.substr(v.name.rfind('_'))]++;
        sending += v.sendUpdates;
        // only edit views write back
        EXPECT_EQ(v.sendUpdates, v.name.ends_with("_v")) << v.name;
    }
    // The four kinds add up to the 27 views, and the 10 that send are the 10 edit views.
    EXPECT_EQ(kinds, (std::map<std::string, int>{{"_sv", 11}, {"_v", 10}, {"_tv", 5}, {"_bv", 1}}));
    EXPECT_EQ(sending, 10);
}

} // namespace

namespace {

TEST(AllDatabases, TotalsOfTheFourCreationPrograms)
{
    const db::DatabaseDef* all[] = {&database::gaDatabase(), &database::stDatabase(),
                                    &database::mpDatabase(), &database::oiDatabase()};
    size_t tables = 0, views = 0, sending = 0;
    std::map<std::string, int> kinds;
    // One set takes the table and view names of all four databases, so a view may not share its
    // name with a table either, even one from another database.
    std::set<std::string> names;
    for (const db::DatabaseDef* d : all) {
        tables += d->tables.size();
        views += d->views.size();
        for (const auto& t : d->tables)
            EXPECT_TRUE(names.insert(t.name).second) << "name used twice: " << t.name;
        for (const auto& v : d->views) {
            EXPECT_TRUE(names.insert(v.name).second) << "name used twice: " << v.name;
            sending += v.sendUpdates;
            kinds[v.name.substr(v.name.rfind('_'))]++;
        }
    }
    // MP accounts for 25 of these tables, 27 of the views and 10 of the sending views. A change to
    // any of the four definitions that alters a count has to be carried over here as well as in
    // that database's own test.
    EXPECT_EQ(tables, 50u);
    EXPECT_EQ(views, 55u);
    EXPECT_EQ(sending, 21u);
    EXPECT_EQ(kinds, (std::map<std::string, int>{
                         {"_sv", 24}, {"_v", 19}, {"_uv", 2}, {"_tv", 8}, {"_bv", 2}}));
}

} // namespace
