#pragma once
// The tables of the sales database, one definition function each.
#include "platform/db/schema.h"

#include <vector>

namespace memberpos::database {

db::TableDef stSalesTable();
db::TableDef stAddrTable();
db::TableDef stSupTable();
db::TableDef stCtmTable();
db::TableDef stSeqnoTable();
db::TableDef stGoodsTable();
db::TableDef stPhmstTable();
db::TableDef stPhraseTable();
db::TableDef stOpitemTable();
db::TableDef stOutpTable();
db::TableDef stPosgsetTable();
db::TableDef stPosschTable();
db::TableDef stDgoodsTable();
db::TableDef stChkrecpTable();
db::TableDef stTsclasslogTable();
db::TableDef stOseqnoTable();
db::TableDef stRecpseqTable();
db::TableDef stRpheadTable();
db::TableDef stRphitemTable();
db::TableDef stOpitemsTable();

// Every view of the sales database, in creation order, over the given tables.
std::vector<db::ViewDef> stViews(const std::vector<db::TableDef>& tables);

} // namespace memberpos::database
