// The tables of the membership database MP, in creation order.
#include "database/mp_parts.h"

#include "database/mp_builders.h"

namespace memberpos::database {

using namespace schemabuild;

// Builds the table half of the MP definition as plain data: each entry gives a table's name, its
// fields and its tags, with an empty last brace where a table has no tag. Every call returns a
// fresh list; mpDatabase() keeps the one that is used. Views, search keys and tags refer to these
// tables and fields by text, so the compiler does not notice a renamed field, and the views and
// key lists have to be changed with it. Field order matters too, because views marked as fully
// updatable take over the field names in the order given here.
std::vector<db::TableDef> mpTables()
{
    // Tables holding hashed or encrypted values are written with single builder calls, since a
    // named width cannot stand inside a field string. The same width is used wherever such a value
    // appears: logid in usermark and useritem, cardno in instpay and instpitem. Three header
    // tables (rhtime, instpay, schclass) carry imaxno and their line tables carry pkno, by which
    // the line views write rows back, so a line's line_no can change without losing its row. A tag
    // may span fields: goodpntn keys on vipno and then goodno, and the tag of rhtimei repeats the
    // 5,0 size of its line_no field.
    return {
        {"sveseqno", {C("seqno", 10)}, {}},
        {"svevent",
         fields(
             "tradeno C10, tradedate D, tradetime C20, gsno C25, ctmno C10, csno C10, goodno C20, "
             "ctmname C50, attention C30, tel C20, fax C20, address C60, email C50, askmemo M, "
             "whyno C10, kindno C10, svtype N1.0, wksos M, wkhour N10.0, qsaleprice N14.4, "
             "qdatadate D, saleprice N14.4, clsdate D, clsmark N1.0, salesno C10, crdno C20, "
             "nowuse N14.4, quottext M, agentno C10, agedate D, agetext M, ctmkind C10, "
             "nctmname C50, natten C30, naddr C60, natel C20, nafax C20, nemail C50, newtext M, "
             "psalesno C10, saletext M, saledate D, remark M, datatype C20, tsalesno C10, "
             "clsdata C40, goodname C40, sdatadate D, rdate D, datatime C15, impmark I, "
             "applyno C25, svokdate D, oktime C15, ck01 I, ck02 I, ck03 I, ck04 I, ck05 I, "
             "ck06 I, ck07 I, ck08 I, ck09 I, ck10 I, ck11 I, ck12 I, ck13 I, ck14 I, ck15 I, "
             "ck16 I, ck17 I, ck18 I, ck19 I, ck20 I, ck21 I, ck22 I, ck23 I, ck24 I, ck25 I, "
             "ck26 I, ck27 I, ck28 I, ck29 I, ck30 I, ck31 I, ck32 I, ck33 I, ck34 I, ck35 I, "
             "ck36 I, ck37 I, ck38 I, ck39 I, ck40 I, ck41 I, ck42 I, note1 C30, note2 C30, "
             "note3 C30, note4 C30, note5 C150, fixtime N10.1, supno C10"),
         {tag("traden", {{"tradeno"}}), tag("gsn", {{"gsno"}}), tag("ctmn", {{"ctmno"}}),
          tag("goodn", {{"goodno"}})}},
        {"crwkseqno", {C("seqno", 10)}, {}},
        {"vipcnast",
         fields("tradeno C15, datadate D, salesno C10, vipno C40, vipname C60, batvdate D, "
                "eatvdate D, pointqty N13.3, remark C100, ctmno C10, issueday D, losemark I, "
                "loseday D, baspoint N13.3, effday N5.0, vipkind C20"),
         {tag("vipcnastn", {{"vipno"}})}},
        {"mpseqno",
         fields(
             "adpseqno C10, mispointseqno C10, vipcnastseqno C10, vipsetseqno C10, loseseqno C10, "
             "wkmsgno C10, sveventno C10, tpseqno C10, tpointseqno C10, chgpseqno C15, "
             "rsseqno C10, tcseqno C10, instseqno C10, schcseqno C10"),
         {}},
        {"goodsqview",
         fields(
             "goodno1 C20, goodname1 C40, goodno2 C20, goodname2 C40, goodno3 C20, goodname3 C40"),
         {}},
        {"wordset",
         fields("wdname C10, s1 C10, s2 C10, s3 C10, s4 C10, s5 C10"),
         {tag("wordsetn", {{"wdname"}})}},
        {"wordset8",
         fields("wdname1 C10, wdname2 C10, wdname3 C10, wdname4 C10, wdname5 C10, wdname6 C10, "
                "wdname7 C10, wdname8 C10, line_no I"),
         {}},
        {"usermark",
         {C("logno", 10), C("logid", kProtectedPasswordWidth), I("smark"), I("ok1"), I("ok2"),
          I("ok3"), I("ok4"), I("ok5"), I("ok6"), I("dateopmk"), I("dategdmk")},
         {tag("usern", {{"logno"}})}},
        {"chgpoint",
         fields("tradeno C15, datadate D, vipno C40, ctmno C10, ovipno C40, octmno C10, "
                "pointqty N13.3, remark M, source C10, sfailmk I, pgoodno C20"),
         {tag("chgpointn", {{"tradeno"}})}},
        {"mttime",
         {C("rtno", 10), C("rbtime", 5), C("retime", 5), C("rem", 100), I("pkno")},
         {tag("mttimen", {{"rtno"}})}},
        {"rsalc",
         fields("tradeno C10, datadate D, ctmno C10, goodno C20, brtno C10, ertno C10, remark M, "
                "rtlist M, chkmk I, chkdate D"),
         {tag("rsalcn", {{"tradeno"}})}},
        {"ctmpoint", {C("vipno", 40), N("paddpoint", 14, 4), C("goodno", 20)}, {}},
        {"goodpoint",
         {C("vipno", 40), C("goodno", 20), N("pointqty", 13, 3)},
         {tag("goodpntn", {{"vipno"}, {"goodno"}})}},
        {"lovecode",
         {C("loveid", 10), C("vat", 10), C("lovename", 100), C("shortname", 60), C("cityname", 30)},
         {tag("lovecoden", {{"loveid"}})}},
        {"rhtime", {C("monthno", 6), N("day", 2, 0), I("imaxno")}, {tag("rhtimen", {{"monthno"}})}},
        {"rhtimei",
         fields("monthno C6, line_no N5.0, datadate D, btime C5, etime C5, rem C100, pkno I"),
         {tag("rhtimei", {{"monthno"}, {"line_no", 5, 0}})}},
        {"tcard",
         fields("tradeno C10, vipno C40, tvipno C40, batvdate D, eatvdate D, datadate D"),
         {tag("tcardn", {{"tradeno"}})}},
        {"mindata",
         fields("vipno C40, ctmno C10, indate D, mtime C10, outdate D, mltime C10, tradeno C10, "
                "useqty N10.0, useqty2 N10.0, vipkind C20, tvipno C40, usepoint N10.0, fstatus C5"),
         {}},
        {"useritem",
         {C("logno", 20), C("logid", kProtectedPasswordWidth), C("funno", 5), C("funname", 30),
          L("ok0"), L("ok1"), L("ok2"), L("ok3"), L("ok4"), L("ok5"), L("ok6"), C("usright", 10)},
         {tag("lognon", {{"logno"}})}},
        {"instpay",
         {C("tradeno", 10), C("ctmno", 10), C("cardno", kProtectedCardDataWidth),
          C("validay", kProtectedCardDataWidth), C("pincode", kProtectedCardDataWidth),
          C("goodno", 20), N("tamount", 14, 4), I("imaxno")},
         {tag("instpayn", {{"tradeno"}})}},
        {"instpitem",
         {C("tradeno", 10), D("tradedate"), C("month", 3), C("goodno", 20), N("amount", 14, 4),
          C("rem", 100), I("pkno"), C("ctmno", 10), C("cardno", kProtectedCardDataWidth),
          I("paymark"), D("paydate")},
         {}},
        {"schclass",
         fields("tradeno C10, tradedate D, bsdate D, esdate D, skind C20, imaxno I"),
         {tag("schclassn", {{"tradeno"}})}},
        {"schclassi",
         fields(
             "tradeno C10, line_no N5.1, datadate D, btime C5, etime C5, goodno C20, salesno C10, "
             "croom C10, rem C100, sub I, hdkind I, early I, spp I, overt I, pkno I, udfld1 I, "
             "udfld2 I"),
         {}},
        {"gseqno", {C("seqno", 40)}, {}},
    };
}

} // namespace memberpos::database
