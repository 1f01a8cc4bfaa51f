// The sales database as data: the tables, fields, tags and views it must hold.
#include "database/definitions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

using memberpos::database::stDatabase;
using namespace memberpos::db;

namespace {

// Matches the name exactly, case included, and returns the first hit. The pointer refers into
// db.tables, so it stays good while that definition lives unchanged. A missing name gives nullptr,
// which callers assert against before they dereference.
const TableDef* findTable(const DatabaseDef& db, const std::string& name)
{
    for (const auto& t : db.tables)
        if (t.name == name)
            return &t;
    return nullptr;
}

// Same contract as findTable, within one table. The tag and view tests use it to prove that a name
// in a key, an order or a filter is a real field.
const FieldDef* findField(const TableDef& t, const std::string& name)
{
    for (const auto& f : t.fields)
        if (f.name == name)
            return &f;
    return nullptr;
}

// Resolves the parent name held by a line view. It scans the whole list, so a parent may stand
// after its child: phrase_v comes before its parent phmst_v.
const ViewDef* findView(const DatabaseDef& db, const std::string& name)
{
    for (const auto& v : db.views)
        if (v.name == name)
            return &v;
    return nullptr;
}

// "tradeno+STR(pkno,5,0)"
std::string keyText(const TagDef& tag)
{
    std::string s;
    for (const auto& p : tag.key) {
        // The text is still empty at the first part, so the plus sign goes between parts and not
        // in front.
        if (!s.empty())
            s += "+";
        // A strWidth above 0 marks a part that enters the key as fixed-width text: pkno with 5 and
        // 0 becomes STR(pkno,5,0). A width of 0 leaves the bare field name, and strDecimals is
        // then ignored.
        s += p.strWidth > 0 ? "STR(" + p.field + "," + std::to_string(p.strWidth) + "," +
                                  std::to_string(p.strDecimals) + ")"
                            : p.field;
    }
    return s;
}

// Turns a name list into one string so that a view's order and keys compare with a single literal:
// phmstno and pkno give "phmstno,pkno". An empty list gives "", which is how the expected rows
// write "no order" or "no keys".
std::string join(const std::vector<std::string>& v)
{
    std::string s;
    for (const auto& x : v)
        s += (s.empty() ? "" : ",") + x;
    return s;
}

} // namespace

// Compares by index, so a table that moves fails just as a missing one does. A new table needs a
// row here at its creation place, and the totals at the end must change with it.
TEST(StSchema, TablesInCreationOrderWithTheirFieldCounts)
{
    const std::vector<std::pair<std::string, int>> expected{
        {"sales", 17},   {"addr", 6},     {"sup", 64},   {"ctm", 171},    {"seqno", 6},
        {"goods", 178},  {"phmst", 3},    {"phrase", 4}, {"opitem", 105}, {"outp", 184},
        {"posgset", 33}, {"possch", 4},   {"dgoods", 3}, {"chkrecp", 10}, {"tsclasslog", 11},
        {"oseqno", 1},   {"recpseq", 19}, {"rphead", 3}, {"rphitem", 7},  {"opitems", 4},
    };
    const auto& st = stDatabase();
    EXPECT_EQ(st.name, "st");
    // Must stop the test on a mismatch, because the loop below uses one index for both lists and
    // would read past the end of a shorter schema.
    ASSERT_EQ(st.tables.size(), expected.size());
    std::size_t total = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(st.tables[i].name, expected[i].first) << "table #" << i + 1;
        EXPECT_EQ(static_cast<int>(st.tables[i].fields.size()), expected[i].second)
            << st.tables[i].name;
        total += st.tables[i].fields.size();
    }
    // The sum of the twenty counts above. It is taken from the schema, not from the expected list,
    // so changing a table and its row together still fails until this figure is changed too.
    EXPECT_EQ(total, 833u);
    EXPECT_EQ(st.views.size(), 21u);
}

