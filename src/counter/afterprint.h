#pragma once
// What the counter prints once a sale is stored, read from the stored bill: the invoice in
// the one format the settings select.
#include <QString>

namespace memberpos::counter {

class Output4;

// The invoice of the stored bill `tradeno`: e-invoice format (both switches on), else the
// standard format, else the serial roll printer, else nothing.
void printInvoice(Output4& counter, const QString& tradeno);

} // namespace memberpos::counter
