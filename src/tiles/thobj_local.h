#pragma once
// What the promotion tile reads of the store and the tiles' database beside the goods item:
// the marked-goods flag of the tile's code, stop-sale rows, members' own prices, a member's last
// price, component lists and promotion rows. Every key is a bound parameter; "the first row" is the
// first in stored order.
#include "platform/db/connection.h"
#include "platform/text/decimal.h"
#include "tiles/thobj.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace memberpos::tiles::local {

// The marked-goods flag of a code as a goods code (0 for none).
int goodsPgmark(db::Connection& c, const QString& goodno);

struct StopSale {
    int gmark = 0;
    QString besdate, eesdate; // 'YYYY-MM-DD', '' blank
};
std::optional<StopSale> stopSale(db::Connection& c, const QString& goodno);

// The member's own price valid on `today` (an end date blank or not before it).
std::optional<text::Decimal> memberPrice(db::Connection& c, const QString& goodno,
                                         const QString& ctmno, const QDate& today);
// The price of the member's stored line of the goods with the latest bill date.
std::optional<text::Decimal> lastPrice(db::Connection& c, const QString& goodno,
                                       const QString& ctmno);

bool hasBom(db::Connection& c, const QString& prodno);
struct BomItem {
    QString goodno;
    text::Decimal bomqty;
};
std::vector<BomItem> bomItems(db::Connection& c, const QString& prodno);

// The first promotion row of the goods in `table` (tile_promotion1 or tile_promotion2)
// whose dates hold `date` and whose daily window holds `hhmm`.
std::optional<TilePromotion> promotion(db::Connection& c, const char* table, const QString& goodno,
                                       const QString& date, const QString& hhmm);

} // namespace memberpos::tiles::local