TEST(StSchema, FieldsAreWellFormedAndUseOnlyTheStoredTypes)
{
    for (const auto& t : stDatabase().tables) {
        // Starts anew for each table: a name must be unique within its table but may recur in
        // others, as pkno does in phrase and opitem.
        std::set<std::string> seen;
        for (const auto& f : t.fields) {
            SCOPED_TRACE(t.name + "." + f.name);
            EXPECT_TRUE(seen.insert(f.name).second) << "field twice";
            EXPECT_TRUE(std::all_of(f.name.begin(), f.name.end(), [](char c) {
                return std::islower(c) || std::isdigit(c) || c == '_';
            }));
            // Names such as listpric10 and birthdate1 already use all ten characters.
            EXPECT_LE(f.name.size(), 10u) << "longer than a stored field name may be";
            switch (f.type) {
            case FieldType::Char:
                EXPECT_GT(f.width, 0);
                EXPECT_EQ(f.decimals, 0);
                break;
            case FieldType::Numeric:
                EXPECT_GT(f.width, 0);
                // With decimals, the width must also hold the point and at least one digit before
                // it: 4 decimals need a width of 6 or more, which srate meets with 10. Without
                // decimals any positive width will do, such as the 1 of stopmark.
                EXPECT_TRUE(f.decimals == 0 || f.width >= f.decimals + 2);
                break;
            case FieldType::Integer:
            case FieldType::Date:
            case FieldType::Memo:
                // These types take no declared width, so the definition must leave it at 0.
                EXPECT_EQ(f.width, 0);
                break;
            default:
                ADD_FAILURE() << "the sales tables use only C, N, I, D and M";
            }
        }
    }
}

TEST(StSchema, SpotChecksOfFieldsAtTheirPlaces)
{
    struct Case {
        const char* table;
        int position; // 1-based
        const char* name;
        FieldType type;
        int width;
        int decimals;
    };
    const Case cases[] = {
        {"sales", 1, "salesno", FieldType::Char, 10, 0},
        {"sales", 17, "srate", FieldType::Numeric, 10, 4},
        {"sup", 53, "udcname5", FieldType::Char, 20, 0},
        {"sup", 64, "tellist", FieldType::Memo, 0, 0},
        {"addr", 6, "scoop", FieldType::Char, 100, 0},
        {"ctm", 24, "attention1", FieldType::Char, 30, 0},
        {"ctm", 105, "photo02", FieldType::Char, 50, 0},
        {"ctm", 107, "photo04", FieldType::Char, 50, 0},
        {"ctm", 125, "sysfld01", FieldType::Char, 30, 0},
        {"ctm", 128, "sysfld04", FieldType::Char, 30, 0},
        {"ctm", 136, "pointqty", FieldType::Numeric, 13, 3},
        {"ctm", 157, "birthdate1", FieldType::Date, 0, 0},
        {"ctm", 165, "vipno", FieldType::Char, 40, 0},
        {"ctm", 171, "editdate", FieldType::Date, 0, 0},
        {"seqno", 6, "preoseqno", FieldType::Char, 10, 0},
        {"goods", 67, "stopmark", FieldType::Numeric, 1, 0},
        {"goods", 111, "listpric10", FieldType::Numeric, 14, 4},
        {"goods", 167, "mgrate", FieldType::Numeric, 14, 5},
        {"goods", 178, "effdays", FieldType::Integer, 0, 0},
        {"phmst", 2, "imaxno", FieldType::Integer, 0, 0},
        {"phrase", 4, "pkno", FieldType::Integer, 0, 0},
        {"opitem", 4, "line_no", FieldType::Numeric, 7, 1},
        {"opitem", 13, "pquan2", FieldType::Numeric, 11, 5},
        {"opitem", 40, "pkno", FieldType::Integer, 0, 0},
        {"opitem", 105, "scpkno", FieldType::Integer, 0, 0},
        {"outp", 1, "tradeno", FieldType::Char, 10, 0},
        {"outp", 33, "schno", FieldType::Char, 10, 0},
        {"outp", 62, "imaxno", FieldType::Integer, 0, 0},
        {"outp", 87, "addpoint", FieldType::Numeric, 13, 3},
        {"outp", 166, "payrem6", FieldType::Char, 100, 0},
        {"outp", 184, "ckindno", FieldType::Char, 30, 0},
        {"posgset", 32, "goodno30", FieldType::Char, 20, 0},
        {"posgset", 33, "tindex", FieldType::Char, 4, 0},
        {"possch", 2, "schname", FieldType::Char, 20, 0},
        {"dgoods", 3, "quantity", FieldType::Numeric, 13, 3},
        {"chkrecp", 7, "tax", FieldType::Numeric, 10, 4},
        {"tsclasslog", 8, "ovmhour", FieldType::Numeric, 10, 2},
        {"oseqno", 1, "seqno", FieldType::Char, 10, 0},
        {"recpseq", 17, "rfixmark", FieldType::Integer, 0, 0},
        {"rphitem", 4, "line_no", FieldType::Numeric, 5, 1},
        {"opitems", 3, "comm", FieldType::Numeric, 14, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " #" + std::to_string(c.position));
        const TableDef* t = findTable(stDatabase(), c.table);
        ASSERT_NE(t, nullptr);
        ASSERT_LE(c.position, static_cast<int>(t->fields.size()));
        const FieldDef& f = t->fields[c.position - 1];
        EXPECT_EQ(f.name, c.name);
        EXPECT_EQ(f.type, c.type);
        EXPECT_EQ(f.width, c.width);
        EXPECT_EQ(f.decimals, c.decimals);
    }
}

