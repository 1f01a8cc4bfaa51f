// The numbering counters. Fields in stored order; tags in creation order.
#include "database/st_builders.h"
#include "database/st_tables.h"

namespace memberpos::database {

using namespace st_builders;

db::TableDef stSeqnoTable()
{
    return {
        "seqno",
        fields("ctmseqno C10, supseqno C10, outseqno C10, recpseqno C10, casseqno C10, "
               "preoseqno C10"),
        {},
    };
}

db::TableDef stOseqnoTable()
{
    return {
        "oseqno",
        {
            C("seqno", 10),
        },
        {},
    };
}

} // namespace memberpos::database
