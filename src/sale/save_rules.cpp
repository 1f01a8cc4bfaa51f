/*
 * Works out a sale's discount shares, line points and reward figure from the values passed in, in
 * decimal arithmetic and with no state between calls. The functions do not call one another;
 * spreadDiscounts() writes its results into its input, after zeroing the shares found there.
 */
#include "sale/save_rules.h"

namespace memberpos::sale {

using text::Decimal;

void spreadDiscounts(std::vector<SpreadLine>& lines, int amountDecimals)
{
    for (SpreadLine& l : lines)
        l.disprice = Decimal();
    for (std::size_t d = 0; d < lines.size(); ++d) {
        if (!lines[d].discount)
            continue;
        const Decimal discount = lines[d].price;
        std::vector<std::size_t> base;
        Decimal total;
        for (std::size_t i = 0; i < d; ++i) {
            if (lines[i].discount)
                continue;
            base.push_back(i);
            total += (lines[i].price * lines[i].quantity).round(amountDecimals) - lines[i].disprice;
        }
        // Nothing to share over, and total is the divisor below.
        if (total.isZero())
            continue;
        // With a negative discount price, taking the share away raises disprice. Three goods of
        // 100 under a discount of -10 get 3 each; the shares make -9, so the last line takes the
        // missing 1 and ends at 4.
        Decimal shares;
        for (std::size_t i : base) {
            const Decimal net =
                (lines[i].price * lines[i].quantity).round(amountDecimals) - lines[i].disprice;
            const Decimal share = (discount * net / total).round(0);
            lines[i].disprice -= share;
            shares += share;
        }
        if (shares != discount)
            lines[base.back()].disprice += shares - discount;
    }
}

Decimal linePoints(int ppttype, Decimal quantity, Decimal pointqty, int qtyDecimals)
{
    switch (ppttype) {
    case 1:
        return (quantity * pointqty.abs()).round(qtyDecimals);
    case 2:
        return -(quantity * pointqty.abs()).round(qtyDecimals);
    default:
        return (quantity * pointqty).round(qtyDecimals);
    }
}

std::optional<Decimal> rewardNotice(Decimal before, Decimal deducted, Decimal threshold,
                                    bool eachMultiple)
{
    if (threshold.sign() <= 0 || deducted.sign() <= 0)
        return std::nullopt;
    const Decimal after = before + deducted;
    if (!eachMultiple) {
        if (before < threshold && after >= threshold)
            return after;
        return std::nullopt;
    }
    // With 90 before, 20 deducted and a threshold of 100, the whole multiples go from 0 to 1 and
    // 110 is shown.
    if (before.sign() > 0) {
        const Decimal ratio = after / threshold;
        if (ratio > Decimal(1) &&
            ratio.truncate(0) - (before / threshold).truncate(0) == Decimal(1))
            return after;
        return std::nullopt;
    }
    if (deducted / threshold > Decimal(1))
        return after;
    return std::nullopt;
}

} // namespace memberpos::sale
