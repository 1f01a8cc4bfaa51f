#pragma once
// Tag keys. A tag's key is one field, or parts joined end to end where a text part is
// padded to its field's width and a number is written by STR(value, width, decimals)
// (right-aligned, blank-filled), so compound keys have a fixed width. The same rules
// are built here once for C++ (seek keys) and once as SQL (index expressions), and both
// engines get SQL functions mp_str / mp_pad that do exactly what strKey / padKey do.
#include "platform/db/connection.h"
#include "platform/db/schema.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace memberpos::db {

// STR(value, width, decimals): rounded half away from zero to `decimals` places, written
// right-aligned in `width` characters with blanks in front; a number that does not fit
// is written as `width` asterisks.
std::string strKey(Decimal value, int width, int decimals);
// Text padded with blanks to `width` Big5 bytes (never cut).
std::string padKey(std::string_view text, int width);

// True when the tag's key is a single plain field (an index on the column itself).
bool isPlainKey(const TagDef& tag);
// The SQL text expression of the tag's key over the table's columns (unqualified).
std::string tagKeySql(const Dialect& dialect, const TableDef& table, const TagDef& tag);
// The key text of a row, given a way to read its fields by name.
std::string tagKeyText(const TableDef& table, const TagDef& tag,
                       const std::function<Value(const std::string& field)>& field);
// The key text from the values of the key's parts, in order (a seek key). Fewer values
// than parts give a key prefix.
std::string tagKeyText(const TableDef& table, const TagDef& tag, const std::vector<Value>& parts);

// The name of the index that stands for a tag: the tag's own name, unless another table
// of the database has a tag of that name or a table carries it, then <table>_<tag>.
std::string indexName(const DatabaseDef& database, const TableDef& table, const TagDef& tag);

const FieldDef* findField(const TableDef& table, std::string_view name);

} // namespace memberpos::db
