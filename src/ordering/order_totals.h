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

// The simplified screen's rule: the words that tell a set meal's component, the service
// charge and a discount line (the English screen has its own); quantities keep their
// decimals; the tax of the three-part invoice (`triple`) always comes from the order's rate.
struct SimpleTotalsRule {
    QString attach = QStringLiteral("附");
    QString service = QStringLiteral("服務費");
    QString discount = QStringLiteral("折");
    QString triple = QString::fromUtf16(kTripleInvoice);
    // A combo offer's discount line is "折" in either language.
    bool isDiscount(const QString& okind) const;
    bool countsInQuantity(const QString& okind, const QString& goodname2) const;
};

// `invoiceKind` as the screen shows it; `orderRate` the order's own tax rate in percent;
// `shownTax` the tax the screen shows now, kept for any kind but 三聯. With `simple` the
// simplified screen's rule counts.
OrderTotals orderTotals(db::View& lines, const QString& invoiceKind, text::Decimal orderRate,
                        text::Decimal shownTax, const OrderDecimals& d,
                        const SimpleTotalsRule* simple = nullptr);

} // namespace memberpos::ordering
