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

// The goods columns the server's read takes beyond those a class asks for.
const char* const kServerGoodsColumns[] = {
    "goodno",     "goodname",   "gbarcode",   "photopath",  "listprice", "listprice1",
    "listprice2", "listprice3", "listprice4", "listprice5", "discrate",  "cost",
    "scost",      "stax",       "notaxmk",    "staxmk",     "shmark",    "stopmark"};
// The tiles' own columns, from goodsext in the store.
const char* const kExtColumns[] = {"zmark", "tunitqty", "unitp",  "weightmk",
                                   "wgw",   "wunit",    "wgprice"};

Decimal decimalOf(const db::Value& v)
{
    return db::asDecimal(v);
}

int intOf(const db::Value& v)
{
    return int(db::asDecimal(v).toInt());
}

// The tiles' fields from values named by column.
template <class Get> GoodsExt extFrom(const Get& get)
{
    GoodsExt e;
    e.zmark = intOf(get("zmark"));
    e.tunitqty = decimalOf(get("tunitqty"));
    e.unitp = trimmedText(get("unitp"));
    e.weightmk = intOf(get("weightmk"));
    e.wgw = decimalOf(get("wgw"));
    e.wunit = trimmedText(get("wunit"));
    e.wgprice = decimalOf(get("wgprice"));
    return e;
}

// The goods item from values named by column.
template <class Get> GoodsItem itemFrom(const Get& get)
{
    const auto columns = masters::goodsRowColumns();
    GoodsItem item;
    item.goods = masters::goodsRowFrom([&](std::size_t at) { return get(columns[at]); }, kTileFill);
    item.ext = extFrom(get);
    return item;
}

// The store's goods read: every column of GoodsRow from goods, then the tiles' of
// goodsext; a goods item without its goodsext row reads those as nulls.
struct LocalGoodsSql {
    std::string dialect; // the quoting of a name and the machine order, which build them
    std::string one;     // the item of one code: WHERE g.goodno = ?
    std::string faces;   // the first twenty items in code order, as the screens' tiles show
};

const LocalGoodsSql& localGoodsSql(const db::Dialect& d)
{
    // Built once for each engine (a program may hold stores of both); what differs
    // between them is the quoting of a name and the machine order of a code.
    static std::vector<LocalGoodsSql> built;
    const std::string order = d.machineOrder("g.goodno");
    const std::string dialect = d.quoteIdent("goodno") + '|' + order;
    for (const LocalGoodsSql& b : built)
        if (b.dialect == dialect)
            return b;
    std::string sql = "SELECT ";
    for (const char* c : masters::goodsRowColumns())
        sql += std::string("g.") + d.quoteIdent(c) + ", ";
    for (const char* c : kExtColumns)
        sql += std::string("e.") + d.quoteIdent(c) + ", ";
    sql.resize(sql.size() - 2);
    sql += " FROM goods g LEFT JOIN goodsext e ON e.goodno = g.goodno";
    built.push_back(
        {dialect, sql + " WHERE g.goodno = ?", sql + " ORDER BY " + order + " LIMIT 20"});
    return built.back();
}

// The goods item of the current row of a store read made by localGoodsSql.
GoodsItem localItem(db::Cursor& cur)
{
    const std::size_t ext = masters::goodsRowColumns().size();
    GoodsItem item;
    item.goods =
        masters::goodsRowFrom([&](std::size_t at) { return cur.value(int(at)); }, kTileFill);
    item.ext = extFrom([&](const char* name) {
        int at = int(ext);
        for (const char* c : kExtColumns) {
            if (std::strcmp(c, name) == 0)
                break;
            ++at;
        }
        return cur.value(at);
    });
    return item;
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

std::vector<GoodsItem> tileFaces(db::Connection& c)
{
    auto cur = c.query(localGoodsSql(c.dialect()).faces);
    std::vector<GoodsItem> out;
    while (cur->next()) {
        out.push_back(localItem(*cur));
        // The tile keeps the code as stored, a blank head included, to read it again.
        out.back().goods.goodno = QString::fromStdString(db::asText(cur->value(0)));
    }
    return out;
}

std::optional<GoodsItem> storedGoods(db::Connection& c, const QString& code)
{
    auto cur = c.query(localGoodsSql(c.dialect()).one, {code.toStdString()});
    if (!cur->next())
        return std::nullopt;
    return localItem(*cur);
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

Read<GoodsItem> TileReader::goods(const QString& goodno, const QStringList& serverColumns)
{
    Read<GoodsItem> out;
    if (server_) {
        QStringList cols;
        for (const char* c : kServerGoodsColumns)
            cols << QString::fromLatin1(c);
        for (const QString& c : serverColumns)
            if (odbc::isSqlIdentifier(c) && !cols.contains(c))
                cols << c;
        return serverRow<GoodsItem>(
            QStringLiteral("SELECT %1 FROM st_goods WHERE goodno = ?").arg(cols.join(u", ")),
            goodno, [](const auto& get) { return itemFrom(get); });
    }
    const QString code = goodno.trimmed();
    for (const auto& [seen, read] : goodsRead_)
        if (seen == code)
            return read;
    if (std::optional<GoodsItem> item = storedGoods(c_, code)) {
        out.status = ReadStatus::Found;
        out.row = std::move(*item);
    }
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
