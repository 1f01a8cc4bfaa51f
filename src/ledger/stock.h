#pragma once
// The one change of stock that the counter's save, the points desk, the void and the
// return share: the goods' total `goods.quantity` and the store's row in `dgoods` move
// by the same amount, relatively (`quantity = quantity + ?`), inside the caller's
// transaction, so workstations selling the same goods at once end at the sum.
#include "platform/db/connection.h"
#include "platform/text/decimal.h"

#include <QString>

namespace memberpos::ledger {

struct StockResult {
    bool goodsFound = false;    // the goods has a row in `goods`
    bool storeRowAdded = false; // the store had no `dgoods` row for it: one was added
};

// Adds `change` (negative for a sale) to the goods' quantity, when the goods is in
// `goods`, and to the (store, goods) row of `dgoods`, adding that row with `change` when
// there is none. Throws std::logic_error outside a transaction and db::DbError when a
// write fails.
StockResult changeStock(db::Connection& connection, const QString& stno, const QString& goodno,
                        text::Decimal change);

} // namespace memberpos::ledger
