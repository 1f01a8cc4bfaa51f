// Staff, suppliers and the address tree. Fields in stored order; tags in creation order.
#include "database/st_builders.h"
#include "database/st_tables.h"

namespace memberpos::database {

using namespace st_builders;

// salesno is the code by which other tables, such as the punch clock rows, name a staff member, so
// its width of 10 has to match theirs. Its tag serves the same field that sales_sv filters and
// sorts by. The rates carry four decimals.
db::TableDef stSalesTable()
{
    return {
        "sales",
        {
            C("salesno", 10),
            C("salesname", 10),
            C("tel", 20),
            C("mobile", 20),
            C("saddr", 60),
            D("startdate"),
            C("emptype", 30),
            M("rem"),
            D("leftdate"),
            C("photopath", 40),
            N("comrate", 10, 4),
            I("stopmark"),
            C("dtgno", 20),
            C("email", 60),
            C("deptno", 10),
            C("salesno2", 10),
            N("srate", 10, 4),
        },
        {
            tag("salesn", {{"salesno"}}),
        },
    };
}

// The tree is held in the rows themselves: fatherno names the serno of the row above, which is why
// both are six characters wide. There is no tag, although addr_sv filters and sorts by serno.
db::TableDef stAddrTable()
{
    return {
        "addr",
        {
            C("serno", 6),
            C("fatherno", 6),
            C("name", 16),
            C("areano", 5),
            C("type", 4),
            C("scoop", 100),
        },
        {},
    };
}

// Suppliers can be reached by two tags, their own number and idno; sup_sv uses supno for both its
// filter and its order. Views return the fields in this stored order, so a field added in the
// middle shifts the columns after it. Field names are used as they stand, also "addresss" with
// three s, since lookups by name depend on the exact spelling.
db::TableDef stSupTable()
{
    return {
        "sup",
        {
            C("supno", 10),       C("supname", 50),
            C("shortname", 10),   C("tel1", 20),
            C("tel2", 20),        C("fax1", 20),
            C("fax2", 20),        C("mobtel", 20),
            C("email", 50),       C("addresss", 50),
            C("addressc", 50),    C("addressr", 50),
            C("attention", 20),   C("attention2", 20),
            C("attention3", 20),  C("attention4", 20),
            C("president", 20),   C("payment", 40),
            C("idno", 10),        N("credit", 10, 0),
            N("debt", 14, 3),     M("rem"),
            N("initdebt", 14, 3), C("areano", 10),
            C("salesno", 10),     N("paytype", 1, 0),
            N("payday", 3, 0),    N("debtday", 2, 0),
            C("sterm", 60),       C("shipment", 60),
            C("lcbank", 200),     C("ttbank", 200),
            C("mainprd", 250),    C("countryno", 10),
            C("for1", 200),       C("esupname", 50),
            C("abbrname", 10),    C("addr1", 60),
            C("addr2", 60),       C("addr3", 60),
            C("addr4", 60),       C("curtype", 3),
            D("datadate"),        C("dts", 12),
            C("rem1", 50),        C("rem2", 50),
            N("prepay", 14, 4),   N("discrate", 10, 4),
            C("udcname1", 20),    C("udcname2", 20),
            C("udcname3", 20),    C("udcname4", 20),
            C("udcname5", 20),    N("taxmark", 1, 0),
            N("pshipday", 4, 0),  C("ctnshort", 10),
            C("ctmno", 10),       I("csmark"),
            C("bkaccno", 30),     C("bkaccname", 60),
            C("bankno", 20),      C("accname", 60),
            C("supkname", 20),    M("tellist"),
        },
        {
            tag("supn", {{"supno"}}),
            tag("supid", {{"idno"}}),
        },
    };
}

} // namespace memberpos::database
