#pragma once
// What the promotion tile reads of the store and the tiles' database: the goods fields
// beyond the common ones, stop-sale rows, members' own prices, a member's last price,
// component lists and promotion rows. Every key is a bound parameter; "the first row" is
// the first in stored order.
#include "platform/db/connection.h"
#include "platform/text/decimal.h"
#include "tiles/thobj.h"

#include <QDate>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace memberpos::tiles::local {

struct ThobjGoods {
    int pgmark = 0, cobmk = 0, weightmk = 0;
    text::Decimal quantity, safeqty, limitprice, wgw;
    QString kindno;
    std::array<text::Decimal, 9> levels{}; // listprice1 to listprice9
    std::array<text::Decimal, 10> maxqty{}, mprice{};
};
// The fields of a goods item (all zeros for none).
ThobjGoods thobjGoods(db::Connection& c, const QString& goodno);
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
