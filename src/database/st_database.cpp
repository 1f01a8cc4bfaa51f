// The sales database: 20 tables and 21 views, in the order the creation program makes them.
#include "database/definitions.h"
#include "database/st_tables.h"

namespace memberpos::database {

namespace {

db::DatabaseDef makeSt()
{
    db::DatabaseDef def;
    def.name = "st";
    def.tables = {
        stSalesTable(),   stAddrTable(),    stSupTable(),    stCtmTable(),     stSeqnoTable(),
        stGoodsTable(),   stPhmstTable(),   stPhraseTable(), stOpitemTable(),  stOutpTable(),
        stPosgsetTable(), stPosschTable(),  stDgoodsTable(), stChkrecpTable(), stTsclasslogTable(),
        stOseqnoTable(),  stRecpseqTable(), stRpheadTable(), stRphitemTable(), stOpitemsTable(),
    };
    def.views = stViews(def.tables);
    return def;
}

} // namespace

const db::DatabaseDef& stDatabase()
{
    static const db::DatabaseDef def = makeSt();
    return def;
}

} // namespace memberpos::database
