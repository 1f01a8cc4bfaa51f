// The views of the sales database, in creation order. Every view reads one base table
// and returns all its fields in table order; only the edit views (_v) and the editable
// lists (_uv) write back, by their key fields.
#include "database/mp_builders.h"
#include "database/st_tables.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace memberpos::database {

namespace {

using db::ViewDef;
using db::ViewFilter;
using Names = std::vector<std::string>;
using schemabuild::pickerView;

// A list of every row; writes back by `keys` when `keys` is not empty.
ViewDef allRows(const char* name, const char* base, Names order, Names keys = {})
{
    ViewDef v;
    v.name = name;
    v.baseTable = base;
    v.order = std::move(order);
    v.sendUpdates = !keys.empty();
    v.keyFields = std::move(keys);
    return v;
}

// The lines of the header view's current row, written back by `keys`.
ViewDef lines(const char* name, const char* base, const char* field, const char* parentView,
              const char* parentField, Names order, Names keys)
{
    ViewDef v;
    v.name = name;
    v.baseTable = base;
    v.filter = ViewFilter::EqualsParent;
    v.filterField = field;
    v.parentView = parentView;
    v.parentField = parentField;
    v.order = std::move(order);
    v.sendUpdates = true;
    v.keyFields = std::move(keys);
    return v;
}

// A few read-only lists carry the updatable mark on every field; with updates off the
// mark writes nothing, but it is kept so the definitions say what the lists are.
ViewDef markAllUpdatable(ViewDef v, const std::vector<db::TableDef>& tables)
{
    auto t = std::find_if(tables.begin(), tables.end(),
                          [&](const db::TableDef& t) { return t.name == v.baseTable; });
    if (t == tables.end())
        throw std::logic_error("view " + v.name + " names an unknown table " + v.baseTable);
    for (const auto& f : t->fields)
        v.updatableFields.push_back(f.name);
    return v;
}

} // namespace

std::vector<db::ViewDef> stViews(const std::vector<db::TableDef>& tables)
{
    ViewDef goods = pickerView("goods_sv", "goods", "goodno", {"goodno"});
    goods.fixed = {"stopmark", "<>", "1"};
    ViewDef goods2 = pickerView("goods2_sv", "goods", "goodno", {"goodno"});
    goods2.fixed = {"gmark", "=", "1"};

    ViewDef delivery;
    delivery.name = "delivery_tv";
    delivery.baseTable = "ctm";
    delivery.filter = ViewFilter::NoRows;

    return {
        pickerView("sales_sv", "sales", "salesno", {"salesno"}),
        pickerView("addr_sv", "addr", "serno", {"serno"}),
        pickerView("sup_sv", "sup", "supno", {"supno"}),
        pickerView("ctm_sv", "ctm", "ctmno", {"ctmno"}),
        allRows("ctm_uv", "ctm", {"ctmno"}, {"ctmno"}),
        goods,
        pickerView("phrase_sv", "phrase", "phmstno", {"phrasename"}),
        goods2,
        lines("phrase_v", "phrase", "phmstno", "phmst_v", "phmstno", {"phrasename"},
              {"phmstno", "pkno"}),
        allRows("phmst_v", "phmst", {"phmstno"}, {"phmstno"}),
        pickerView("posgset_sv", "posgset", "thno", {"thno"}),
        allRows("possch_bv", "possch", {"schno"}),
        markAllUpdatable(pickerView("possch_sv", "possch", "schno", {"schname"}), tables),
        markAllUpdatable(allRows("chkrecp_tv", "chkrecp", {}), tables),
        allRows("tsclasslog_tv", "tsclasslog", {}),
        allRows("outp_v", "outp", {"tradeno"}, {"tradeno"}),
        lines("opitem_v", "opitem", "tradeno", "outp_v", "tradeno", {"tradeno", "line_no"},
              {"tradeno", "pkno"}),
        markAllUpdatable(pickerView("respcseq_sv", "recpseq", "tradeno", {"tradeno"}), tables),
        delivery,
        lines("opitems_v", "opitems", "tradeno", "outp_v", "tradeno", {"tradeno", "salesno"},
              {"tradeno", "salesno"}),
        allRows("opitems_uv", "opitems", {"tradeno", "salesno"}, {"tradeno", "salesno"}),
    };
}

} // namespace memberpos::database
