/*
 * Builds the key of a tag in two forms: as text for seeking and as an SQL expression for indexing.
 * Both forms walk the tag's parts in order and share one choice of widths, so seek keys match the
 * index only while the two paths are changed together. Compound keys rest on padding Char, date
 * and number parts to a fixed width, except a text part in last place. Index names are settled
 * here too, by comparing a tag with the rest of its database.
 */
#include "platform/db/keys.h"

#include "platform/db/schema_registry.h"
#include "platform/text/big5.h"

#include <algorithm>

namespace memberpos::db {

std::string strKey(Decimal value, int width, int decimals)
{
    decimals = std::clamp(decimals, 0, Decimal::kScale);
    width = std::max(width, 1);
    const std::int64_t raw = value.round(decimals).raw();
    // The sign is taken after rounding, so -0.4 at 0 decimals is written as 0 and not as -0.
    const bool negative = raw < 0;
    // The lowest 64-bit value has no positive counterpart, so one is added before negating and
    // given back after the cast to unsigned.
    const std::uint64_t magnitude =
        negative ? static_cast<std::uint64_t>(-(raw + 1)) + 1 : static_cast<std::uint64_t>(raw);
    std::string s = negative ? "-" : "";
    s += std::to_string(magnitude / Decimal::kOne);
    if (decimals > 0) {
        std::string frac = std::to_string(magnitude % Decimal::kOne);
        // to_string drops leading zeros; without putting them back, .05 would read as .5.
        frac.insert(0, static_cast<std::size_t>(Decimal::kScale) - frac.size(), '0');
        s += '.';
        s += frac.substr(0, static_cast<std::size_t>(decimals));
    }
    if (s.size() > static_cast<std::size_t>(width))
        return std::string(static_cast<std::size_t>(width), '*');
    s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
    return s;
}

// Widths count Big5 bytes, whatever bytes the string itself uses: two Chinese characters in a C(6)
// field measure 4 and get two blanks. A width of 0 or less adds nothing.
std::string padKey(std::string_view text, int width)
{
    std::string s(text);
    const std::size_t w = text::big5Width(text);
    if (width > 0 && w < static_cast<std::size_t>(width))
        s.append(static_cast<std::size_t>(width) - w, ' ');
    return s;
}

// Ignores letter case. The result points into the table's own field list, so it lasts only while
// that list is unchanged; null means no such field.
const FieldDef* findField(const TableDef& table, std::string_view name)
{
    const std::string n = lowerName(name);
    for (const FieldDef& f : table.fields) {
        if (f.name == n || lowerName(f.name) == n)
            return &f;
    }
    return nullptr;
}

bool isPlainKey(const TagDef& tag)
{
    return tag.key.size() == 1 && tag.key.front().strWidth == 0;
}

namespace {

bool isTextType(FieldType t)
{
    return t == FieldType::Char || t == FieldType::Date || t == FieldType::DateTime ||
           t == FieldType::Memo;
}

// Width of a text field inside a compound key.
int textKeyWidth(const FieldDef& f)
{
    switch (f.type) {
    case FieldType::Date:
        return 10;
    case FieldType::DateTime:
        return 19;
    case FieldType::Char:
        return f.width;
    default:
        return 0;
    }
}

// STR() of a number part written without an explicit width: its field's width.
void numberFormat(const KeyPart& part, const FieldDef& f, int& width, int& decimals)
{
    if (part.strWidth > 0) {
        width = part.strWidth;
        decimals = part.strDecimals;
    } else if (f.type == FieldType::Numeric) {
        width = f.width;
        decimals = f.decimals;
    } else {
        // Eleven characters hold the longest 32-bit value, -2147483648.
        width = 11;
        decimals = 0;
    }
}

const FieldDef& keyField(const TableDef& table, const TagDef& tag, const KeyPart& part)
{
    const FieldDef* f = findField(table, part.field);
    if (!f)
        throw DbError(DbError::Kind::NotFound,
                      "tag " + tag.name + " of table " + table.name + ": no field " + part.field);
    return *f;
}

// Must agree with what tagKeySql writes for the same part. A text keyed as a number counts as zero
// when it cannot be parsed.
std::string partText(const FieldDef& f, const KeyPart& part, const Value& v, bool last)
{
    if (isTextType(f.type) && part.strWidth == 0) {
        std::string s = asText(v);
        return last ? s : padKey(s, textKeyWidth(f));
    }
    int width = 0;
    int decimals = 0;
    numberFormat(part, f, width, decimals);
    if (const auto* s = std::get_if<std::string>(&v))
        return strKey(Decimal::parse(*s).value_or(Decimal{}), width, decimals);
    return strKey(asDecimal(v), width, decimals);
}

} // namespace

// A C(8) part followed by an N(5,0) part gives mp_pad(a, 8) || mp_str(b, 5, 0), with the column
// names quoted.
std::string tagKeySql(const Dialect& dialect, const TableDef& table, const TagDef& tag)
{
    std::string sql;
    for (std::size_t i = 0; i < tag.key.size(); ++i) {
        const KeyPart& part = tag.key[i];
        const FieldDef& f = keyField(table, tag, part);
        const std::string col = dialect.quoteIdent(f.name);
        const bool last = i + 1 == tag.key.size();
        if (!sql.empty())
            sql += " || ";
        if (isTextType(f.type) && part.strWidth == 0) {
            sql += last || textKeyWidth(f) == 0
                       ? col
                       : "mp_pad(" + col + ", " + std::to_string(textKeyWidth(f)) + ")";
        } else {
            int width = 0;
            int decimals = 0;
            numberFormat(part, f, width, decimals);
            sql += "mp_str(" + col + ", " + std::to_string(width) + ", " +
                   std::to_string(decimals) + ")";
        }
    }
    return sql;
}

std::string tagKeyText(const TableDef& table, const TagDef& tag,
                       const std::function<Value(const std::string& field)>& field)
{
    std::string key;
    for (std::size_t i = 0; i < tag.key.size(); ++i) {
        const FieldDef& f = keyField(table, tag, tag.key[i]);
        key += partText(f, tag.key[i], field(f.name), i + 1 == tag.key.size());
    }
    return key;
}

// Padding depends on a part's place in the tag, not among the values given. With parts C(4) and
// C(2), the single value 'A' gives 'A' and three blanks, which begins each full key whose first
// part is A. Surplus values are ignored.
std::string tagKeyText(const TableDef& table, const TagDef& tag, const std::vector<Value>& parts)
{
    std::string key;
    const std::size_t n = std::min(parts.size(), tag.key.size());
    for (std::size_t i = 0; i < n; ++i) {
        const FieldDef& f = keyField(table, tag, tag.key[i]);
        key += partText(f, tag.key[i], parts[i], i + 1 == tag.key.size());
    }
    return key;
}

std::string indexName(const DatabaseDef& database, const TableDef& table, const TagDef& tag)
{
    const std::string tagName = lowerName(tag.name);
    for (const TableDef& other : database.tables) {
        // An index must not share its name with a table, its own included, so this test comes
        // before the skip below.
        if (lowerName(other.name) == tagName)
            return lowerName(table.name) + "_" + tagName;
        if (&other == &table || lowerName(other.name) == lowerName(table.name))
            continue;
        for (const TagDef& t : other.tags) {
            if (lowerName(t.name) == tagName)
                return lowerName(table.name) + "_" + tagName;
        }
    }
    return tagName;
}

} // namespace memberpos::db
