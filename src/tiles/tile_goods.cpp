#include "tiles/tile_goods.h"

#include "core/docnumbers.h"
#include "core/globals.h"
#include "core/sqlhelpers.h"
#include "masters/goods.h"
#include "platform/odbc/link.h"

#include <QSqlField>
#include <QSqlRecord>

#include <cstring>
#include <vector>

namespace memberpos::tiles {

using text::Decimal;

namespace {

// The common goods columns, in the order both reads take them.
const char* const kGoodsColumns[] = {
    "goodno",     "goodname",   "gbarcode",   "photopath",  "listprice", "listprice1",
    "listprice2", "listprice3", "listprice4", "listprice5", "discrate",  "cost",
    "scost",      "stax",       "notaxmk",    "staxmk",     "shmark",    "stopmark"};
// The tiles' own columns, from goodsext locally.
const char* const kExtColumns[] = {"zmark", "tunitqty", "unitp"};

Decimal decimalOf(const db::Value& v)
{
    return db::asDecimal(v);
}

int intOf(const db::Value& v)
{
    return int(db::asDecimal(v).toInt());
}

// Fills the goods from values named by column.
template <class Get> TileGoods goodsFrom(const Get& get)
{
    TileGoods g;
    g.goodno = trimmedText(get("goodno"));
    g.goodname = trimmedText(get("goodname"));
    g.gbarcode = trimmedText(get("gbarcode"));
    g.photopath = trimmedText(get("photopath"));
    g.levelPrice[0] = decimalOf(get("listprice"));
    for (int i = 1; i <= 5; ++i)
        g.levelPrice[std::size_t(i)] = decimalOf(get(("listprice" + std::to_string(i)).c_str()));
    g.discrate = decimalOf(get("discrate"));
    g.cost = decimalOf(get("cost"));
    g.scost = decimalOf(get("scost"));
    g.stax = decimalOf(get("stax"));
    g.notaxmk = intOf(get("notaxmk"));
    g.staxmk = intOf(get("staxmk"));
    g.shmark = intOf(get("shmark"));
    g.stopmark = intOf(get("stopmark"));
    g.zmark = intOf(get("zmark"));
    g.tunitqty = decimalOf(get("tunitqty"));
    g.unitp = trimmedText(get("unitp"));
    return g;
}

// The store's goods read: the common columns of goods, then the tiles' of goodsext.
const std::string& localGoodsSql(const db::Dialect& d)
{
    // Built once for each way of quoting a name (a program may hold stores of both
    // engines); what differs between them is the quoting alone.
    static std::vector<std::pair<std::string, std::string>> built;
    const std::string quoting = d.quoteIdent("goodno");
    for (const auto& [quoted, sql] : built)
        if (quoted == quoting)
            return sql;
    std::string sql = "SELECT ";
    for (const char* c : kGoodsColumns)
        sql += std::string("g.") + d.quoteIdent(c) + ", ";
    for (const char* c : kExtColumns)
        sql += std::string("e.") + d.quoteIdent(c) + ", ";
    sql.resize(sql.size() - 2);
    sql += " FROM goods g LEFT JOIN goodsext e ON e.goodno = g.goodno WHERE g.goodno = ?";
    built.emplace_back(quoting, std::move(sql));
    return built.back().second;
}

// The place of a column in that read, -1 for a column it does not give.
int localColumn(const char* name)
{
    int at = 0;
    for (const char* c : kGoodsColumns) {
        if (std::strcmp(c, name) == 0)
            return at;
        ++at;
    }
    for (const char* c : kExtColumns) {
        if (std::strcmp(c, name) == 0)
            return at;
        ++at;
    }
    return -1;
}

// One statement on the server link; nullopt when it failed.
std::optional<odbc::StatementResult> serverQuery(const QString& sql, const QString& key)
{
    const auto& handle = core::globals()._xconnectionid;
    if (!handle || *handle < 1)
        return std::nullopt;
    odbc::StatementResult r = odbc::runStatement(*handle, sql, {key}, 1);
    if (!r.ok)
        return std::nullopt;
    return r;
}

db::Value serverValue(const odbc::StatementResult& r, const char* column)
{
    const int at = r.record.indexOf(QString::fromLatin1(column));
    if (at < 0 || r.rows.empty())
        return db::Value{std::string()};
    return core::fromServerValue(r.rows.front().value(at), r.record.field(at).metaType());
}

// One row read on the server: Failed when the statement failed, NotFound without a row,
// else Found with what `fill` makes of the row's values by column name.
template <class T, class Fill> Read<T> serverRow(const QString& sql, const QString& key, Fill fill)
{
    Read<T> out;
    const auto r = serverQuery(sql, key);
    if (!r) {
        out.status = ReadStatus::Failed;
        return out;
    }
    if (r->rows.empty())
        return out;
    out.status = ReadStatus::Found;
    out.row = fill([&](const char* column) { return serverValue(*r, column); });
    return out;
}

} // namespace

QString trimmedText(const db::Value& v)
{
    return QString::fromStdString(db::asText(v)).trimmed();
}

std::vector<TileFace> tileFaces(db::Connection& c)
{
    auto cur = c.query("SELECT g.goodno, g.goodname, g.photopath, g.listprice, e.wgprice, "
                       "e.wunit, e.tunitqty FROM goods g LEFT JOIN goodsext e ON e.goodno = "
                       "g.goodno ORDER BY " +
                       c.dialect().machineOrder("g.goodno") + " LIMIT 20");
    std::vector<TileFace> out;
    while (cur->next()) {
        TileFace f;
        f.goodno = QString::fromStdString(db::asText(cur->value(0)));
        f.goodname = trimmedText(cur->value(1));
        f.photopath = trimmedText(cur->value(2));
        f.listprice = db::asDecimal(cur->value(3));
        f.wgprice = db::asDecimal(cur->value(4));
        f.wunit = trimmedText(cur->value(5));
        f.tunitqty = db::asDecimal(cur->value(6));
        out.push_back(std::move(f));
    }
    return out;
}

TileReader::TileReader(db::Connection& connection, bool server) : c_(connection), server_(server) {}

Read<QString> TileReader::resolve(const QString& code)
{
    Read<QString> out;
    out.row = code;
    if (!server_) {
        masters::GoodsLookup g = masters::goodsByCode(c_, code);
        if (g.status != masters::GoodsFound::Found)
            g = masters::goodsByBarcode(c_, code);
        if (g.status == masters::GoodsFound::Found) {
            out.status = ReadStatus::Found;
            out.row = g.row.goodno;
        }
        return out;
    }
    for (const char* field : {"goodno", "gbarcode"}) {
        const auto r = serverQuery(QStringLiteral("SELECT goodno FROM st_goods WHERE %1 = ?")
                                       .arg(QString::fromLatin1(field)),
                                   code);
        if (!r) {
            out.status = ReadStatus::Failed;
            return out;
        }
        if (!r->rows.empty()) {
            out.status = ReadStatus::Found;
            out.row = trimmedText(serverValue(*r, "goodno"));
            return out;
        }
    }
    return out;
}

Read<TileGoods> TileReader::goods(const QString& goodno, const QStringList& serverColumns)
{
    Read<TileGoods> out;
    if (server_) {
        QStringList cols;
        for (const char* c : kGoodsColumns)
            cols << QString::fromLatin1(c);
        for (const QString& c : serverColumns)
            if (odbc::isSqlIdentifier(c) && !cols.contains(c))
                cols << c;
        return serverRow<TileGoods>(
            QStringLiteral("SELECT %1 FROM st_goods WHERE goodno = ?").arg(cols.join(u", ")),
            goodno, [](const auto& get) { return goodsFrom(get); });
    }
    const QString code = goodno.trimmed();
    for (const auto& [seen, read] : goodsRead_)
        if (seen == code)
            return read;
    auto cur = c_.query(localGoodsSql(c_.dialect()), {code.toStdString()});
    if (!cur->next()) {
        goodsRead_.emplace_back(code, out);
        return out;
    }
    out.status = ReadStatus::Found;
    // The statement gives the columns in the order of the two lists.
    out.row = goodsFrom([&](const char* name) -> db::Value {
        const int i = localColumn(name);
        if (i < 0)
            return db::Value{std::string()};
        db::Value v = cur->value(i);
        // A goods item without its goodsext row reads the tiles' fields as zeros.
        if (std::holds_alternative<std::monostate>(v))
            return std::strcmp(name, "unitp") == 0 ? db::Value{std::string()}
                                                   : db::Value{Decimal()};
        return v;
    });
    goodsRead_.emplace_back(code, out);
    return out;
}

Read<TileMember> TileReader::member(const QString& ctmno)
{
    Read<TileMember> out;
    if (ctmno.trimmed().isEmpty())
        return out;
    const auto fill = [&](const auto& get) {
        TileMember m;
        m.ctmno = trimmedText(get("ctmno"));
        m.vipno = trimmedText(get("vipno"));
        m.mobtel = trimmedText(get("mobtel"));
        m.enddate = trimmedText(get("enddate"));
        m.ctmname = trimmedText(get("ctmname"));
        m.attention = trimmedText(get("attention"));
        m.photo01 = trimmedText(get("photo01"));
        m.outside = intOf(get("outside"));
        m.discrate = decimalOf(get("discrate"));
        m.prepay = decimalOf(get("prepay"));
        return m;
    };
    if (server_)
        return serverRow<TileMember>(
            QStringLiteral("SELECT ctmno, outside, discrate FROM st_ctm WHERE ctmno = ?"),
            core::storedNumber(ctmno), fill);
    auto cur = c_.query("SELECT ctmno, vipno, mobtel, enddate, ctmname, attention, photo01, "
                        "outside, discrate, prepay FROM ctm WHERE ctmno = ?",
                        {core::storedNumber(ctmno).toStdString()});
    if (!cur->next())
        return out;
    out.status = ReadStatus::Found;
    out.row = fill([&](const char* name) -> db::Value {
        for (int i = 0; i < cur->columnCount(); ++i)
            if (cur->columnName(i) == name)
                return cur->value(i);
        return db::Value{std::string()};
    });
    return out;
}

Read<TileReader::Columns> TileReader::columns(const QString& goodno,
                                              const QStringList& goodsColumns,
                                              const QStringList& extColumns)
{
    Read<Columns> out;
    QStringList wanted;
    for (const QString& c : goodsColumns + extColumns)
        if (odbc::isSqlIdentifier(c) && !wanted.contains(c))
            wanted << c;
    if (wanted.isEmpty())
        return out;
    if (server_)
        return serverRow<Columns>(
            QStringLiteral("SELECT %1 FROM st_goods WHERE goodno = ?").arg(wanted.join(u", ")),
            goodno.trimmed(), [&](const auto& get) {
                Columns row;
                for (const QString& c : wanted)
                    row[c.toStdString()] = get(c.toLatin1().constData());
                return row;
            });
    const db::Dialect& d = c_.dialect();
    std::string sql = "SELECT g.goodno";
    for (const QString& c : wanted)
        sql += std::string(", ") + (extColumns.contains(c) ? "e." : "g.") +
               d.quoteIdent(c.toStdString());
    sql += " FROM goods g LEFT JOIN goodsext e ON e.goodno = g.goodno WHERE g.goodno = ?";
    auto cur = c_.query(sql, {goodno.trimmed().toStdString()});
    if (!cur->next())
        return out;
    out.status = ReadStatus::Found;
    for (int i = 0; i < wanted.size(); ++i) {
        db::Value v = cur->value(i + 1);
        // A goods item without its goodsext row: zeros, and blanks for its texts and dates.
        if (std::holds_alternative<std::monostate>(v)) {
            const db::TableDef* ext = c_.table("goodsext");
            bool text = false;
            if (ext)
                for (const auto& f : ext->fields)
                    if (f.name == wanted[i].toStdString())
                        text = f.type == db::FieldType::Char || f.type == db::FieldType::Date;
            v = text ? db::Value{std::string()} : db::Value{Decimal()};
        }
        out.row[wanted[i].toStdString()] = v;
    }
    return out;
}

} // namespace memberpos::tiles
