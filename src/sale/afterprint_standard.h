#pragma once
// The standard-format invoice of a stored bill: its lines padded to whole invoice pages
// with a "--- 以下空白 ---" row, and its named values, printed through the layout rprecps.
#include "framework/control_fwd.h"
#include "platform/report/rowsource.h"
#include "platform/text/decimal.h"

#include <QString>
#include <QVariantMap>

namespace memberpos::sale {

inline constexpr char kBlankBelow[] = "--- 以下空白 ---";

// Blank rows that pad `rows` lines to whole pages of `perPage` (0 taken as 8).
int standardPadding(int rows, int perPage);

// Amount and tax of a two-part (tax-included) sale shown with the tax taken out at the
// sale's own rate (percent): tax = amount - round(amount / (1 + rate / 100), decimals).
struct TaxShown {
    text::Decimal amount, tax;
};
TaxShown taxTakenOut(text::Decimal amount, text::Decimal ratePercent, int decimals);

// The line table and the named values of the stored bill; false when there is no bill.
bool standardInvoiceData(db::Connection& connection, const QString& tradeno,
                         report::VectorRows& rows, QVariantMap& values);

// Prints the stored bill in the standard format through rprecps, every page and without
// the page question (the run asks nothing; the user's setting is left as it is). True
// when the printer took it.
bool printStandardInvoice(db::Connection& connection, const QString& tradeno);

// A line of the open sale that goes onto its bill: it names goods and has a quantity (a
// line cleared during entry does not).
bool lineOnSale(db::View& lines, int position);
// The same for the open sale before it is stored: the header and the lines as the counter
// holds them.
bool standardInvoiceData(db::View& header, db::View& lines, report::VectorRows& rows,
                         QVariantMap& values);
bool printStandardInvoice(db::View& header, db::View& lines);

} // namespace memberpos::sale
