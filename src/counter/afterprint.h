#pragma once
// What the counter prints once a sale is stored, read from the stored bill: the invoice in
// the one format the settings select.
#include <QString>

namespace memberpos::counter {

class Output4;

// The invoice of the stored bill `tradeno`: e-invoice format (both switches on), else the
// standard format, else the serial roll printer, else nothing.
void printInvoice(Output4& counter, const QString& tradeno);

// The record toolbar's print of the counter: the standard-format invoice of the bill on the
// form, only when that bill is stored, with the invoice and bill numbers it carries. It
// takes no number: numbers taken for a sale that may never be stored would leave holes in
// the pre-numbered roll. While a sale is being added or edited (the counter always is) it
// refuses. False when it refuses or nothing was printed.
bool printStoredInvoice(Output4& counter);

} // namespace memberpos::counter
