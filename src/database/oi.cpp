// The cash-account database OI: account items and income and expense vouchers.
#include "database/definitions.h"
#include "database/mp_builders.h"

namespace memberpos::database {

using namespace schemabuild;

namespace {

std::vector<TableDef> oiTables()
{
    return {
        {"cash",
         {C("tradeno", 10), D("datadate"), N("tpricea", 14, 2), N("tpriceb", 14, 2), I("imaxno")},
         {tag("cashn", {{"tradeno"}})}},
        {"cashi",
         {C("tradeno", 10), N("line_no", 5, 1), C("itemno", 10), C("rem", 50), N("tpricea", 14, 2),
          N("tpriceb", 14, 2), C("checkno", 10), D("cashdate"), C("paybank", 20),
          N("amount", 10, 4), D("datadate"), C("ctmno", 10), C("goodno", 20), I("pkno")},
         {tag("cashin", {{"tradeno"}})}},
        {"costi",
         {C("itemno", 10), C("itemname", 30), C("ctmno", 10), I("pkno")},
         {tag("itemn", {{"itemno"}})}},
        {"costi3",
         {C("itemno1", 10), C("itemname1", 30), C("ctmno1", 10), C("itemno2", 10),
          C("itemname2", 30), C("ctmno2", 10), C("itemno3", 10), C("itemname3", 30),
          C("ctmno3", 10), I("pkno")},
         {}},
    };
}

std::vector<ViewDef> oiViews()
{
    return {
        editView("cash_v", "cash", {"tradeno"}, {"tradeno"}),
        lineView("cashi_v", "cashi", "cash_v", "tradeno", {"tradeno", "line_no"},
                 {"tradeno", "pkno"}),
        pickerView("cash_sv", "cash", "tradeno", {"tradeno"}),
        editView("costi_v", "costi", {"itemno"}, {"pkno"}),
        pickerView("costi_sv", "costi", "itemno", {"itemno"}, kAllFields),
        // the three-column grid of the quick entry, in stored order
        editView("costi3_v", "costi3", {}, {"pkno"}),
        listView("costi3_sv", "costi3"),
    };
}

} // namespace

const db::DatabaseDef& oiDatabase()
{
    static const db::DatabaseDef def = [] {
        db::DatabaseDef d{"oi", oiTables(), oiViews()};
        resolveAllUpdatable(d);
        // Vouchers grow with the shop's history; their lines are read by voucher.
        d.growing = {
            {"cash", {{{"datadate"}, "the vouchers of a period"}}, {}},
            {"cashi", {{{"datadate"}, "the voucher lines of a period (the period report)"}}, {}}};
        return d;
    }();
    return def;
}

} // namespace memberpos::database
