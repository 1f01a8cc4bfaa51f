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

// The thirty goods codes of a page are separate columns, goodno1 to goodno30, so a page cannot
// hold more without a new field.
db::TableDef stPosgsetTable()
{
    return {
        "posgset",
        {
            C("thno", 10),     C("thname", 20),   C("goodno1", 20),  C("goodno2", 20),
            C("goodno3", 20),  C("goodno4", 20),  C("goodno5", 20),  C("goodno6", 20),
            C("goodno7", 20),  C("goodno8", 20),  C("goodno9", 20),  C("goodno10", 20),
            C("goodno11", 20), C("goodno12", 20), C("goodno13", 20), C("goodno14", 20),
            C("goodno15", 20), C("goodno16", 20), C("goodno17", 20), C("goodno18", 20),
            C("goodno19", 20), C("goodno20", 20), C("goodno21", 20), C("goodno22", 20),
            C("goodno23", 20), C("goodno24", 20), C("goodno25", 20), C("goodno26", 20),
            C("goodno27", 20), C("goodno28", 20), C("goodno29", 20), C("goodno30", 20),
            C("tindex", 4),
        },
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
