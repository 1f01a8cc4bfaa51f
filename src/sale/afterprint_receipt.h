#pragma once
// The receipts and goods labels of a stored bill: the receipt line table (equal lines
// merged when the settings ask for it, the line points worked out), the label table (one
// row a unit), and their print through the receipt and label layouts.
#include "core/settings_catalogue.h"
#include "platform/db/db_fwd.h"
#include "platform/report/renderer.h"
#include "platform/report/rowsource.h"
#include "platform/text/decimal.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace memberpos::sale {

struct PrintContext;

// One stored line: every field of the line by its name.
using LineFields = QVariantMap;

struct ReceiptTable {
    report::VectorRows rows;
    text::Decimal totalPoints; // nTotpointqty: the rounded line points, before any merge
    int lines = 0;             // nMaxline_no
};

// The stored lines of bill `tradeno` in line order, every field by its name (amounts as
// Decimal, text trimmed), and the goods names by goods code into `names`.
std::vector<LineFields> storedLines(db::Connection& connection, const QString& tradeno,
                                    QVariantMap& names);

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

// One receipt of the settings: whether it prints, on which printer or serial port, how
// many copies; the layout it prints through and the shop's serial program
// `prg/<program>.js` that prints it on a port; the number the wait word names.
struct ReceiptOutput {
    core::MarkPos on, printer, port, copies;
    QString layout;
    QString program;
    int number = 1;
};

// A stored bill's print: the named values the layouts and programs see, the receipt line
// table, and the label rows when labels print.
struct ReceiptJob {
    QVariantMap values;
    ReceiptTable table;
    std::optional<report::VectorRows> labels;
};

// The one print road after a stored bill, the counter's and the points desk's: each
// receipt that is on and has lines prints its copies (nCount, nCopynum) through its layout
// on its printer, or with a port set through its serial program (a port that does not
// open is passed over without a word; a program that is missing, fails or sends nothing
// is said once); then the labels on the label printer. A layout or printer that is not
// there is named; the bill stays stored either way.
void printReceiptJob(std::span<const ReceiptOutput> outputs, ReceiptJob& job,
                     const PrintContext& context);

// Where a rendered receipt or label goes: `printer` is the settings' printer (empty: the
// program's printer). False when it did not print. The default prints with the layout's
// copies; tests catch the documents.
using ReceiptSink = std::function<bool(const report::Document& doc, const QString& printer)>;
ReceiptSink setReceiptSink(ReceiptSink sink);

// Prints the receipts that are on (through their layouts, each copy) and the labels of the
// stored bill, and stores the print time on the bill. A receipt on a serial port goes
// through the shop's program rptset<n> (afterprint_serial.h), once a copy.
void printReceipts(const QString& tradeno, const PrintContext& context);

} // namespace memberpos::sale
