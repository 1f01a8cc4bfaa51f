// Phrase groups and phrases, touch catalogue pages and shifts. Fields in stored order; tags in
// creation order.
#include "database/st_builders.h"
#include "database/st_tables.h"

namespace memberpos::database {

using namespace st_builders;

// imaxno is the last line key handed out in the group, not a count of its phrases, so it must not
// be lowered when a phrase is deleted. phmst_v writes back by phmstno alone, which is also the
// candidate key here.
db::TableDef stPhmstTable()
{
    return {
        "phmst",
        {
            C("phmstno", 40),
            I("imaxno"),
            D("datadate"),
        },
        {
            candidateTag("phmstn", {{"phmstno"}}),
        },
    };
}

// A phrase is identified by its group and pkno together. The tag writes pkno ten characters wide,
// enough for the largest key, 2147483647.
db::TableDef stPhraseTable()
{
    return {
        "phrase",
        {
            C("phraseno", 20),
            C("phrasename", 60),
            C("phmstno", 40),
            I("pkno"),
        },
        {
            notDeletedTag("phrasen", {{"phmstno"}, {"pkno", 10, 0}}),
        },
    };
}

db::TableDef stPosgsetTable()
{
    return {
        "posgset",
        fields(
            "thno C10, thname C20, goodno1 C20, goodno2 C20, goodno3 C20, goodno4 C20, "
            "goodno5 C20, goodno6 C20, goodno7 C20, goodno8 C20, goodno9 C20, goodno10 C20, "
            "goodno11 C20, goodno12 C20, goodno13 C20, goodno14 C20, goodno15 C20, goodno16 C20, "
            "goodno17 C20, goodno18 C20, goodno19 C20, goodno20 C20, goodno21 C20, goodno22 C20, "
            "goodno23 C20, goodno24 C20, goodno25 C20, goodno26 C20, goodno27 C20, goodno28 C20, "
            "goodno29 C20, goodno30 C20, tindex C4"),
        {
            tag("posgsetn", {{"thno"}}),
        },
    };
}

// schname takes 20 characters, but a bill keeps only 10 bytes of it, cut by billShiftName().
db::TableDef stPosschTable()
{
    return {
        "possch",
        {
            C("schno", 10),
            C("schname", 20),
            C("scbdate", 5),
            C("scedate", 5),
        },
        {
            tag("posschn", {{"schno"}}),
        },
    };
}

} // namespace memberpos::database
