/*
 * Finds goods items and turns their rows into GoodsRow values. One positional list ties this
 * together: kColumns names the columns, the look-ups select its first kLookupColumns, and
 * goodsRowFrom takes the values in that same order, so list and function must change together. The
 * exact look-ups return their outcome as a status, database errors included. The contains search
 * builds its condition with bound values, copies the matching rows into a scratch table and lets
 * database errors through to the caller.
 */
#include "masters/goods.h"

#include "core/blanks.h"
#include "core/tempfile.h"

namespace memberpos::masters {

using core::rightTrimmed;
using text::Decimal;

namespace {

// The columns of GoodsRow, in its order: the look-ups' first, then the tiles'.
constexpr std::array<const char*, 62> kColumns = {
    "goodno",     "goodname",   "spec",       "stocks",     "listprice",  "cost",
    "scost",      "unit",       "kindno",     "photopath",  "sgoodno",    "gbarcode",
    "model",      "size1",      "datadate",   "stopmark",   "pointtype",  "pointqty",
    "pgoodno",    "repeat",     "ckindno",    "effdays",    "listprice1", "listprice2",
    "listprice3", "listprice4", "listprice5", "listprice6", "listprice7", "listprice8",
    "listprice9", "discrate",   "stax",       "notaxmk",    "staxmk",     "shmark",
    "pgmark",     "cobmk",      "quantity",   "safeqty",    "limitprice", "gw",
    "maxqty1",    "mprice1",    "maxqty2",    "mprice2",    "maxqty3",    "mprice3",
    "maxqty4",    "mprice4",    "maxqty5",    "mprice5",    "maxqty6",    "mprice6",
    "maxqty7",    "mprice7",    "maxqty8",    "mprice8",    "maxqty9",    "mprice9",
    "maxqty10",   "mprice10"};

// The look-ups' field list, "goodno, goodname, ...".
const std::string& lookupFields()
{
    // Built on the first call and kept, since the list is the same for each look-up.
    static const std::string fields = [] {
        std::string out;
        for (std::size_t i = 0; i < kLookupColumns; ++i)
            out += (i ? ", " : "") + std::string(kColumns[i]);
        return out;
    }();
    return fields;
}

// `field` goes into the SQL as text, so it must be a column name fixed in the code; the value
// itself is bound.
GoodsLookup lookup(db::Connection& c, const char* field, const QString& value)
{
    GoodsLookup out;
    // Leading blanks count as part of the key. A blank key stops here as NotFound, so a blank
    // barcode cannot match the items that have none.
    const QString key = rightTrimmed(value);
    if (key.isEmpty())
        return out;
    try {
        const std::string k = key.toStdString();
        const std::string col = field;
        std::string where = col + " = ?";
        std::vector<db::Value> params{k};
        // The shared store indexes a tag by its MACHINE key: the seek goes through it, the
        // plain comparison keeps the match exact.
        if (c.engine() == db::Engine::Postgres) {
            const db::Dialect& d = c.dialect();
            where = d.machineOrder(col) + " = " + d.machineOrder("?") + " AND " + where;
            // The condition now has two placeholders, the indexed comparison and the plain one,
            // and the same key is bound to both.
            params.insert(params.begin(), k);
        }
        auto cur =
            c.query("SELECT " + lookupFields() + " FROM goods WHERE " + where + " LIMIT 1", params);
        if (!cur->next())
            return out;
        // The conversion asks for every position of kColumns, but the query selected only the
        // first 22; the rest are answered with null and become zeros.
        out.row = goodsRowFrom([&](std::size_t at) {
            return at < kLookupColumns ? cur->value(int(at)) : db::Value{};
        });
        out.status = GoodsFound::Found;
    } catch (const std::exception& e) {
        // Starting over drops whatever was filled before the error.
        out = {};
        out.status = GoodsFound::Failed;
        out.error = QString::fromStdString(e.what());
    }
    return out;
}

} // namespace

// Levels count from 1 and the array from 0, so level 3 reads listprices[2]. A level outside 0 to 9
// gives zero instead of an index beyond the array.
Decimal GoodsRow::levelPrice(int level) const
{
    if (level == 0)
        return listprice;
    return level >= 1 && level <= 9 ? listprices[std::size_t(level - 1)] : Decimal();
}

std::span<const char* const> goodsRowColumns()
{
    return kColumns;
}

GoodsRow goodsRowFrom(const std::function<db::Value(std::size_t at)>& value, GoodsFill fill)
{
    // The three helpers below share this position and move it on by one per value. The order of
    // the assignments is therefore the mapping: a line moved or left out shifts each field after
    // it.
    std::size_t at = 0;
    const auto text = [&] {
        QString t = QString::fromStdString(db::asText(value(at++)));
        return fill.trimText ? t.trimmed() : t;
    };
    const auto number = [&] {
        // With numberFromText a stored text "12.50" becomes 12.50, and one that does not parse
        // becomes 0.
        const db::Value v = value(at++);
        if (fill.numberFromText)
            if (const auto* s = std::get_if<std::string>(&v))
                return Decimal::parse(*s).value_or(Decimal());
        return db::asDecimal(v);
    };
    const auto whole = [&] { return int(db::asInt(value(at++))); };
    GoodsRow r;
    r.goodno = text();
    r.goodname = text();
    r.spec = text();
    r.stocks = text();
    r.listprice = number();
    r.cost = number();
    r.scost = number();
    r.unit = text();
    r.kindno = text();
    r.photopath = text();
    r.sgoodno = text();
    r.gbarcode = text();
    r.model = text();
    r.size1 = text();
    r.datadate = text();
    r.stopmark = whole();
    r.pointtype = whole();
    r.pointqty = number();
    r.pgoodno = text();
    r.repeat = whole();
    r.ckindno = text();
    r.effdays = whole();
    for (Decimal& l : r.listprices)
        l = number();
    r.discrate = number();
    r.stax = number();
    r.notaxmk = whole();
    r.staxmk = whole();
    r.shmark = whole();
    r.pgmark = whole();
    r.cobmk = whole();
    r.quantity = number();
    r.safeqty = number();
    r.limitprice = number();
    r.gw = number();
    // Quantity and price alternate in kColumns (maxqty1, mprice1, maxqty2, ...), so both are taken
    // in one pass; two separate loops would mix them up.
    for (std::size_t k = 0; k < r.maxqty.size(); ++k) {
        r.maxqty[k] = number();
        r.mprice[k] = number();
    }
    // Catches a count that differs from the column list, in debug builds only; two swapped fields
    // would pass it.
    Q_ASSERT(at == kColumns.size());
    return r;
}

GoodsLookup goodsByCode(db::Connection& connection, const QString& code)
{
    return lookup(connection, "goodno", code);
}

GoodsLookup goodsByBarcode(db::Connection& connection, const QString& barcode)
{
    return lookup(connection, "gbarcode", barcode);
}

// A typed 50%_a becomes %50\%\_a%. Going byte by byte is enough for UTF-8, as the three escaped
// characters are ASCII and do not occur inside a longer sequence.
std::string containsPattern(const QString& text)
{
    std::string out = "%";
    for (const char ch : text.toStdString()) {
        if (ch == '%' || ch == '_' || ch == '\\')
            out += '\\';
        out += ch;
    }
    out += '%';
    return out;
}

// Each placeholder is added together with its value, which keeps `params` in the order of the
// marks in `where`.
GoodsCondition goodsContainingCondition(const db::Connection& connection,
                                        const GoodsCriteria& criteria)
{
    GoodsCondition out;
    const bool lite = connection.engine() == db::Engine::Sqlite;
    const std::pair<const char*, const QString*> boxes[] = {{"goodname", &criteria.goodname},
                                                            {"spec", &criteria.spec},
                                                            {"gbarcode", &criteria.gbarcode},
                                                            {"sgoodno", &criteria.sgoodno}};
    for (const auto& [field, box] : boxes) {
        const QString typed = box->trimmed();
        if (typed.isEmpty())
            continue;
        if (!out.where.empty())
            out.where += " AND ";
        out.where += std::string(field) + " LIKE ? ESCAPE '\\'";
        out.params.emplace_back(containsPattern(typed));
        // The embedded store's LIKE folds the case of letters; the piece must be there as
        // typed.
        if (lite) {
            // A typed "Ab" would let LIKE accept "ab"; instr compares exactly and turns it down.
            // The same text is bound again for it, here without the escapes, because instr knows
            // no wildcards.
            out.where += std::string(" AND instr(") + field + ", ?) > 0";
            out.params.emplace_back(typed.toStdString());
        }
    }
    return out;
}

std::string goodsContaining(db::Session& session, const GoodsCriteria& criteria,
                            std::int64_t& found)
{
    db::Connection& c = session.connection();
    // Created before the copy, which fills it. The field names here, the insert list and the
    // select list must agree.
    std::string table = session.createTempCursor(core::tempfile(QStringLiteral("C")).toStdString(),
                                                 {{"goodno", db::FieldType::Char, 20, 0},
                                                  {"goodname", db::FieldType::Char, 98, 0},
                                                  {"spec", db::FieldType::Char, 98, 0},
                                                  {"sgoodno", db::FieldType::Char, 30, 0},
                                                  {"gbarcode", db::FieldType::Char, 25, 0}});
    const GoodsCondition cond = goodsContainingCondition(c, criteria);
    const db::Dialect& d = c.dialect();
    // The ordering sits in the INSERT, so the rows enter the scratch table in code order; the
    // count of inserted rows is what `found` gets. With all boxes blank there is no WHERE and the
    // whole goods table is copied.
    found = c.exec("INSERT INTO " + d.quoteIdent(table) +
                       " (goodno, goodname, spec, sgoodno, gbarcode) SELECT goodno, goodname, "
                       "spec, sgoodno, gbarcode FROM goods" +
                       (cond.where.empty() ? std::string() : " WHERE " + cond.where) +
                       " ORDER BY " + d.machineOrder("goodno"),
                   cond.params);
    return table;
}

} // namespace memberpos::masters
