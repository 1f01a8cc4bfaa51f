#pragma once
// Searching text fields of a growing table for a part anywhere in them (a piece of a phone
// number, of a name, of an address) without reading every row: the embedded store keeps a
// trigram index (FTS5) of the table's search fields, written by triggers in the same
// transaction as the row; the shared store keeps a pg_trgm GIN index on each field.
#include "platform/db/connection.h"

#include <string>
#include <string_view>
#include <vector>

namespace memberpos::db {

// A trigram index finds texts of at least this many characters.
inline constexpr int kShortestIndexedSearch = 3;

// How many rows a search too short for the index lists at most.
inline constexpr int kShortSearchLimit = 200;

// How many rows a list found through the index holds at most. It reads the rows holding
// the text in stored order and stops there, so a part that many rows hold costs no more
// than one that few hold; a caller that finds more says so, and the user types more.
inline constexpr int kSearchListLimit = 200;

// A condition for the WHERE of a statement on the table, with its parameters in order.
struct TextCondition {
    std::string sql;
    std::vector<Value> params;
    // False for a text shorter than kShortestIndexedSearch: the condition reads every row,
    // so the caller bounds the statement with a LIMIT and tells the user.
    bool indexed = true;
};

// Rows of `table` where `text` occurs within any of `fields`, letters as typed (case
// counts). `alias` is the name the statement gives the table (empty: its own name). The
// fields must be among the table's declared search fields (DbError(NotFound) otherwise).
TextCondition containsText(Connection& connection, std::string_view table,
                           const std::vector<std::string>& fields, const std::string& text,
                           std::string_view alias = {});

// The same search as the start of a statement that reads the rows holding the text in
// stored order only as far as its LIMIT asks: `fromWhere` ("FROM ... WHERE ...") gives the
// table under `alias` (its own name when empty) and may be followed by more conditions
// (" AND ..."), then by `order`. Parameters as in containsText.
struct TextScan {
    std::string fromWhere;
    std::string order;
    std::vector<Value> params;
    bool indexed = true;
};
TextScan scanContaining(Connection& connection, std::string_view table,
                        const std::vector<std::string>& fields, const std::string& text,
                        std::string_view alias = {});

// Rows of `table` whose `field` matches a LIKE pattern (% any text, _ any one character,
// as the engine's LIKE has them). A pattern without a run of kShortestIndexedSearch
// characters between its wildcards reads every row (`indexed` false).
TextCondition matchesPattern(Connection& connection, std::string_view table,
                             const std::string& field, const std::string& pattern,
                             std::string_view alias = {});

// Rows whose `column` (as the statement names it) begins with `typed`, its trailing blanks
// left out: A12 finds A12 and A123. Codes of letters and digits also get the range of
// their index (from the text up to the text with its last character raised), so a table's
// index on the column finds them; a text ending in any other character is compared on
// every row the other conditions leave. `typed` must not be blank.
TextCondition beginsWith(const std::string& column, const std::string& typed);

// The number of characters of a UTF-8 text.
int characterCount(const std::string& text);

// Makes the search indexes of the database's growing tables that the store lacks (a store
// of an older structure, a table made again by the structure update) and fills them from
// the rows. `rebuild` refills the embedded store's indexes that exist too (after a pack,
// which may renumber rows). The shared store needs the pg_trgm extension: where it cannot
// be had, the searches still work, by reading the rows.
void ensureSearchIndexes(Connection& connection, const DatabaseDef& database, bool rebuild = false);

} // namespace memberpos::db
