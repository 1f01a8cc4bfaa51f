// Members. Fields in stored order; tags in creation order.
#include "database/st_builders.h"
#include "database/st_tables.h"

namespace memberpos::database {

using namespace st_builders;

db::TableDef stCtmTable()
{
    return {
        "ctm",
        fields(
            "ctmno C10, ctmname C50, shortname C50, tel1 C20, tel2 C20, fax1 C20, fax2 C20, "
            "mobtel C20, email C50, addresss C60, addresss2 C60, addresss3 C60, addressc C60, "
            "addressr C60, attention C30, attention2 C30, attention3 C30, attention4 C30, "
            "attention5 C30, attention6 C30, attention7 C30, attention8 C30, attention9 C30, "
            "attention1 C30, president C30, payment C40, paytype N1.0, payday N3.0, idno C10, "
            "debtday N2.0, credit N10.0, usecredit N10.0, debt N14.3, rem M, initdebt N14.3, "
            "discrate N10.4, areano C10, salesno C10, outside N2.0, placeno C10, datadate D, "
            "kindno C10, ctmkindno N1.0, ectmname C50, abbrname C10, contact1 C20, contact2 C20, "
            "contact3 C20, sendtel1 C20, sendtel2 C20, sendtel3 C20, addr1 C80, addr2 C80, "
            "addr3 C80, addr4 C80, basevalue N10.0, startdate D, curtype C3, tbkname M, "
            "taccount C20, cur_p C3, prepay N14.4, dts C12, website C50, gradeno C10, "
            "markno C10, comeinno C10, okrate N14.4, countryno C10, seqno C4, atel2 C100, "
            "atel3 C100, atel4 C100, atel5 C100, atel6 C100, atel7 C100, atel8 C100, atel9 C100, "
            "atel10 C100, aemail2 C100, aemail3 C100, aemail4 C100, aemail5 C100, aemail6 C100, "
            "aemail7 C100, aemail8 C100, aemail9 C100, aemail10 C100, taxmark N1.0, "
            "ctmtype N1.0, birthdate D, sex N1.0, enddate D, smark N1.0, srem C40, cidno C10, "
            "tax N10.0, ctmkname C20, udcname1 C20, udcname2 C20, udcname3 C20, udcname4 C20, "
            "udcname5 C20, photo01 C50, photo02 C50, photo03 C50, photo04 C50, ctmnote C50, "
            "ctmnamer C80, ctmnamer2 C80, ctmnamer3 C80, ctmidno C10, ctmidno2 C10, "
            "ctmidno3 C10, sender C10, deptno C10, paymday N5.0, tax3in I, paytrem C20, "
            "salesno2 C10, deptno2 C10, dtgno C20, ctmno2 C10, ctmname2 C80, sysfld01 C30, "
            "sysfld02 C30, sysfld03 C30, sysfld04 C30, blood N1.0, marrymk N1.0, hobby C50, "
            "aceseundem C10, eundem C20, birthplace C30, qseqno C4, pointqty N13.3, rctmno1 C10, "
            "rctmno2 C10, csmark I, sex2 I, sex3 I, sex4 I, sex5 I, sex6 I, sex7 I, sex8 I, "
            "sex9 I, sex10 I, birthdate2 D, birthdate3 D, birthdate4 D, birthdate5 D, "
            "birthdate6 D, birthdate7 D, birthdate8 D, birthdate9 D, birthdate1 D, pidno C10, "
            "recpmk I, crgradeno C10, crareano C10, crjobname C20, crcomeinno C10, tellist M, "
            "vipno C40,"
            // The pass code is kept encrypted ("enc1:" and base64 of nonce, cipher text and
            // tag), which needs far more room than the 25 characters typed.
            "password C128, stdate D, baspoint N13.3, lastadd D, goodno C20, "
            "editdate D"),
        {
            tag("ctmm", {{"ctmname"}}),
            tag("ctmt", {{"tel1"}}),
            tag("ctmad", {{"addressc"}}),
            tag("ctmn", {{"ctmno"}}),
            tag("ctmid", {{"idno"}}),
        },
    };
}

} // namespace memberpos::database
