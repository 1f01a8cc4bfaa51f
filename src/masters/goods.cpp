#include "masters/goods.h"

#include "core/blanks.h"
#include "core/tempfile.h"

namespace memberpos::masters {

using core::rightTrimmed;

namespace {

// The fields read, in the order GoodsRow holds them.
constexpr const char* kRowFields =
    "goodno, goodname, spec, stocks, listprice, cost, scost, unit, kindno, photopath, sgoodno, "
    "gbarcode, model, size1, datadate, stopmark, pointtype, pointqty, pgoodno, repeat, ckindno, "
    "effdays";

QString textOf(const db::Cursor& c, int i)
{
    return QString::fromStdString(db::asText(c.value(i)));
}

text::Decimal decimalOf(const db::Cursor& c, int i)
{
    const db::Value v = c.value(i);
    if (const auto* d = std::get_if<text::Decimal>(&v))
        return *d;
    if (const auto* n = std::get_if<std::int64_t>(&v))
        return text::Decimal(*n);
    return text::Decimal::parse(db::asText(v)).value_or(text::Decimal());
}

GoodsLookup lookup(db::Connection& c, const char* field, const QString& value)
{
    GoodsLookup out;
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
            params.insert(params.begin(), k);
        }
        auto cur =
            c.query(std::string("SELECT ") + kRowFields + " FROM goods WHERE " + where + " LIMIT 1",
                    params);
        if (!cur->next())
            return out;
        GoodsRow& r = out.row;
        int i = 0;
        r.goodno = textOf(*cur, i++);
        r.goodname = textOf(*cur, i++);
        r.spec = textOf(*cur, i++);
        r.stocks = textOf(*cur, i++);
        r.listprice = decimalOf(*cur, i++);
        r.cost = decimalOf(*cur, i++);
        r.scost = decimalOf(*cur, i++);
        r.unit = textOf(*cur, i++);
        r.kindno = textOf(*cur, i++);
        r.photopath = textOf(*cur, i++);
        r.sgoodno = textOf(*cur, i++);
        r.gbarcode = textOf(*cur, i++);
        r.model = textOf(*cur, i++);
        r.size1 = textOf(*cur, i++);
        r.datadate = textOf(*cur, i++);
        r.stopmark = int(db::asInt(cur->value(i++)));
        r.pointtype = int(db::asInt(cur->value(i++)));
        r.pointqty = decimalOf(*cur, i++);
        r.pgoodno = textOf(*cur, i++);
        r.repeat = int(db::asInt(cur->value(i++)));
        r.ckindno = textOf(*cur, i++);
        r.effdays = int(db::asInt(cur->value(i++)));
        out.status = GoodsFound::Found;
    } catch (const std::exception& e) {
        out = {};
        out.status = GoodsFound::Failed;
        out.error = QString::fromStdString(e.what());
    }
    return out;
}

} // namespace

GoodsLookup goodsByCode(db::Connection& connection, const QString& code)
{
    return lookup(connection, "goodno", code);
}

GoodsLookup goodsByBarcode(db::Connection& connection, const QString& barcode)
{
    return lookup(connection, "gbarcode", barcode);
}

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
    std::string table = session.createTempCursor(core::tempfile(QStringLiteral("C")).toStdString(),
                                                 {{"goodno", db::FieldType::Char, 20, 0},
                                                  {"goodname", db::FieldType::Char, 98, 0},
                                                  {"spec", db::FieldType::Char, 98, 0},
                                                  {"sgoodno", db::FieldType::Char, 30, 0},
                                                  {"gbarcode", db::FieldType::Char, 25, 0}});
    const GoodsCondition cond = goodsContainingCondition(c, criteria);
    const db::Dialect& d = c.dialect();
    found = c.exec("INSERT INTO " + d.quoteIdent(table) +
                       " (goodno, goodname, spec, sgoodno, gbarcode) SELECT goodno, goodname, "
                       "spec, sgoodno, gbarcode FROM goods" +
                       (cond.where.empty() ? std::string() : " WHERE " + cond.where) +
                       " ORDER BY " + d.machineOrder("goodno"),
                   cond.params);
    return table;
}

} // namespace memberpos::masters
