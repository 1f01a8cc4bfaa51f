// Bills, their lines and their staff shares. Fields in stored order; tags in creation order.
#include "database/st_builders.h"
#include "database/st_tables.h"

namespace memberpos::database {

using namespace st_builders;

db::TableDef stOutpTable()
{
    return {
        "outp",
        fields(
            "tradeno C10, salcno C10, ctmno C10, tradedate D, recpno C10, addresss C80, "
            "taxmark N1.0, amount N14.4, tax N14.4, salesno C10, stno C10, moneypay N14.4, "
            "discount N14.4, tpay N14.4, tdis N14.4, clsmark C1, tamount N14.4, unpay N13.3, "
            "remark C50, monthsec C10, sendtype C100, signo C2, sender C10, discrate N10.4, "
            "accno C10, invono C10, curtype C3, exrate N10.4, oamount N14.4, payment C30, "
            "rpmonth C6, tradetime C5, schno C10, machno C10, idno C10, cashamount N14.4, "
            "cashpay N14.4, retcash N14.4, samt N14.4, epamt N14.4, damt N14.4, edamt N14.4, "
            "crdno C20, pcardno C20, crdpay N14.4, ckpay N14.4, billpay N14.4, pcardpay N14.4, "
            "debtamt N14.4, cardtype N1.0, tkindno C10, prepay N14.4, paydate D, udfkey1 C40, "
            "udfkey2 C40, udfkey3 C40, udfkey4 C40, udfkey5 C40, deptno C2, caseno C10, "
            "paymdate D, imaxno I, rem M, pcashdate C10, rctmname C50, rattention C30, "
            "rtel1 C20, rctmno C10, imaxno2 I, stmark I, upno C10, ctmgkno C10, attention C30, "
            "dtgno C20, erpuser C20, totqty N14.4, fprepay N14.4, comamt N14.4, remail C50, "
            "rmobtel C20, udfkey6 C40, udfkey7 C40, udfkey8 C40, titleno C10, deskno C10, "
            "useno C10, addpoint N13.3, usepoint N13.3, pointnote M, pchanger C10, outmark N1.0, "
            "addcash N14.4, tkname C10, mamt N14.4, pamt N14.4, disamt N14.4, othamt N14.4, "
            "sendamt N14.4, sdamt N14.4, kindrem M, rctmno1 C10, rctmno2 C10, tradedate2 D, "
            "muamt N14.4, othpay1 N14.4, othpay2 N14.4, otamount N14.4, otax N14.4, bmaxno I, "
            "manqty I, rfax1 C20, hmark I, staxamo N14.4, taxamount N14.4, taxamount0 N14.4, "
            "totcomm N14.4, rmode I, idname1 C40, idname2 C40, idname3 C40, idname4 C40, "
            "idname5 C40, rate1 N10.4, rate2 N10.4, rate3 N10.4, rate4 N10.4, rate5 N10.4, "
            "comm1 N14.4, comm2 N14.4, comm3 N14.4, comm4 N14.4, comm5 N14.4, salesname1 C10, "
            "salesname2 C10, salesname3 C10, salesname4 C10, salesname5 C10, outbpay N14.4, "
            "tcashpay N14.4, bstartdate D, benddate D, bstime C2, betime C2, passtype C100, "
            "passno C100, bmoney N14.4, bpeople C10, btel C15, bremark M, bmark I, "
            "taxrate N10.4, tax2 N14.4, focurtype C3, foexrate N10.4, foamount N14.4, "
            "othpay3 N14.4, mtradeno C10, vipno C40, sfailmk I, btradeno C10, payrem1 C100, "
            "payrem2 C100, payrem3 C100, payrem4 C100, payrem5 C100, payrem6 C100, "
            "paddpoint N13.3, chkcode C4, tax3 N14.4, saleamo N14.4, freeamo N14.4, "
            "zeroamo N14.4, brecpdate D, badrem C50, btime C5, carryid C10, loveid C10, "
            "donamark I, transmk I, prtmark I, btransmk I, bonkind C30, editdate D, ckindno C30"),
        {
            tag("outpd", {{"tradedate"}}),
            tag("outpr", {{"recpno"}}),
            candidateTag("outpn", {{"tradeno"}}),
        },
    };
}

db::TableDef stOpitemTable()
{
    return {
        "opitem",
        fields(
            "tradeno C10, salcno C10, ctmno C10, line_no N7.1, tradedate D, goodno C20, "
            "saleprice N14.4, tradeqty N13.3, cost N14.4, discrate N10.4, saleprice2 N14.4, "
            "pquan1 N11.5, pquan2 N11.5, pqty1 N13.3, pqty2 N13.3, pqty4 N13.3, punit1 C4, "
            "punit2 C4, unit C4, rem C40, osaleprice N14.4, gcost N14.4, smark N1.0, ctmgno C20, "
            "gmark C1, exrate N10.4, curtype C3, shipdate D, recpno C10, goodno2 C20, "
            "goodno3 C20, rem1 M, gnote1 C40, gnote2 C40, gnote3 C40, gnote4 C40, gnote5 C40, "
            "gnote15 C40, bommark N2.0, pkno I, lotno C30, cobmk N1.0, okind C16, gamount N14.4, "
            "dtgno C20, erpuser C20, prodno C20, wtradeqty N13.3, wunit C4, wsaleprice N14.4, "
            "subqty N13.3, wqtyscale N10.4, sqtyscale N10.4, gcaccno C10, btype I, "
            "btradeqty N13.3, rem2 C100, prtmark I, goodname2 C100, bpkno I, sizemark I, "
            "omark I, pgmark I, sizerem C100, orem C100, pgrem C100, saddpri N14.4, "
            "oaddpri N14.4, paddpri N14.4, smemo C250, omemo C250, pmemo C250, tsmno C10, "
            "tskno I, tsgno I, primark I, kbmark I, nosmark I, note1 C60, note2 C60, note3 C60, "
            "wkmark I, wkprice N14.4, wkqty N13.4, calfun C60, inpdate D, hmark I, stax N14.4, "
            "tgitemno C20, tcolor C10, tsize C10, taxrate N10.4, gtaxmark C10, taxamt N14.4, "
            "disprice N14.4, colormk I, pointqty N13.3, vipno C40, tax2price N14.4, dtype C2, "
            "mpnote C100, mpteacher C20, mpclass C20, scno C10, scpkno I"),
        {
            tag("opitemn", {{"tradeno"}, {"goodno"}}),
            candidateTag("opitempk", {{"tradeno"}, {"pkno", 5, 0}}),
            tag("opitemng", {{"tradeno"}, {"line_no", 7, 1}}),
            tag("opitempkg", {{"tradeno"}, {"pkno", 5, 0}, {"goodno"}}),
        },
    };
}

db::TableDef stOpitemsTable()
{
    return {
        "opitems",
        {
            C("tradeno", 10),
            C("salesno", 10),
            N("comm", 14, 4),
            I("pkno"),
        },
        {},
    };
}

} // namespace memberpos::database
