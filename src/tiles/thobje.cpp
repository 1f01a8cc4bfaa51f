/*
 * Fills a goods entry from one touch on a weighed-goods tile. The touch resolves the tile's code,
 * reads the goods item, hands its fields to the host and then the scale's weight, and ends by
 * returning the host to goods input. The goods lookup and the scale loop are free functions
 * because they need no tile state.
 */
#include "tiles/thobje.h"

#include "core/blanks.h"
#include "core/msgbox.h"
#include "platform/db/connection.h"
#include "platform/device/scale.h"
#include "tiles/messages.h"
#include "tiles/tile_settings.h"

namespace memberpos::tiles {

using text::Decimal;

std::optional<GoodsItem> readWeighedGoods(db::Connection& c, const QString& goodno)
{
    // Blanks at the end are cut and those at the front stay, since they belong to the code.
    QString key = core::rightTrimmed(goodno);
    if (key.isEmpty())
        return std::nullopt;
    // A goods item without its goodsext row has no weight unit and no price per weight.
    return storedGoods(c, key);
}

Decimal weighOnScale(device::Kvmscom& control, int port, int attempts)
{
    // A count of 0 or below still gives one reading. With 3 attempts, readings of 0, 0 and 1.25
    // return 1.25 without a message.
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
    // With the scale switched off the weight is 1, not 0, and the scale isn't touched.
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
    // An unknown code leaves the host's fields as they were; the input mode is still reset below.
    if (const std::optional<GoodsItem> g = readWeighedGoods(entry_.connection(), goodno)) {
        entry_.fillGoods({g->goods.goodno, g->goods.goodname, g->goods.spec, g->goods.unit,
                          g->ext.wunit, g->ext.wgprice, 1});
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
