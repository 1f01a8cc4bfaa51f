#pragma once
// Short builders that keep the MP and OI definitions readable as tables.
#include "database/builders.h"
#include "platform/db/schema.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace memberpos::database::schemabuild {

using db::FieldDef;
using db::FieldType;
using db::KeyPart;
using db::TableDef;
using db::TagDef;
using db::ViewDef;
using db::ViewFilter;

using namespace memberpos::database::builders; // C, N, I, D, L, M and tag: every MP and OI tag is
                                               // plain

// Marks a view whose every field is updatable; resolved against the base table by
// resolveAllUpdatable() once the tables are known.
inline const std::vector<std::string> kAllFields{"*"};

using Names = std::vector<std::string>;

// Picker list: rows whose key sorts at or after the start key, never written back.
inline ViewDef pickerView(const char* name, const char* base, const char* keyField, Names order,
                          Names updatable = {})
{
    ViewDef v;
    v.name = name;
    v.baseTable = base;
    v.filter = ViewFilter::AtOrAfterKey;
    v.filterField = keyField;
    v.order = std::move(order);
    v.updatableFields = std::move(updatable);
    return v;
}

// Edit view of every row of its table, written back by its key fields.
inline ViewDef editView(const char* name, const char* base, Names order, Names keys)
{
    ViewDef v;
    v.name = name;
    v.baseTable = base;
    v.order = std::move(order);
    v.sendUpdates = true;
    v.keyFields = std::move(keys);
    v.updatableFields = kAllFields;
    return v;
}

// Line view: the lines whose link field equals that of the header view's current row.
inline ViewDef lineView(const char* name, const char* base, const char* parentView,
                        const char* linkField, Names order, Names keys)
{
    ViewDef v = editView(name, base, std::move(order), std::move(keys));
    v.filter = ViewFilter::EqualsParent;
    v.filterField = linkField;
    v.parentView = parentView;
    v.parentField = linkField;
    return v;
}

// Read-only list (or work list) that is never written back.
inline ViewDef listView(const char* name, const char* base, Names order = {},
                        ViewFilter filter = ViewFilter::None)
{
    ViewDef v;
    v.name = name;
    v.baseTable = base;
    v.filter = filter;
    v.order = std::move(order);
    return v;
}

// Replaces the kAllFields mark of each view by the base table's field names in order.
inline void resolveAllUpdatable(db::DatabaseDef& def)
{
    for (ViewDef& v : def.views) {
        if (v.updatableFields != kAllFields)
            continue;
        v.updatableFields.clear();
        for (const TableDef& t : def.tables)
            if (t.name == v.baseTable)
                for (const FieldDef& f : t.fields)
                    v.updatableFields.push_back(f.name);
    }
}

} // namespace memberpos::database::schemabuild
