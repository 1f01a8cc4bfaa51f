// Invoice rolls and periods, the invoice check list and the punch clock. Fields in stored order;
// tags in creation order.
#include "database/st_builders.h"
#include "database/st_tables.h"

namespace memberpos::database {

using namespace st_builders;

// Ten plain fields and an empty tag list, so no tag gives these rows an order. The view chkrecp_tv
// reads every field in the order given here, so moving a field also moves its column there.
db::TableDef stChkrecpTable()
{
    return {
        "chkrecp",
        {
            D("tradedate"),
            C("schno", 10),
            C("recpno", 10),
            N("taxamount", 14, 4),
            I("outmark"),
            C("tradeno", 10),
            N("tax", 10, 4),
            N("tamount", 14, 4),
            N("amount", 14, 4),
            C("idno", 10),
        },
        {},
    };
}

// The punch times are ten-character texts, while the two hour totals are numbers with two
// decimals. The one tag is on datadate, so a search by salesno has no tag to use.
db::TableDef stTsclasslogTable()
{
    return {
        "tsclasslog",
        {
            C("salesno", 10),
            D("datadate"),
            C("mtime", 10),
            C("mltime", 10),
            C("ovmtime", 10),
            C("ovmltime", 10),
            N("mhour", 10, 2),
            N("ovmhour", 10, 2),
            D("datadate2"),
            D("datadate3"),
            C("schno", 10),
        },
        {
            tag("tsclassd", {{"datadate"}}),
        },
    };
}

// Holds what InvoiceRoll numbers from: two track letters and eight-digit texts, kept apart, once
// for each invoice kind.
db::TableDef stRecpseqTable()
{
    return {
        "recpseq",
        {
            C("tradeno", 10),  D("datadate"),    C("titleno", 10), C("brecpmoth", 6),
            C("erecpmoth", 6), C("rphead3", 2),  C("rphead2", 2),  C("init3", 8),
            C("init2", 8),     C("final3", 8),   C("final2", 8),   C("nowcount3", 8),
            C("nowcount2", 8), C("monthno", 10), D("rpdate3"),     D("rpdate2"),
            I("rfixmark"),     I("clsmark"),     C("machno", 10),
        },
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

// Track lines belong to their period through monthno. Its tag leaves out line_no, so the tag alone
// does not put a period's lines in number order.
db::TableDef stRphitemTable()
{
    return {
        "rphitem",
        {
            C("monthno", 10),
            D("rpbdate"),
            D("rpedate"),
            N("line_no", 5, 1),
            C("taxtype", 1),
            C("recphead", 2),
            C("rem", 20),
        },
        {
            tag("rphitemn", {{"monthno"}}),
        },
    };
}

} // namespace memberpos::database
