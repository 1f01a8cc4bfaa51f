// Goods and the stock per warehouse. Fields in stored order; tags in creation order.
#include "database/st_builders.h"
#include "database/st_tables.h"

namespace memberpos::database {

using namespace st_builders;

db::TableDef stGoodsTable()
{
    return {
        "goods",
        fields(
            "goodno C20, goodname C98, spec C98, quantity N13.3, safeqty N13.3, stocks C15, "
            "listprice N14.4, cur_c C3, cost N14.4, cur_s C3, unit C4, unitf C4, supno C10, "
            "kindno C25, initqty N13.3, pquan N10.4, pquan1 N10.4, punit1 C4, pquan2 N10.4, "
            "punit2 C4, desc1 M, desc2 M, lastout D, lastin D, rem M, nw N8.3, gw N8.3, "
            "gwunit C4, gweight N8.3, meas N8.3, photopath C50, discrate N10.4, "
            "listprice1 N14.4, listprice2 N14.4, listprice3 N14.4, listprice4 N14.4, "
            "listprice5 N14.4, sgoodno C30, gbarcode C25, poday N10.0, poqty N13.3, "
            "lowqty N13.3, upqty N13.3, lastpri N14.4, lastcost N14.4, artcost N14.4, "
            "mancost N14.4, manucost N14.4, oemcost N14.4, levelman N14.4, levelmau N14.4, "
            "leveloem N14.4, model C40, size1 C40, mark1 C40, cur_li C3, cur_lc C3, "
            "totcost N14.4, totlevel N14.4, grate N10.4, packing C40, dts C12, datadate D, "
            "measunit N10.4, scost N14.4, pkqty N13.4, stopmark N1.0, desc11 M, desc12 M, "
            "packing2 C40, pdcost N14.3, pdcost1 N14.3, udcname1 C20, udcname2 C20, "
            "udcname3 C20, udcname4 C20, udcname5 C20, udcname6 C20, udcname7 C20, udcname8 C20, "
            "udcname9 C20, udcname10 C20, udcname11 C20, udcname12 C20, udcname13 C20, "
            "udcname14 C20, udcname15 C20, unitgw N14.4, ugwexpress C50, limitprice N14.4, "
            "udcname16 C20, udcname17 C20, udcname18 C20, udcname19 C20, udcname20 C20, "
            "udcname21 C20, udcname22 C20, udcname23 C20, udcname24 C20, udcname25 C20, "
            "udcname26 C20, udcname27 C20, udcname28 C20, udcname29 C20, udcname30 C20, "
            "mgoodno C20, listprice6 N14.4, listprice7 N14.4, listprice8 N14.4, "
            "listprice9 N14.4, listpric10 N14.4, cobmk I, scqty N13.3, rgoodno C20, "
            "lminqty N13.3, gverno C20, mpqty N13.3, uniqty N13.3, cccode C30, maxqty1 N13.3, "
            "maxqty2 N13.3, maxqty3 N13.3, maxqty4 N13.3, maxqty5 N13.3, maxqty6 N13.3, "
            "maxqty7 N13.3, maxqty8 N13.3, maxqty9 N13.3, maxqty10 N13.3, discrate1 N10.4, "
            "discrate2 N10.4, discrate3 N10.4, discrate4 N10.4, discrate5 N10.4, "
            "discrate6 N10.4, discrate7 N10.4, discrate8 N10.4, discrate9 N10.4, "
            "discrate10 N10.4, mprice1 N14.4, mprice2 N14.4, mprice3 N14.4, mprice4 N14.4, "
            "mprice5 N14.4, mprice6 N14.4, mprice7 N14.4, mprice8 N14.4, mprice9 N14.4, "
            "mprice10 N14.4, selfmark I, gtaxmark I, pgmark N1.0, curtype1 C3, curtype2 C3, "
            "curtype3 C3, curtype4 C3, curtype5 C3, curtype6 C3, cprice1 N14.4, cprice2 N14.4, "
            "cprice3 N14.4, cprice4 N14.4, cprice5 N14.4, cprice6 N14.4, pointtype I, "
            "pointqty N14.4, mgrate N14.5, notaxmk I, staxmk I, stax N14.4, shmark I, "
            "nonqty N13.3, atvday I, gmark I, pgoodno C20, repeat I, ckindno C30, effdays I"),
        {
            tag("goodn", {{"goodno"}}),
            tag("goodbc", {{"gbarcode"}}),
            tag("goodna", {{"goodname"}}),
        },
    };
}

db::TableDef stDgoodsTable()
{
    return {
        "dgoods",
        {
            C("stno", 10),
            C("goodno", 20),
            N("quantity", 13, 3),
        },
        {
            tag("dgoodsg", {{"stno"}, {"goodno"}}),
            tag("dgoodsn", {{"goodno"}}),
        },
    };
}

} // namespace memberpos::database
