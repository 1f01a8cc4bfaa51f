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
        fields("titleno C10, datadate D, titlename C60, titlepath C20, prntype N2.0, addresss C60, "
               "tel1 C20, fax1 C20, indo C8, president C20, taxno C10, idno C14, areano C10, "
               "clsdate D, clsdate1 D, busitypeno C1, tpayno C1, chkrpno N2.0, recpform N2.0, "
               "ap401no C8, pettycash N10.0"),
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
