#include "tiles/tl_database.h"

#include "database/definitions.h"
#include "database/mp_builders.h"
#include "platform/db/ddl.h"
#include "platform/db/locks.h"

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

// The fields of a promotion row: the goods, with a quantity promotion its add-on and
// quantities, the dates and daily window, the weekdays and the price or discount.
std::vector<FieldDef> promotionFields(bool quantity)
{
    std::vector<FieldDef> f{C("goodno", 20)};
    if (quantity)
        for (FieldDef g : {C("goodno2", 20), N("tradeqty", 13, 3), N("tradeqty2", 13, 3)})
            f.push_back(std::move(g));
    for (FieldDef g : {D("begdate"), D("enddate"), N("beghour", 2, 0), N("begmin", 2, 0),
                       N("endhour", 2, 0), N("endmin", 2, 0)})
        f.push_back(std::move(g));
    for (int d = 1; d <= 7; ++d)
        f.push_back(N(("day" + std::to_string(d)).c_str(), 1, 0));
    if (!quantity)
        f.push_back(N("day10", 1, 0));
    f.push_back(N("promprice", 14, 4));
    f.push_back(N("promdis", 6, 2));
    return f;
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
          C("wunit", 4), N("wgprice", 14, 4),
          // The picture tiles: set goods, the pack parent and its dated prices, the tare.
          N("bommark", 1, 0), C("pgoodno", 20), D("bpdate"), D("epdate"), N("promprice", 14, 4),
          N("taremk", 1, 0), D("probdate"), D("proedate"), N("proprice", 14, 4),
          // The promotion tile: the tare of weighed goods.
          N("wgw", 8, 3),
          // The lending board: the item is on it (1), and its current loan.
          N("lendmk", 1, 0), C("ctmno", 10), C("btradeno", 10), D("bedate")},
         {candidateTag("goodsextn", {{"goodno"}}), tag("goodsextl", {{"lendmk"}, {"goodno"}})}},
        copyOf("outp", "tloutp", {I("recptype")}, {tag("tloutpn", {{"tradeno"}})}),
        copyOf("opitem", "tlopitem",
               {N("amount", 14, 4), N("oprice", 14, 4), N("oamount", 14, 4), N("tunitqty", 10, 2),
                N("rate1", 10, 4), N("rate2", 10, 4), N("rate3", 10, 4), N("rate4", 10, 4),
                N("rate5", 10, 4), I("peopleqty"),
                // The process tile: the keys of the steps chosen at each level.
                C("pklist1", 250), C("pklist2", 250), C("pklist3", 250)},
               {tag("tlopitemn", {{"tradeno"}})}),
        copyOf("opitems", "tlopitems", {}, {tag("tlopitemsn", {{"tradeno"}})}),
        // The combination promotions of the styled tile (the restaurant's promo has another
        // layout).
        {"tile_promo",
         {C("promono", 10), C("goodno", 20), C("goodno2", 20), D("pbdate"), D("pedate"),
          C("pbtime", 5), C("petime", 5), N("promtype", 1, 0), N("promt2", 1, 0),
          N("mprice", 14, 4), N("mdis", 14, 4)},
         {tag("tile_promog", {{"goodno"}}), tag("tile_promon", {{"promono"}})}},
        // The promotion tiles: stop-sale periods, members' own prices, component lists,
        // timed and quantity promotions (the restaurant ordering keeps promotion1 and
        // promotion2 of another layout, hence the names).
        {"endsales",
         {C("goodno", 20), N("gmark", 1, 0), D("besdate"), D("eesdate")},
         {tag("endsalesn", {{"goodno"}})}},
        {"cgitem",
         {C("goodno", 20), C("ctmno", 10), N("saleprice", 14, 4), D("edate")},
         {tag("cgitemn", {{"goodno"}, {"ctmno"}})}},
        // Set goods and their components.
        {"bom", {C("prodno", 20)}, {tag("bomn", {{"prodno"}})}},
        {"bitem",
         {C("prodno", 20), C("goodno", 20), N("bomqty", 13, 3), N("line_no", 7, 1)},
         {tag("bitemn", {{"prodno"}, {"line_no"}})}},
        {"tile_promotion1", promotionFields(false), {tag("tile_promotion1g", {{"goodno"}})}},
        {"tile_promotion2", promotionFields(true), {tag("tile_promotion2g", {{"goodno"}})}},
        // The process tile: the steps of each process good and the steps' names.
        {"prbitem",
         {C("goodno", 20), I("pkno"), C("mkno", 10), C("mkspec", 250)},
         {tag("prbitemn", {{"goodno"}})}},
        {"makei", {C("mkno", 10), C("mkname", 40)}, {candidateTag("makein", {{"mkno"}})}},
        {"rent",
         {C("tradeno", 10), D("tradedate"), C("ctmno", 10), I("imaxno"), N("amount", 14, 4),
          N("tax", 14, 4), N("tamount", 14, 4), N("taxamount", 14, 4)},
         {tag("rentn", {{"tradeno"}})}},
        // The loan numbers of the lending board: one row, the last number handed out.
        {"tlseqno", {C("botno", 10)}, {}},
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
    ensureOwnDatabase(connection, tlDatabase(), "goodsext");
}

void ensureOwnDatabase(db::Connection& connection, const db::DatabaseDef& def,
                       const char* knownTable, const std::function<void(const db::TableDef&)>& made)
{
    if (!connection.table(knownTable)) {
        connection.registerDatabase(def);
        db::locksFor(connection).tryUse(def.name, db::UseMode::Shared);
    }
    for (const TableDef& t : def.tables) {
        if (connection.tableExists(t.name))
            continue;
        db::Transaction tx(connection);
        for (const std::string& sql : db::createTableSql(connection.dialect(), def, t))
            connection.exec(sql);
        if (made)
            made(t);
        tx.commit();
    }
}

} // namespace memberpos::tiles
