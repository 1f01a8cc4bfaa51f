#pragma once
// What the counter prints once a sale is stored, read from the stored bill: the invoice in
// the one format the settings select.
#include "platform/db/db_fwd.h"
#include "platform/text/decimal.h"
#include "sale/printcontext.h"

#include <QDate>
#include <QString>
#include <functional>

namespace memberpos::sale {

// The invoice of the stored bill `tradeno`: e-invoice format (both switches on), else the
// standard format, else the serial roll printer, else nothing.
void printInvoice(const QString& tradeno, const PrintContext& context);

// The counter's print key: the standard-format invoice of the open sale before it is
// saved. Writes the payment, tax kind and currency onto the open sale; an invoice sale
// has its roll checked, takes its invoice numbers and a new bill number (each take its
// own transaction, so they stay used whether or not the sale is saved) and prints; a
// zero-tax sale only takes a bill number while it is being added. Nothing is stored.
// False when it refuses.
struct PrintKeySale {
    db::View& header;      // the open sale's header
    db::View& lines;       // and its lines
    bool adding = false;   // a new sale (else one being changed, or none open)
    bool editing = false;  // a stored sale being changed
    int taxKind = 3;       // 1 three-part, 2 two-part, 3 zero tax
    QDate date{};          // the bill date the counter shows
    text::Decimal total{}; // the total the counter shows
    // Shows a bill number the key took on the counter.
    std::function<void(const QString&)> showBillNumber{};
};
bool prnbtn(const PrintKeySale& sale, const PrintContext& context);

} // namespace memberpos::sale