// Each tag is flattened to one string and the lists are compared whole, which checks names, keys,
// marks, number and order together. Tables listed with no tags must have none. The loop follows
// this list, so a new table has its tags checked once it gets a row.
TEST(StSchema, TagsWithTheirKeysAndMarks)
{
    struct Case {
        const char* table;
        std::vector<std::string>
            tags; // "name=key" in creation order, "!" candidate, "~" not deleted
    };
    const Case cases[] = {
        {"sales", {"salesn=salesno"}},
        {"addr", {}},
        {"sup", {"supn=supno", "supid=idno"}},
        {"ctm", {"ctmm=ctmname", "ctmt=tel1", "ctmad=addressc", "ctmn=ctmno", "ctmid=idno"}},
        {"seqno", {}},
        {"goods", {"goodn=goodno", "goodbc=gbarcode", "goodna=goodname"}},
        {"phmst", {"phmstn=phmstno!~"}},
        {"phrase", {"phrasen=phmstno+STR(pkno,10,0)~"}},
        {"opitem",
         {"opitemn=tradeno+goodno", "opitempk=tradeno+STR(pkno,5,0)!~",
          "opitemng=tradeno+STR(line_no,7,1)", "opitempkg=tradeno+STR(pkno,5,0)+goodno"}},
        {"outp", {"outpd=tradedate", "outpr=recpno", "outpn=tradeno!~"}},
        {"posgset", {"posgsetn=thno"}},
        {"possch", {"posschn=schno"}},
        {"dgoods", {"dgoodsg=stno+goodno", "dgoodsn=goodno"}},
        {"chkrecp", {}},
        {"tsclasslog", {"tsclassd=datadate"}},
        {"oseqno", {}},
        {"recpseq", {"recpseqd=datadate", "recpseqn=tradeno"}},
        {"rphead", {"rpheadn=monthno"}},
        {"rphitem", {"rphitemn=monthno"}},
        {"opitems", {}},
    };
    // Declared outside the loop, so tag names must be unique across all the listed tables and not
    // just within one.
    std::set<std::string> tagNames;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        const TableDef* t = findTable(stDatabase(), c.table);
        ASSERT_NE(t, nullptr);
        std::vector<std::string> got;
        for (const auto& tag : t->tags) {
            // For opitempk the parts join to "opitempk=tradeno+STR(pkno,5,0)!~": name, key text,
            // then the candidate mark before the not-deleted mark. The expected strings must keep
            // that order of marks.
            got.push_back(tag.name + "=" + keyText(tag) + (tag.candidate ? "!" : "") +
                          (tag.notDeleted ? "~" : ""));
            EXPECT_TRUE(tagNames.insert(tag.name).second) << "tag name used twice: " << tag.name;
            for (const auto& part : tag.key) {
                const FieldDef* f = findField(*t, part.field);
                // Has to stop the test, since the type of the field is read next.
                ASSERT_NE(f, nullptr) << tag.name << " names " << part.field;
                // Numbers join a compound key only as fixed-width text.
                if (tag.key.size() > 1 && f->type != FieldType::Char) {
                    // The pkno part of phrasen is an Integer, so it needs its width of 10. Keys
                    // with a single part are exempt whatever their type, because nothing is joined
                    // to them.
                    EXPECT_GT(part.strWidth, 0) << tag.name << "." << part.field;
                }
            }
        }
        EXPECT_EQ(got, c.tags);
    }
}

