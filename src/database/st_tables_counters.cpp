// The numbering counters. Fields in stored order; tags in creation order.
#include "database/st_builders.h"
#include "database/st_tables.h"

namespace memberpos::database {

using namespace st_builders;

db::TableDef stSeqnoTable()
{
    return {
        "seqno",
        {
            C("ctmseqno", 10),
            C("supseqno", 10),
            C("outseqno", 10),
            C("recpseqno", 10),
            C("casseqno", 10),
            C("preoseqno", 10),
        },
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
