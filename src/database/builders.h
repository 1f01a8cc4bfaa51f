#pragma once
// Short builders that keep the databases' definitions readable as tables.
#include "platform/db/schema.h"

#include <string>
#include <utility>
#include <vector>

namespace memberpos::database::builders {

using db::FieldDef;
using db::FieldType;
using db::KeyPart;
using db::TagDef;

inline FieldDef C(const char* name, int width)
{
    return {name, FieldType::Char, width, 0};
}
inline FieldDef N(const char* name, int width, int decimals)
{
    return {name, FieldType::Numeric, width, decimals};
}
inline FieldDef I(const char* name)
{
    return {name, FieldType::Integer, 0, 0};
}
inline FieldDef D(const char* name)
{
    return {name, FieldType::Date, 0, 0};
}
inline FieldDef L(const char* name)
{
    return {name, FieldType::Logical, 0, 0};
}
inline FieldDef M(const char* name)
{
    return {name, FieldType::Memo, 0, 0};
}

// A regular tag over all rows.
inline TagDef tag(const char* name, std::vector<KeyPart> key)
{
    return {name, std::move(key), false, false};
}
// A regular tag over the rows not deleted (rows are removed at once, so it orders all rows).
inline TagDef notDeletedTag(const char* name, std::vector<KeyPart> key)
{
    return {name, std::move(key), false, true};
}
// Unique among the rows not deleted: the store refuses a second row with the same key.
inline TagDef candidateTag(const char* name, std::vector<KeyPart> key)
{
    return {name, std::move(key), true, true};
}

} // namespace memberpos::database::builders
