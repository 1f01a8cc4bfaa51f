#include "tiles/thobje.h"

#include "core/msgbox.h"
#include "platform/db/connection.h"
#include "platform/device/scale.h"
#include "tiles/messages.h"
#include "tiles/tile_settings.h"

namespace memberpos::tiles {

using text::Decimal;

namespace {

QString textOf(const db::Value& v)
{
    return db::isNull(v) ? QString() : QString::fromStdString(db::asText(v)).trimmed();
}

Decimal decimalOf(const db::Value& v)
{
    return db::isNull(v) ? Decimal() : db::asDecimal(v);
}

} // namespace

std::optional<WeighedGoods> readWeighedGoods(db::Connection& c, const QString& goodno)
{
    const db::Dialect& d = c.dialect();
    // A goods item without its goodsext row has no weight unit and no price per weight.
    const std::string sql = "SELECT g.goodno, g.goodname, g.spec, g." + d.quoteIdent("unit") +
                            ", e.wunit, e.wgprice, g.gw, g.effdays FROM goods g "
                            "LEFT JOIN goodsext e ON e.goodno = g.goodno WHERE g.goodno = ?";
    QString key = goodno;
    while (key.endsWith(u' '))
        key.chop(1);
    if (key.isEmpty())
        return std::nullopt;
    auto cur = c.query(sql, {key.toStdString()});
    if (!cur->next())
        return std::nullopt;
    WeighedGoods g;
    g.goodno = textOf(cur->value(0));
    g.goodname = textOf(cur->value(1));
    g.spec = textOf(cur->value(2));
    g.unit = textOf(cur->value(3));
    g.wunit = textOf(cur->value(4));
    g.wgprice = decimalOf(cur->value(5));
    g.gw = decimalOf(cur->value(6));
    g.effdays = int(decimalOf(cur->value(7)).toInt());
    return g;
}

Decimal weighOnScale(device::Kvmscom& control, int port, int attempts)
{
    for (int n = 0; n < std::max(attempts, 1); ++n) {
        const Decimal w = device::readweight(control, port);
        if (!w.isZero())
            return w;
    }
    core::msgbox(QString::fromUtf8(msg::weightZero.zh));
    return {};
}

Thobje::Thobje(EntryHost& host, const QString& name, QWidget* parent)
    : GoodsTile(host, name, true, parent), entry_(host)
{
}

Decimal Thobje::weight()
{
    if (tileChar(marks::entry_scale_on) != u'1')
        return 1;
    return weighOnScale(entry_.kvmscomqty(), tileNumber(marks::entry_scale_port),
                        tileNumber(marks::entry_scale_retries));
}

bool Thobje::touch()
{
    const QString code = pgoodno.trimmed();
    if (code.isEmpty())
        return true;
    TileReader reader(entry_.connection(), false);
    const QString goodno = reader.resolve(code).row;
    if (const std::optional<WeighedGoods> g = readWeighedGoods(entry_.connection(), goodno)) {
        entry_.fillGoods({g->goodno, g->goodname, g->spec, g->unit, g->wunit, g->wgprice, 1});
        entry_.setWeight(weight());
    }
    entry_.inputMode(QStringLiteral("商品"));
    return true;
}

bool Thobje::totals(Touch&, TileReader&)
{
    return true; // the entry keeps no sale
}

} // namespace memberpos::tiles
