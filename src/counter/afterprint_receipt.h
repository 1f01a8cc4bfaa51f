#pragma once
// The receipts and goods labels of a stored bill: the receipt line table (equal lines
// merged when the settings ask for it, the line points worked out), the label table (one
// row a unit), and their print through the receipt and label layouts.
#include "platform/report/rowsource.h"
#include "platform/text/decimal.h"

#include <QString>
#include <QVariantMap>

#include <vector>

namespace memberpos::counter {

struct PrintContext;

// One stored line: every field of the line by its name.
using LineFields = QVariantMap;

struct ReceiptTable {
    report::VectorRows rows;
    text::Decimal totalPoints; // nTotpointqty: the rounded line points, before any merge
    int lines = 0;             // nMaxline_no
};

// The line fields plus `rem3` (the merge key: goods code 20, remark 40, unit price as 14
// characters with 4 decimals) and `goodname` (from `names`, cut to 60); `pointqty` becomes
// the line's points (quantity x points a unit, to `qtyDecimals`). With `merge` the lines
// of one key become one row with the summed quantity and points, in key order; `line_no`
// numbers the rows.
ReceiptTable receiptTable(const std::vector<LineFields>& lines, bool merge, int qtyDecimals,
                          const QVariantMap& names);

// One row a label: ceil(quantity) copies of each line with a quantity above 0, each with
// `lotno` "i/n" (n with the quantity decimals) and `goodname`.
report::VectorRows labelTable(const std::vector<LineFields>& lines, int qtyDecimals,
                              const QVariantMap& names);

// Prints the receipts that are on (through their layouts, each copy) and the labels of the
// stored bill, and stores the print time on the bill. A receipt on a serial port goes
// through the shop's program rptset<n> (afterprint_serial.h), once a copy.
void printReceipts(const QString& tradeno, const PrintContext& context);

} // namespace memberpos::counter
