/*
 * Adds up the open order's lines into counters, discount, tax and total, by one of two rules.
 * orderTotals walks the view by position in a single pass, and the presence of a SimpleTotalsRule
 * decides how discount lines are recognised, how quantities round and how the tax rate is chosen.
 * The result is built from the arguments and the settings marks, so the caller has to pass in the
 * tax now on screen for it to be kept.
 */
#include "ordering/order_totals.h"

#include "core/settings_catalogue.h"
#include "ledger/billrules.h"
#include "ordering/ordering_marks.h"

namespace memberpos::ordering {

using text::Decimal;

namespace {

int digit(core::MarkPos at)
{
    // A mark that is blank or not a digit means no decimals.
    const QChar c = core::markChar(at);
    return c.isDigit() ? c.digitValue() : 0;
}

QString trimmedText(db::View& v, int position, int field)
{
    return QString::fromStdString(db::asText(v.valueAt(position, field))).trimmed();
}

} // namespace

OrderDecimals orderDecimals()
{
    return {digit(core::marks::qty_decimals), digit(core::marks::price_decimals),
            digit(core::marks::amount_decimals)};
}

bool countsInQuantity(const QString& okind, const QString& goodname2)
{
    const QString kind = okind.trimmed();
    if (kind == u"折" || kind == u"刪")
        return false;
    // Set-meal parts are told by the leading "-" alone, so a renamed line can change the quantity
    // count.
    const QString name = goodname2.trimmed();
    return name != u"服務費" && !name.startsWith(u'-');
}

bool SimpleTotalsRule::isDiscount(const QString& okind) const
{
    const QString kind = okind.trimmed();
    return kind == discount.trimmed() || kind == u"折";
}

bool SimpleTotalsRule::countsInQuantity(const QString& okind, const QString& goodname2) const
{
    // Both sides are trimmed because the rule's words and the stored fields may carry padding.
    return !isDiscount(okind) && okind.trimmed() != attach.trimmed() &&
           goodname2.trimmed() != service.trimmed();
}

OrderTotals orderTotals(db::View& lines, const QString& invoiceKind, Decimal orderRate,
                        Decimal shownTax, const OrderDecimals& d, const SimpleTotalsRule* simple)
{
    OrderTotals t;
    const int qty = lines.fieldIndex("tradeqty");
    const int price = lines.fieldIndex("saleprice");
    const int kind = lines.fieldIndex("okind");
    const int name = lines.fieldIndex("goodname2");
    const int count = lines.rowCount();
    t.lines = count;
    for (int i = 0; i < count; ++i) {
        const Decimal q = db::asDecimal(lines.valueAt(i, qty));
        const Decimal amount =
            ledger::lineAmount(q, db::asDecimal(lines.valueAt(i, price)), d.amount);
        const QString okind = trimmedText(lines, i, kind);
        // Discount lines go into the amount too; t.discount is a separate subtotal and must not be
        // taken off again.
        t.amount += amount;
        if (simple) {
            if (simple->isDiscount(okind))
                t.discount += amount;
            if (simple->countsInQuantity(okind, trimmedText(lines, i, name)))
                t.quantity += q.round(d.qty);
            continue;
        }
        if (okind == u"折")
            t.discount += amount;
        // Each line is rounded before it is added: two lines of 1.4 count 1 + 1 = 2, not the 3
        // that rounding 2.8 would give.
        if (countsInQuantity(okind, trimmedText(lines, i, name)))
            t.quantity += q.round(0);
    }
    t.quantity = t.quantity.round(simple ? d.qty : 0);
    // The three-part invoice adds the tax at a rate on top, by the bill's rule; any other
    // kind keeps the tax the screen shows.
    bool taxAdded = false;
    Decimal rate = orderRate;
    if (simple) {
        taxAdded = invoiceKind.trimmed() == simple->triple.trimmed();
    } else if (invoiceKind.trimmed() == QStringView(kTripleInvoice)) {
        taxAdded = true;
        // Only '!' lets the order's own rate through; any other mark makes it 5 percent.
        if (core::markChar(marks::order_tax_rate_source) != u'!')
            rate = Decimal(5);
    }
    t.tax =
        taxAdded ? ledger::billTotals(t.amount, ledger::kTaxAdded, rate, d.amount).tax : shownTax;
    t.total = t.tax + t.amount;
    return t;
}

} // namespace memberpos::ordering
