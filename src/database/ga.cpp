// The store-table database: the one table `company`, the record of the store, and no view.
#include "database/definitions.h"
#include "database/st_builders.h"

namespace memberpos::database {

namespace {

using namespace st_builders;

db::TableDef gaCompanyTable()
{
    return {
        "company",
        {
            C("titleno", 10),      D("datadate"),      C("titlename", 60),  C("titlepath", 20),
            N("prntype", 2, 0),    C("addresss", 60),  C("tel1", 20),       C("fax1", 20),
            C("indo", 8),          C("president", 20), C("taxno", 10),      C("idno", 14),
            C("areano", 10),       D("clsdate"),       D("clsdate1"),       C("busitypeno", 1),
            C("tpayno", 1),        N("chkrpno", 2, 0), N("recpform", 2, 0), C("ap401no", 8),
            N("pettycash", 10, 0),
        },
        {
            // Two tags with the same key: readers name either.
            tag("titlen", {{"titleno"}}),
            tag("companyn", {{"titleno"}}),
        },
    };
}

} // namespace

const db::DatabaseDef& gaDatabase()
{
    static const db::DatabaseDef def{"ga", {gaCompanyTable()}, {}};
    return def;
}

} // namespace memberpos::database
