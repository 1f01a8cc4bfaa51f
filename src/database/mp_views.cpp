// The views of the membership database MP, in creation order.
#include "database/mp_parts.h"

#include "database/mp_builders.h"

namespace memberpos::database {

using namespace schemabuild;

namespace {

ViewDef withCondition(ViewDef v, const char* field, const char* op, const char* value)
{
    db::FixedCondition c{field, op, value};
    if (v.fixed.field.empty())
        v.fixed = std::move(c);
    else
        v.moreFixed.push_back(std::move(c));
    return v;
}

} // namespace

std::vector<ViewDef> mpViews()
{
    // Cards not yet issued to a member and not reported lost.
    ViewDef unissuedCards = pickerView("vipcnast2_sv", "vipcnast", "vipno", {"vipno"});
    unissuedCards = withCondition(unissuedCards, "issueday", "=", "");
    unissuedCards = withCondition(unissuedCards, "losemark", "<>", "1");

    return {
        // accounts, cards, points and service events
        pickerView("usermark_sv", "usermark", "logno", {"logno"}),
        withCondition(listView("svevent_tv", "svevent", {"tradedate", "tradetime"}), "clsmark",
                      "<>", "1"),
        pickerView("svevent_sv", "svevent", "tradeno", {"tradeno"}, kAllFields),
        pickerView("vipcnast_sv", "vipcnast", "vipno", {"vipno"}),
        editView("vipcnast_v", "vipcnast", {"vipno"}, {"tradeno"}),
        listView("goodsqview_tv", "goodsqview"),
        withCondition(listView("wordset8_tv", "wordset8"), "line_no", "<>", "0"),
        listView("usermark_bv", "usermark", {"logno"}),
        pickerView("chgpoint_sv", "chgpoint", "tradeno", {"tradeno"}),
        unissuedCards,

        // time slots, bookings, peak periods, temporary cards, rights, instalments, classes
        editView("mttime_v", "mttime", {"rtno"}, {"rtno", "pkno"}),
        pickerView("rsalc_sv", "rsalc", "tradeno", {"tradeno"}, {"chkmk", "chkdate"}),
        pickerView("mttime_sv", "mttime", "rtno", {"rtno"}),
        editView("rhtime_v", "rhtime", {"monthno"}, {"monthno"}),
        pickerView("rhtime_sv", "rhtime", "monthno", {"monthno"}),
        // the lines in their number order: the shared store keeps no order of insertion
        lineView("rhtimei_v", "rhtimei", "rhtime_v", "monthno", {"monthno", "line_no"},
                 {"monthno", "pkno"}),
        pickerView("tcard_sv", "tcard", "tradeno", {"tradeno"}, kAllFields),
        // accounts come in stored order: the account form walks them so
        editView("usermark_v", "usermark", {}, {"logno"}),
        lineView("useritem_v", "useritem", "usermark_v", "logno", {"logno"}, {"logno", "funno"}),
        // work list of the counter's card search: opens empty, its form fills it
        listView("vipcnast_tv", "vipcnast", {"vipno"}, ViewFilter::NoRows),
        lineView("instpitem_v", "instpitem", "instpay_v", "tradeno", {"tradeno", "tradedate"},
                 {"tradeno", "tradedate", "pkno"}),
        editView("instpay_v", "instpay", {"tradeno"}, {"tradeno"}),
        pickerView("instpay_sv", "instpay", "tradeno", {"tradeno"}),
        editView("schclass_v", "schclass", {"tradeno"}, {"tradeno"}),
        pickerView("schclass_sv", "schclass", "tradeno", {"tradeno"}, kAllFields),
        lineView("schclassi_v", "schclassi", "schclass_v", "tradeno", {"tradeno", "line_no"},
                 {"tradeno", "pkno"}),
        // work list of the class check-in: opens empty, its form fills it
        listView("schclassi_tv", "schclassi", {}, ViewFilter::NoRows),
    };
}

} // namespace memberpos::database
