#include "tiles/tl_database.h"

#include "database/definitions.h"
#include "database/mp_builders.h"
#include "platform/db/ddl.h"

#include <algorithm>
#include <stdexcept>

namespace memberpos::tiles {

using namespace database::schemabuild;

namespace {

const TableDef& stTable(const std::string& name)
{
    for (const TableDef& t : database::stDatabase().tables)
        if (t.name == name)
            return t;
    throw std::logic_error("the sales database has no table " + name);
}

// A copy of a bill table under the tiles' name, with the fields it lacks appended.
TableDef copyOf(const std::string& from, const char* name, std::vector<FieldDef> more,
                std::vector<TagDef> tags)
{
    TableDef t{name, stTable(from).fields, std::move(tags)};
    for (FieldDef& f : more) {
        const bool has = std::any_of(t.fields.begin(), t.fields.end(),
                                     [&](const FieldDef& g) { return g.name == f.name; });
        if (!has)
            t.fields.push_back(std::move(f));
    }
    return t;
}

std::vector<TableDef> tlTables()
{
    return {
        {"goodsext",
         {C("goodno", 20), N("zmark", 1, 0), N("prmark", 1, 0), N("tunitqty", 10, 2),
          N("weightmk", 1, 0), N("gdrate1", 10, 4), N("gdrate2", 10, 4), N("gdrate3", 10, 4),
          N("gdrate4", 10, 4), N("gdrate5", 10, 4), N("peoplemk", 1, 0), N("pqty", 13, 3),
          N("nodismk", 1, 0), C("unitp", 10),
          // Weighed goods: the weight unit and the price per weight unit.
          C("wunit", 4), N("wgprice", 14, 4)},
         {candidateTag("goodsextn", {{"goodno"}})}},
        copyOf("outp", "tloutp", {I("recptype")}, {tag("tloutpn", {{"tradeno"}})}),
        copyOf("opitem", "tlopitem",
               {N("amount", 14, 4), N("oprice", 14, 4), N("oamount", 14, 4), N("tunitqty", 10, 2)},
               {tag("tlopitemn", {{"tradeno"}})}),
        copyOf("opitems", "tlopitems", {}, {tag("tlopitemsn", {{"tradeno"}})}),
        {"rent",
         {C("tradeno", 10), D("tradedate"), C("ctmno", 10), I("imaxno"), N("amount", 14, 4),
          N("tax", 14, 4), N("tamount", 14, 4), N("taxamount", 14, 4)},
         {tag("rentn", {{"tradeno"}})}},
        {"rentitem",
         {C("tradeno", 10), N("line_no", 7, 1), I("pkno"), C("goodno", 20), N("rentqty", 13, 3),
          N("tradeqty", 13, 3), N("saleprice", 14, 4), C("unitp", 10)},
         {tag("rentitemn", {{"tradeno"}})}},
    };
}

std::vector<ViewDef> tlViews()
{
    return {
        editView("goodsext_v", "goodsext", {"goodno"}, {"goodno"}),
        editView("tloutp_v", "tloutp", {"tradeno"}, {"tradeno"}),
        lineView("tlopitem_v", "tlopitem", "tloutp_v", "tradeno", {"tradeno", "line_no"},
                 {"tradeno", "pkno"}),
        lineView("tlopitems_v", "tlopitems", "tloutp_v", "tradeno", {"tradeno", "salesno"},
                 {"tradeno", "salesno"}),
        editView("rent_v", "rent", {"tradeno"}, {"tradeno"}),
        lineView("rentitem_v", "rentitem", "rent_v", "tradeno", {"tradeno", "line_no"},
                 {"tradeno", "pkno"}),
    };
}

} // namespace

const db::DatabaseDef& tlDatabase()
{
    static const db::DatabaseDef def = [] {
        db::DatabaseDef d{"tl", tlTables(), tlViews()};
        resolveAllUpdatable(d);
        return d;
    }();
    return def;
}

void ensureTilesDatabase(db::Connection& connection)
{
    const db::DatabaseDef& def = tlDatabase();
    if (!connection.table("goodsext"))
        connection.registerDatabase(def);
    for (const TableDef& t : def.tables) {
        if (connection.tableExists(t.name))
            continue;
        db::Transaction tx(connection);
        for (const std::string& sql : db::createTableSql(connection.dialect(), def, t))
            connection.exec(sql);
        tx.commit();
    }
}

} // namespace memberpos::tiles
