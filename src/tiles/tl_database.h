#pragma once
// The tiles' own database `tl` (data/tl.db embedded, a schema on the shared store):
// `goodsext`, the goods fields the tiles read that the goods master does not keep (a
// goods item without a row reads them as zeros); the host's open sale in `tloutp`,
// `tlopitem` and `tlopitems`, the bill tables' fields plus those the tiles add, with the
// buffered views `tloutp_v`, `tlopitem_v` and `tlopitems_v`; and the rental document
// `rent`/`rentitem` with `rent_v`/`rentitem_v`; the loan numbers of the lending board in
// the one-row counter `tlseqno`. The store's own tables are not changed.
#include "platform/db/connection.h"
#include "platform/db/schema.h"

#include <functional>

namespace memberpos::tiles {

const db::DatabaseDef& tlDatabase();

// Makes the connection know `tl` and creates the tables the store lacks, leaving every
// existing one and its rows as they are.
void ensureTilesDatabase(db::Connection& connection);

// A subsystem's own database on the store: registered with the connection (and held in
// shared use while open, as the four are, so the maintenance runs see that a workstation
// has it) unless the connection knows `knownTable` already; then every table the store
// lacks is made, each in its own transaction, with `made` run inside it after the table.
void ensureOwnDatabase(db::Connection& connection, const db::DatabaseDef& def,
                       const char* knownTable,
                       const std::function<void(const db::TableDef&)>& made = {});

} // namespace memberpos::tiles
