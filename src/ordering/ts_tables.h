#pragma once
// The restaurant ordering database `ts` (data/ts.db embedded, a schema of its own on the
// shared store): the menu structure, the simplified edition's directories and tastes, the
// promotions, the holidays, both table-map layouts and the tables' open orders with their
// buffered views. The server twins of these tables are defined from the same definitions
// (ts_twins.h).
#include "platform/db/connection.h"
#include "platform/db/schema.h"

#include <string_view>

namespace memberpos::ordering {

inline constexpr char kTsDatabase[] = "ts";
// The one-row counter of the order numbers; created with its row.
inline constexpr char kOrderCounter[] = "tsseqno";

// Widths of the codes every table compares after filling them with blanks.
inline constexpr int kMenuCodeWidth = 10;
inline constexpr int kGroupCodeWidth = 20;
inline constexpr int kGoodsCodeWidth = 20;

const db::DatabaseDef& tsDatabase();
// The definition of a table of `ts`; nullptr when `ts` has none of that name.
const db::TableDef* tsTable(std::string_view name);
// The definition of a field of `table` (nullptr for no table or no such field).
const db::FieldDef* fieldOf(const db::TableDef* table, std::string_view name);

// Makes the connection know `ts` and creates the tables and views the store lacks,
// leaving every existing one as it is. Call it outside a transaction (the embedded store
// attaches the file here).
void ensureTsDatabase(db::Connection& connection);

} // namespace memberpos::ordering
