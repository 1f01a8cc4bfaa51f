// Invoice rolls and periods, the invoice check list and the punch clock. Fields in stored order;
// tags in creation order.
#include "database/st_builders.h"
#include "database/st_tables.h"

namespace memberpos::database {

using namespace st_builders;

db::TableDef stChkrecpTable()
{
    return {
        "chkrecp",
        fields("tradedate D, schno C10, recpno C10, taxamount N14.4, outmark I, tradeno C10, "
               "tax N10.4, tamount N14.4, amount N14.4, idno C10"),
        {},
    };
}

db::TableDef stTsclasslogTable()
{
    return {
        "tsclasslog",
        fields("salesno C10, datadate D, mtime C10, mltime C10, ovmtime C10, ovmltime C10, "
               "mhour N10.2, ovmhour N10.2, datadate2 D, datadate3 D, schno C10"),
        {
            tag("tsclassd", {{"datadate"}}),
        },
    };
}

db::TableDef stRecpseqTable()
{
    return {
        "recpseq",
        fields("tradeno C10, datadate D, titleno C10, brecpmoth C6, erecpmoth C6, rphead3 C2, "
               "rphead2 C2, init3 C8, init2 C8, final3 C8, final2 C8, nowcount3 C8, nowcount2 C8, "
               "monthno C10, rpdate3 D, rpdate2 D, rfixmark I, clsmark I, machno C10"),
        {
            tag("recpseqd", {{"datadate"}}),
            tag("recpseqn", {{"tradeno"}}),
        },
    };
}

// One row for each two-month period, with monthno holding the last month: March and April 2024 are
// stored under "11304".
db::TableDef stRpheadTable()
{
    return {
        "rphead",
        {
            C("monthno", 10),
            D("rpbdate"),
            D("rpedate"),
        },
        {
            tag("rpheadn", {{"monthno"}}),
        },
    };
}

db::TableDef stRphitemTable()
{
    return {
        "rphitem",
        fields("monthno C10, rpbdate D, rpedate D, line_no N5.1, taxtype C1, recphead C2, rem C20"),
        {
            tag("rphitemn", {{"monthno"}}),
        },
    };
}

} // namespace memberpos::database
