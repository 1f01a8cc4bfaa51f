#include "ledger/stock.h"

#include "core/docnumbers.h"

#include <stdexcept>

namespace memberpos::ledger {

namespace {

void requireTransaction(const db::Connection& c)
{
    if (c.transactionDepth() == 0)
        throw std::logic_error("stock changes only inside the caller's transaction");
}

// A goods or store number as its master stores it: a blank head is part of the number,
// so a trimmed copy would miss the master's row (and add a second store row).
std::string key(const QString& number)
{
    return core::storedNumber(number).toStdString();
}

} // namespace

bool changeGoodsStock(db::Connection& c, const QString& goodno, text::Decimal change)
{
    requireTransaction(c);
    return c.exec("UPDATE goods SET quantity = quantity + ? WHERE goodno = ?",
                  {db::Value{change}, key(goodno)}) > 0;
}

bool changeStoreStock(db::Connection& c, const QString& stno, const QString& goodno,
                      text::Decimal change, bool addStoreRow)
{
    requireTransaction(c);
    const std::string store = key(stno);
    const std::string goods = key(goodno);
    const db::Value amount{change};
    if (c.exec("UPDATE dgoods SET quantity = quantity + ? WHERE stno = ? AND goodno = ?",
               {amount, store, goods}) > 0 ||
        !addStoreRow)
        return false;
    c.exec("INSERT INTO dgoods (stno, goodno, quantity) VALUES (?, ?, ?)", {store, goods, amount});
    return true;
}

StockResult changeStock(db::Connection& c, const QString& stno, const QString& goodno,
                        text::Decimal change, bool addStoreRow)
{
    requireTransaction(c);
    StockResult result;
    // The goods row first: its update locks it until the transaction ends, so a second
    // workstation changing the same goods waits here, and then sees the store row that
    // this one may add below rather than adding one of its own. (A code without a goods
    // row has no such lock: two first sales of it at once may each add a store row.)
    result.goodsFound = changeGoodsStock(c, goodno, change);
    result.storeRowAdded = changeStoreStock(c, stno, goodno, change, addStoreRow);
    return result;
}

} // namespace memberpos::ledger
