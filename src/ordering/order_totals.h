#pragma once
// The open order's counters and totals as the ordering screen shows them: the number of
// lines, the total quantity, the amount, the discount lines' total, the tax and the total
// with tax. One rule for the screen's own keys and for every button that adds lines.
#include "platform/db/view.h"
#include "platform/text/decimal.h"

#include <QString>

namespace memberpos::ordering {

// The decimal places of quantities, unit prices and amounts (main settings 250 to 252).
struct OrderDecimals {
    int qty = 0;
    int price = 0;
    int amount = 0;
};
OrderDecimals orderDecimals();

// The invoice kind that makes the screen work the tax out of the order's rate.
inline constexpr char16_t kTripleInvoice[] = u"三聯";

// Whether a line counts in the total quantity: not a discount line ("折"), not a line
// struck off ("刪"), not the service charge and not a set-meal part (its name begins
// with "-").
bool countsInQuantity(const QString& okind, const QString& goodname2);

struct OrderTotals {
    int lines = 0;          // every line, parts and discount lines included
    text::Decimal quantity; // whole units
    text::Decimal amount;   // quantity x price of each line, rounded, summed
    text::Decimal discount; // the same over the discount lines
    text::Decimal tax;
    text::Decimal total; // amount + tax
};

// `invoiceKind` as the screen shows it; `orderRate` the order's own tax rate in percent;
// `shownTax` the tax the screen shows now, kept for any kind but 三聯.
OrderTotals orderTotals(db::View& lines, const QString& invoiceKind, text::Decimal orderRate,
                        text::Decimal shownTax, const OrderDecimals& d);

} // namespace memberpos::ordering
