#pragma once
// Short builders that keep the databases' definitions readable as tables.
#include "platform/db/schema.h"
#include "platform/text/blanks.h"

#include <charconv>
#include <stdexcept>
#include <string>
#include <string_view>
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

namespace fieldspec {

inline std::string_view trimmed(std::string_view s)
{
    return text::trimBlanks(s, " \n");
}

inline int number(std::string_view digits, std::string_view entry)
{
    int n = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (ec != std::errc() || end != digits.data() + digits.size() || n <= 0)
        throw std::logic_error("field definition \"" + std::string(entry) + "\": bad width");
    return n;
}

inline FieldDef field(std::string_view entry)
{
    const auto blank = entry.find(' ');
    if (blank == std::string_view::npos)
        throw std::logic_error("field definition \"" + std::string(entry) + "\": no type");
    const std::string name(entry.substr(0, blank));
    const std::string_view type = trimmed(entry.substr(blank + 1));
    if (type.empty())
        throw std::logic_error("field definition \"" + std::string(entry) + "\": no type");
    const std::string_view size = type.substr(1);
    switch (type.front()) {
    case 'C':
        return C(name.c_str(), number(size, entry));
    case 'N': {
        const auto point = size.find('.');
        if (point == std::string_view::npos)
            throw std::logic_error("field definition \"" + std::string(entry) + "\": no decimals");
        const std::string_view decimals = size.substr(point + 1);
        return N(name.c_str(), number(size.substr(0, point), entry),
                 decimals == "0" ? 0 : number(decimals, entry));
    }
    default:
        break;
    }
    if (size.empty()) {
        switch (type.front()) {
        case 'I':
            return I(name.c_str());
        case 'D':
            return D(name.c_str());
        case 'L':
            return L(name.c_str());
        case 'M':
            return M(name.c_str());
        default:
            break;
        }
    }
    throw std::logic_error("field definition \"" + std::string(entry) + "\": unknown type");
}

} // namespace fieldspec

// A table's fields written as one text, in stored order: "name type" pairs between commas,
// the type as the builders above name it: C10 (text of 10 bytes), N14.4 (a number of 14
// characters with 4 decimals), I, D, L, M. A long definition reads as a table of columns;
// a malformed entry is a programming error and throws std::logic_error naming it.
inline std::vector<FieldDef> fields(std::string_view spec)
{
    std::vector<FieldDef> out;
    while (!spec.empty()) {
        const auto comma = spec.find(',');
        const std::string_view entry = fieldspec::trimmed(spec.substr(0, comma));
        if (!entry.empty())
            out.push_back(fieldspec::field(entry));
        if (comma == std::string_view::npos)
            break;
        spec.remove_prefix(comma + 1);
    }
    return out;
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
