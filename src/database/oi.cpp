// The cash-account database OI: account items and income and expense vouchers.
#include "database/definitions.h"
#include "database/mp_builders.h"

namespace memberpos::database {

using namespace schemabuild;

namespace {

// Describes the cash-account store: vouchers with their lines, account items, and a grid table
// that holds three items side by side in each row. Tables and views are built separately and
// joined in oiDatabase(), which fills in the updatable fields and adds the date keys before
// sharing one constant definition with its callers.
std::vector<TableDef> oiTables()
{
    return {
        {"cash",
         {C("tradeno", 10), D("datadate"), N("tpricea", 14, 2), N("tpriceb", 14, 2), I("imaxno")},
         {tag("cashn", {{"tradeno"}})}},
        {"cashi",
         fields("tradeno C10, line_no N5.1, itemno C10, rem C50, tpricea N14.2, tpriceb N14.2, "
                "checkno C10, cashdate D, paybank C20, amount N10.4, datadate D, ctmno C10, "
                "goodno C20, pkno I"),
         {tag("cashin", {{"tradeno"}})}},
        {"costi",
         {C("itemno", 10), C("itemname", 30), C("ctmno", 10), I("pkno")},
         {tag("itemn", {{"itemno"}})}},
        {"costi3",
         fields("itemno1 C10, itemname1 C30, ctmno1 C10, itemno2 C10, itemname2 C30, ctmno2 C10, "
                "itemno3 C10, itemname3 C30, ctmno3 C10, pkno I"),
         {}},
    };
}

std::vector<ViewDef> oiViews()
{
    // The two item views are written back by pkno rather than by item number, so a row is still
    // found after its itemno was edited. Voucher lines likewise use tradeno with pkno, which
    // leaves line_no free to change.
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
        // Turns the mark of costi_v into itemno, itemname, ctmno and pkno; cash_sv and costi3_sv
        // carry no mark and stay read-only.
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
