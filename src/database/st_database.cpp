// The sales database: 20 tables and 21 views, in the order the creation program makes them.
#include "database/definitions.h"
#include "database/st_tables.h"

namespace memberpos::database {

namespace {

// Assembles the sales store's description in three steps: the tables, the views derived from them,
// and the extra search keys for tables that keep growing. Each key names its fields in order, so
// member followed by date serves one member's bills in date order, while a search by date alone
// needs a key of its own, as opitem has. stDatabase() runs this once and shares the result.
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
    // Has to follow the table list, which it receives as input; called earlier it would be given
    // an empty one. Nothing later in this function touches the views, so a change to a table must
    // be made before this call to be seen by them.
    def.views = stViews(def.tables);
    // What the code's own statements filter and join these tables on, beyond their tags
    // and views.
    def.growing = {
        {"outp",
         {{{"ctmno", "tradedate"}, "a member's bills in date order (the member and card forms)"},
          {{"vipno"}, "a card's bills (points recompute of chosen cards, card history)"},
          {{"mtradeno"}, "the returns of a bill (return and void paths)"},
          {{"editdate"}, "the upload of bills changed within a date range"}},
         {}},
        {"opitem",
         {{{"ctmno", "tradedate"},
           "a member's lines by date: the day panel's history, the points desk's used points"},
          {{"tradedate"},
           "lines by bill date: the course attendance, course-kind and card points reports"}},
         {}},
        {"opitems", {{{"tradeno"}, "a bill's staff shares (the upload)"}}, {}},
        {"ctm",
         {{{"mobtel"}, "identify a member by phone at the counter"},
          {{"ctmidno"}, "identify a member by identity number at the counter"},
          {{"birthdate"}, "the member search by birth date"},
          {{"vipno"}, "the member holding a card (the card form's delete)"},
          {{"ctmkname"}, "the member form's list of member kinds in use"},
          {{"eundem"}, "the member form's list of educations in use"}},
         {"tel1", "fax1", "mobtel", "ctmname", "addressc"}},
        {"dgoods", {}, {}},
    };
    return def;
}

} // namespace

const db::DatabaseDef& stDatabase()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // returned reference.
    static const db::DatabaseDef def = makeSt();
    return def;
}

} // namespace memberpos::database
