#pragma once
// The one place that turns a value into what a field stores. Every writer (the row
// writer of the views, the table helpers, imports) goes through these rules, so a value
// is stored the same way whoever writes it:
//   C(n)  trailing blanks removed; at most n Big5 bytes (a Chinese character counts two)
//   N(w,d) rounded to d decimals half away from zero; must fit w characters
//   I     32-bit range
//   D     'YYYY-MM-DD' or '' (the blank date)
//   T     'YYYY-MM-DD HH:MM:SS' or ''
//   M     any text
//   L     0 or 1
// A null becomes the type's empty value. A value that does not fit is refused with a
// DbError that names the table and the field.
#include "platform/db/connection.h"

#include <string>
#include <string_view>

namespace memberpos::db {

// What to do with a text wider than its C(n) field.
enum class Fit {
    Refuse, // DbError(Width)
    Cut,    // keep the widest prefix that fits, never splitting a character
};

// The value as `field` of `table` stores it. Throws DbError: Width (text too wide),
// Range (number outside N(w,d) or I), Other (a value of the wrong kind, a bad date).
Value toStored(std::string_view table, const FieldDef& field, const Value& value,
               Fit fit = Fit::Refuse);

// A value read back from an engine, as the field holds it: a number rounded to the
// field's decimals, a missing value as the empty value. Never throws.
Value fromEngine(const FieldDef& field, Value value);

// Whether two stored values of a field are the same; text ignores trailing blanks.
bool sameValue(FieldType type, const Value& a, const Value& b);

// The largest magnitude N(width, decimals) can hold, for a positive or a negative value
// (a minus sign takes one character). Zero when no value of that sign other than zero fits.
Decimal numericLimit(int width, int decimals, bool negative);

} // namespace memberpos::db
