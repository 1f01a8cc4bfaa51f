#include "ledger/stock.h"

#include <stdexcept>

namespace memberpos::ledger {

StockResult changeStock(db::Connection& c, const QString& stno, const QString& goodno,
                        text::Decimal change)
{
    if (c.transactionDepth() == 0)
        throw std::logic_error("stock changes only inside the caller's transaction");
    const std::string store = stno.trimmed().toStdString();
    const std::string goods = goodno.trimmed().toStdString();
    const db::Value amount{change};
    StockResult result;
    // The goods row first: its update locks it until the transaction ends, so a second
    // workstation changing the same goods waits here, and then sees the store row that
    // this one may add below rather than adding one of its own. (A code without a goods
    // row has no such lock: two first sales of it at once may each add a store row.)
    result.goodsFound =
        c.exec("UPDATE goods SET quantity = quantity + ? WHERE goodno = ?", {amount, goods}) > 0;
    if (c.exec("UPDATE dgoods SET quantity = quantity + ? WHERE stno = ? AND goodno = ?",
               {amount, store, goods}) == 0) {
        c.exec("INSERT INTO dgoods (stno, goodno, quantity) VALUES (?, ?, ?)",
               {store, goods, amount});
        result.storeRowAdded = true;
    }
    return result;
}

} // namespace memberpos::ledger
