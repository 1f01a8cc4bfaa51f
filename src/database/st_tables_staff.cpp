// Staff, suppliers and the address tree. Fields in stored order; tags in creation order.
#include "database/st_builders.h"
#include "database/st_tables.h"

namespace memberpos::database {

using namespace st_builders;

db::TableDef stSalesTable()
{
    return {
        "sales",
        fields("salesno C10, salesname C10, tel C20, mobile C20, saddr C60, startdate D, "
               "emptype C30, rem M, leftdate D, photopath C40, comrate N10.4, stopmark I, "
               "dtgno C20, email C60, deptno C10, salesno2 C10, srate N10.4"),
        {
            tag("salesn", {{"salesno"}}),
        },
    };
}

db::TableDef stAddrTable()
{
    return {
        "addr",
        fields("serno C6, fatherno C6, name C16, areano C5, type C4, scoop C100"),
        {},
    };
}

db::TableDef stSupTable()
{
    return {
        "sup",
        fields(
            "supno C10, supname C50, shortname C10, tel1 C20, tel2 C20, fax1 C20, fax2 C20, "
            "mobtel C20, email C50, addresss C50, addressc C50, addressr C50, attention C20, "
            "attention2 C20, attention3 C20, attention4 C20, president C20, payment C40, "
            "idno C10, credit N10.0, debt N14.3, rem M, initdebt N14.3, areano C10, salesno C10, "
            "paytype N1.0, payday N3.0, debtday N2.0, sterm C60, shipment C60, lcbank C200, "
            "ttbank C200, mainprd C250, countryno C10, for1 C200, esupname C50, abbrname C10, "
            "addr1 C60, addr2 C60, addr3 C60, addr4 C60, curtype C3, datadate D, dts C12, "
            "rem1 C50, rem2 C50, prepay N14.4, discrate N10.4, udcname1 C20, udcname2 C20, "
            "udcname3 C20, udcname4 C20, udcname5 C20, taxmark N1.0, pshipday N4.0, "
            "ctnshort C10, ctmno C10, csmark I, bkaccno C30, bkaccname C60, bankno C20, "
            "accname C60, supkname C20, tellist M"),
        {
            tag("supn", {{"supno"}}),
            tag("supid", {{"idno"}}),
        },
    };
}

} // namespace memberpos::database
