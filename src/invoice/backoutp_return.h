#pragma once
// The return of sold lines, without the screen: the three lists of returnable lines
// that fill the return work table, and one return (single lines or one whole bill) as one
// transaction over the bills, their lines, stock and point balances, with the return-bill
// numbers taken inside it.
#include "platform/db/connection.h"
#include "platform/text/decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace memberpos::invoice {

using text::Decimal;

enum class ReturnList { Goods, Date, Bill };

// Empties the work table `work` (the counter's, by its SQL name) and fills it with the
// sold lines still returnable, newest first: by goods (`key` a goods code, any date), by
// date (`from` .. `to`) or by bill (`key` a bill number, every row ticked). One row a
// sold line, `tradeqty2` the quantity still returnable (what the live return bills of
// the same bill and goods took back is counted off). Returns the rows listed.
int listReturnable(db::Connection& connection, const std::string& work, ReturnList list,
                   const QString& key, const QDate& from = {}, const QDate& to = {});

// The seven tenders of a whole-bill refund.
struct RefundSplit {
    Decimal cashpay, billpay, pcardpay, crdpay, othpay3, othpay1, othpay2;
    Decimal sum() const
    {
        return cashpay + billpay + pcardpay + crdpay + othpay3 + othpay1 + othpay2;
    }
};

// A line of the work table that is returned.
struct ReturnLine {
    QString tradeno; // the sold bill
    std::int64_t pkno = 0;
    QString goodno, goodno2, ctmno, recpno;
    Decimal saleprice, qty, pointqty, taxrate, taxamt;
    int taxmark = 0;
};

struct ReturnRequest {
    bool wholeBill = false; // one bill for every line (of `soldBill`), else one per line
    QString soldBill;
    std::vector<ReturnLine> lines;
    RefundSplit split; // whole bill only
    QString salesno, stno, schno;
    QDate tradedate;
};

// A point change the chip card in the reader must carry once the return is stored.
struct ChipChange {
    QString vipno;
    Decimal points;
};

struct ReturnResult {
    bool committed = false;
    // One character per table (outp, opitem, goods, dgoods, vipcnast, goodpoint): '0'
    // for the table whose write failed. Empty when the return stopped before any write
    // (the bill numbers used up, the wait for the counter given up).
    QString flags;
    QStringList bills; // the return bills written, in order
    std::vector<ChipChange> chip;
};

// The work table's ticked rows that have a goods code, in list order.
std::vector<ReturnLine> tickedLines(db::Connection& connection, const std::string& work);

// Writes the return in one transaction; a failure rolls all of it back, the bill numbers
// included.
ReturnResult returnSales(db::Connection& connection, const ReturnRequest& request);

} // namespace memberpos::invoice