// Pins down each view by position. Reading a row: opitem_v takes the opitem rows whose tradeno
// equals that of outp_v, orders them by tradeno and line_no, and writes back by the key
// tradeno,pkno.
TEST(StSchema, ViewsInCreationOrderWithFilterOrderAndWriteBack)
{
    struct Case {
        const char* name;
        const char* base;
        ViewFilter filter;
        const char* filterField;
        const char* parent; // "view.field" for line views
        const char* fixed;  // "field op value"
        const char* order;
        bool sends;
        const char* keys;
        bool allMarkedUpdatable; // read-only lists that mark every field updatable
    };
    // Short names keep each expected view readable as a table row.
    const auto A = ViewFilter::AtOrAfterKey;
    const auto P = ViewFilter::EqualsParent;
    const auto N = ViewFilter::None;
    const Case cases[] = {
        {"sales_sv", "sales", A, "salesno", "", "", "salesno", false, "", false},
        {"addr_sv", "addr", A, "serno", "", "", "serno", false, "", false},
        {"sup_sv", "sup", A, "supno", "", "", "supno", false, "", false},
        {"ctm_sv", "ctm", A, "ctmno", "", "", "ctmno", false, "", false},
        {"ctm_uv", "ctm", N, "", "", "", "ctmno", true, "ctmno", false},
        {"goods_sv", "goods", A, "goodno", "", "stopmark <> 1", "goodno", false, "", false},
        {"phrase_sv", "phrase", A, "phmstno", "", "", "phrasename", false, "", false},
        {"goods2_sv", "goods", A, "goodno", "", "gmark = 1", "goodno", false, "", false},
        {"phrase_v", "phrase", P, "phmstno", "phmst_v.phmstno", "", "phrasename", true,
         "phmstno,pkno", false},
        {"phmst_v", "phmst", N, "", "", "", "phmstno", true, "phmstno", false},
        {"posgset_sv", "posgset", A, "thno", "", "", "thno", false, "", false},
        {"possch_bv", "possch", N, "", "", "", "schno", false, "", false},
        {"possch_sv", "possch", A, "schno", "", "", "schname", false, "", true},
        {"chkrecp_tv", "chkrecp", N, "", "", "", "", false, "", true},
        {"tsclasslog_tv", "tsclasslog", N, "", "", "", "", false, "", false},
        {"outp_v", "outp", N, "", "", "", "tradeno", true, "tradeno", false},
        {"opitem_v", "opitem", P, "tradeno", "outp_v.tradeno", "", "tradeno,line_no", true,
         "tradeno,pkno", false},
        {"respcseq_sv", "recpseq", A, "tradeno", "", "", "tradeno", false, "", true},
        {"delivery_tv", "ctm", ViewFilter::NoRows, "", "", "", "", false, "", false},
        {"opitems_v", "opitems", P, "tradeno", "outp_v.tradeno", "", "tradeno,salesno", true,
         "tradeno,salesno", false},
        {"opitems_uv", "opitems", N, "", "", "", "tradeno,salesno", true, "tradeno,salesno", false},
    };
    const auto& views = stDatabase().views;
    // Both lists share one index below, so unequal lengths must end the test here.
    ASSERT_EQ(views.size(), std::size(cases));
    for (std::size_t i = 0; i < views.size(); ++i) {
        const auto& c = cases[i];
        const auto& v = views[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(v.name, c.name);
        EXPECT_EQ(v.baseTable, c.base);
        EXPECT_EQ(v.filter, c.filter);
        EXPECT_EQ(v.filterField, c.filterField);
        // A view without a parent has to yield "" to match its row. Joining two empty names would
        // yield "." instead.
        EXPECT_EQ(v.parentView.empty() ? "" : v.parentView + "." + v.parentField, c.parent);
        // Written with single spaces, as in "stopmark <> 1". The empty case is split off because
        // joining empty parts would leave two spaces.
        EXPECT_EQ(v.fixed.field.empty() ? ""
                                        : v.fixed.field + " " + v.fixed.op + " " + v.fixed.value,
                  c.fixed);
        EXPECT_EQ(join(v.order), c.order);
        EXPECT_EQ(v.sendUpdates, c.sends);
        EXPECT_EQ(join(v.keyFields), c.keys);
        if (c.allMarkedUpdatable) {
            const TableDef* t = findTable(stDatabase(), c.base);
            ASSERT_NE(t, nullptr);
            // Compares the number of names: possch_sv must list 4, the field count of possch. That
            // each name exists in the base table is checked by the next test.
            EXPECT_EQ(v.updatableFields.size(), t->fields.size());
        } else {
            // Empty: every field when the view sends updates, none otherwise.
            EXPECT_TRUE(v.updatableFields.empty());
        }
    }
}

// Checks the views against the tables rather than against an expected list, so it also covers
// views added later without any change here.
TEST(StSchema, EveryNameAViewUsesExistsInItsBaseTable)
{
    const auto& st = stDatabase();
    std::set<std::string> viewNames;
    for (const auto& v : st.views) {
        SCOPED_TRACE(v.name);
        EXPECT_TRUE(viewNames.insert(v.name).second) << "view twice";
        const TableDef* t = findTable(st, v.baseTable);
        ASSERT_NE(t, nullptr);
        // Gathers every field name the view mentions into one list for a single lookup loop. Lists
        // that are empty add nothing.
        std::vector<std::string> names = v.order;
        names.insert(names.end(), v.keyFields.begin(), v.keyFields.end());
        names.insert(names.end(), v.updatableFields.begin(), v.updatableFields.end());
        // An empty name means the view has no such filter, as with phmst_v. Looking it up would
        // report a missing field.
        if (!v.filterField.empty())
            names.push_back(v.filterField);
        if (!v.fixed.field.empty())
            names.push_back(v.fixed.field);
        // A missing name does not stop the loop, so one run reports all of them.
        for (const auto& n : names)
            EXPECT_NE(findField(*t, n), nullptr) << n;
        // The converse of the lookup above: these two filters compare a field with a value, so
        // they cannot do without one.
        if (v.filter == ViewFilter::AtOrAfterKey || v.filter == ViewFilter::EqualsParent) {
            EXPECT_FALSE(v.filterField.empty());
        }
        if (v.filter == ViewFilter::EqualsParent) {
            // The parent field belongs to the parent's base table, not to this view's. For
            // phrase_v the path is phmst_v, then table phmst, then its field phmstno.
            const ViewDef* parent = findView(st, v.parentView);
            ASSERT_NE(parent, nullptr) << v.parentView;
            const TableDef* pt = findTable(st, parent->baseTable);
            ASSERT_NE(pt, nullptr);
            EXPECT_NE(findField(*pt, v.parentField), nullptr) << v.parentField;
        }
        // A view that writes back must be able to find its row again.
        if (v.sendUpdates) {
            EXPECT_FALSE(v.keyFields.empty());
        } else {
            // Keys and write-back go together in both directions: ctm_uv sends updates and has
            // ctmno as its key, while ctm_sv on the same table does not send and must name none.
            EXPECT_TRUE(v.keyFields.empty());
        }
    }
}
