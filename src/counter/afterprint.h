#pragma once
// What the counter prints once a sale is stored, read from the stored bill: the invoice in
// the one format the settings select.
#include <QString>

namespace memberpos::counter {

class Output4;

// The invoice of the stored bill `tradeno`: e-invoice format (both switches on), else the
// standard format, else the serial roll printer, else nothing.
void printInvoice(Output4& counter, const QString& tradeno);

// The counter's print key: the standard-format invoice of the open sale before it is
// saved. Writes the payment, tax kind and currency onto the open sale; an invoice sale
// has its roll checked, takes its invoice numbers and a new bill number (each take its
// own transaction, so they stay used whether or not the sale is saved) and prints; a
// zero-tax sale only takes a bill number while it is being added. Nothing is stored.
// False when it refuses.
bool prnbtn(Output4& counter);

} // namespace memberpos::counter
