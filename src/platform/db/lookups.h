#pragma once
// Look-ups in local tables: one field of the first row whose key fields equal the keys,
// or the field type's empty value when no row does, so callers can use the result
// without testing it. Keys are bound as parameters; texts compare exactly, trailing
// blanks aside ("G1" finds "G1" and "G1  ", never "G100"). Table, key and return fields
// are names checked against the schema (or the layout of a scratch table).
//
// The alias is a table of the store, a scratch table, or a view without a parameter (its
// base table within its fixed condition, in its order). Given the form's TableSet, an alias
// open there is searched in place and left on the found row, or past its last row when
// nothing matched; the selected alias is the one selected before the call.
//
// The plain forms throw DbError for a caller's error (unknown alias or field) and a store
// failure; a missing row is no failure. The *Result forms never throw and tell the three
// apart.
#include "platform/db/connection.h"
#include "platform/db/tablehelpers.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace memberpos::db {

enum class LookupStatus { Found, NotFound, Failed };

struct LookupResult {
    LookupStatus status = LookupStatus::NotFound;
    Value value;       // the field, or the typed empty value
    std::string error; // why it failed
    bool found() const { return status == LookupStatus::Found; }
};

using LookupKeys = std::vector<std::pair<std::string, Value>>; // key field -> key

// The general look-up behind the procedures below. set may be nullptr.
LookupResult lookupFieldResult(Connection& connection, TableSet* set, std::string_view alias,
                               const LookupKeys& keys, std::string_view returnField);

Value getfldname(Connection& connection, const Value& key, std::string_view alias,
                 std::string_view keyField, std::string_view returnField);
Value get2fldname(Connection& connection, const Value& key1, const Value& key2,
                  std::string_view alias, std::string_view keyField1, std::string_view keyField2,
                  std::string_view returnField);
Value get3fldname(Connection& connection, const Value& key1, const Value& key2, const Value& key3,
                  std::string_view alias, std::string_view keyField1, std::string_view keyField2,
                  std::string_view keyField3, std::string_view returnField);

Value getfldname(TableSet& set, const Value& key, std::string_view alias, std::string_view keyField,
                 std::string_view returnField);
Value get2fldname(TableSet& set, const Value& key1, const Value& key2, std::string_view alias,
                  std::string_view keyField1, std::string_view keyField2,
                  std::string_view returnField);
Value get3fldname(TableSet& set, const Value& key1, const Value& key2, const Value& key3,
                  std::string_view alias, std::string_view keyField1, std::string_view keyField2,
                  std::string_view keyField3, std::string_view returnField);
// As getfldname; afterwards selects selectAfter when it is given and open, else the alias
// selected before the call.
Value getname(TableSet& set, const Value& key, std::string_view alias, std::string_view keyField,
              std::string_view returnField, std::string_view selectAfter = {});

LookupResult getfldnameResult(Connection& connection, const Value& key, std::string_view alias,
                              std::string_view keyField, std::string_view returnField);

// Several rows: the return fields (names joined with "+", fetched and joined; with more
// than one, each text part takes its full width) of the rows whose key field equals the
// key, in record order, at most count of them. Return type "D": each row's date in the
// date layout of helperOptions().dateType; "N": the number of rows taken (an integer);
// any other: the joined values. Except for "N", a comma follows every value when count is
// greater than 1. A key that is blank once trimmed gives the empty text at once.
Value getbfldname(Connection& connection, const Value& key, std::string_view table,
                  std::string_view keyField, std::string_view returnFields,
                  std::string_view returnType, int count);

} // namespace memberpos::db
