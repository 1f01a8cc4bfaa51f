/*
 * Walks a database definition held as plain data and reports what does not fit together, without
 * opening a store. Tables are checked first, then the views against the tables they name, with
 * lookups by exact name that give null when nothing matches. Most checks use EXPECT and go on, but
 * a name that later checks would dereference is an ASSERT, which leaves expectConsistent at once.
 * The lists of names at the end let a test compare the definition order.
 */
#pragma once
// Consistency checks that every database definition must pass: views over a table of
// their own database, every named field present, line views tied to a header view.
#include "platform/db/schema.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace memberpos::test {

// The pointer leads into the definition itself, so it holds only as long as d lives and its tables
// are not changed. The first match wins; duplicates are reported by expectConsistent.
inline const db::TableDef* findTable(const db::DatabaseDef& d, const std::string& name)
{
    for (const auto& t : d.tables)
        if (t.name == name)
            return &t;
    return nullptr;
}

inline const db::ViewDef* findView(const db::DatabaseDef& d, const std::string& name)
{
    for (const auto& v : d.views)
        if (v.name == name)
            return &v;
    return nullptr;
}

inline const db::FieldDef* findField(const db::TableDef& t, const std::string& name)
{
    for (const auto& f : t.fields)
        if (f.name == name)
            return &f;
    return nullptr;
}

// A failed ASSERT in here ends only this function, leaving the remaining tables and views
// unchecked, while the calling test goes on. The traces put the table or view at fault into each
// message.
inline void expectConsistent(const db::DatabaseDef& d)
{
    // One set for tables and views together, so a view may not take the name of a table either.
    std::set<std::string> names;
    for (const auto& t : d.tables) {
        SCOPED_TRACE("table " + t.name);
        EXPECT_TRUE(names.insert(t.name).second) << "duplicate table";
        std::set<std::string> fieldNames;
        for (const auto& f : t.fields) {
            EXPECT_TRUE(fieldNames.insert(f.name).second) << "duplicate field " << f.name;
            // Names must be lower case, because findField compares them exactly.
            EXPECT_TRUE(std::none_of(f.name.begin(), f.name.end(), ::isupper)) << f.name;
            switch (f.type) {
            case db::FieldType::Char:
                EXPECT_GT(f.width, 0) << f.name;
                break;
            case db::FieldType::Numeric:
                // At least one digit must remain before the decimals: width 14 with 4 decimals
                // passes, width 4 with 4 does not.
                EXPECT_GT(f.width, f.decimals) << f.name;
                break;
            default:
                // Types with a size of their own, such as dates, must leave the width at 0.
                EXPECT_EQ(f.width, 0) << f.name;
            }
        }
        std::set<std::string> tagNames;
        for (const auto& tag : t.tags) {
            EXPECT_TRUE(tagNames.insert(tag.name).second) << "duplicate tag " << tag.name;
            EXPECT_FALSE(tag.key.empty()) << tag.name;
            for (const auto& part : tag.key) {
                const db::FieldDef* f = findField(t, part.field);
                // Must stop here, as f is dereferenced just below.
                ASSERT_NE(f, nullptr) << "tag " << tag.name << " names " << part.field;
                // a number joins a compound key only written at a fixed width
                if (tag.key.size() > 1 && f->type != db::FieldType::Char) {
                    EXPECT_GT(part.strWidth, 0) << tag.name << " " << part.field;
                }
            }
        }
    }
    for (const auto& v : d.views) {
        SCOPED_TRACE("view " + v.name);
        EXPECT_TRUE(names.insert(v.name).second) << "duplicate name";
        const db::TableDef* base = findTable(d, v.baseTable);
        ASSERT_NE(base, nullptr) << "base table " << v.baseTable << " is not in " << d.name;
        // Looks only in the view's own base table, and uses EXPECT so that every missing field of
        // a view is listed in one run. The role says which list the name came from.
        auto expectField = [&](const std::string& f, const char* role) {
            EXPECT_NE(findField(*base, f), nullptr) << role << " " << f;
        };
        for (const auto& f : v.order)
            expectField(f, "order");
        for (const auto& f : v.keyFields)
            expectField(f, "key");
        for (const auto& f : v.updatableFields)
            expectField(f, "updatable");
        // An empty field name means that the view has no fixed condition, so there is nothing to
        // look up.
        if (!v.fixed.field.empty())
            expectField(v.fixed.field, "condition");
        for (const auto& c : v.moreFixed)
            expectField(c.field, "condition");
        switch (v.filter) {
        case db::ViewFilter::AtOrAfterKey:
        case db::ViewFilter::EqualsParam:
            expectField(v.filterField, "filter");
            break;
        // Two tables are involved: filterField belongs to the lines' table and parentField to the
        // header's. The header view must be in the same database and must itself send updates.
        case db::ViewFilter::EqualsParent: {
            expectField(v.filterField, "filter");
            const db::ViewDef* parent = findView(d, v.parentView);
            ASSERT_NE(parent, nullptr) << "header view " << v.parentView;
            const db::TableDef* parentBase = findTable(d, parent->baseTable);
            ASSERT_NE(parentBase, nullptr);
            EXPECT_NE(findField(*parentBase, v.parentField), nullptr) << v.parentField;
            EXPECT_TRUE(parent->sendUpdates);
            break;
        }
        default:
            break;
        }
        if (v.sendUpdates) {
            EXPECT_FALSE(v.keyFields.empty());
            // a view that writes back writes every field
            ASSERT_EQ(v.updatableFields.size(), base->fields.size());
            for (size_t i = 0; i < base->fields.size(); ++i)
                EXPECT_EQ(v.updatableFields[i], base->fields[i].name);
        } else {
            // Key fields would have no use in a view that does not write, so naming them counts as
            // a mistake in the definition.
            EXPECT_TRUE(v.keyFields.empty());
        }
    }
}

// Copies the names in definition order, so comparing with an expected list also checks the order
// of creation.
inline std::vector<std::string> tableNames(const db::DatabaseDef& d)
{
    std::vector<std::string> out;
    for (const auto& t : d.tables)
        out.push_back(t.name);
    return out;
}

inline std::vector<std::string> viewNames(const db::DatabaseDef& d)
{
    std::vector<std::string> out;
    for (const auto& v : d.views)
        out.push_back(v.name);
    return out;
}

} // namespace memberpos::test
