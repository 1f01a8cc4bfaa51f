#pragma once
// The rules of the save of a sale that need no screen and no store: the spread of the
// bill's discount lines over the goods lines before them, the points of a line by the
// points mode, the walk-in test and the reward notice's figures.
#include "platform/text/decimal.h"

#include <QString>
#include <optional>
#include <vector>

namespace memberpos::sale {

// One line of the spread, in line order: a discount line spreads its unit price (not
// price x quantity) over the goods lines before it, on their amounts net of the shares of
// earlier discount lines, each share a whole number, the remainder on the last of them.
struct SpreadLine {
    bool discount = false;
    text::Decimal price;
    text::Decimal quantity;
    text::Decimal disprice; // out: the line's share of the discounts, positive
};
void spreadDiscounts(std::vector<SpreadLine>& lines, int amountDecimals);

// The points of a line, q, by the points mode: 0 sale, 1 store value (|points|), 2 deduct
// points (-|points|), rounded to the quantity decimals.
text::Decimal linePoints(int ppttype, text::Decimal quantity, text::Decimal pointqty,
                         int qtyDecimals);

// The reward notice after a deduction in the cloud: the figure to show, nullopt for none.
// `before` the points deducted before this bill (T), `deducted` this bill's (d, positive),
// `threshold` the setting's figure (B); `eachMultiple` for the mode other than '0'. None
// while the threshold is 0 or less: it is a divisor.
std::optional<text::Decimal> rewardNotice(text::Decimal before, text::Decimal deducted,
                                          text::Decimal threshold, bool eachMultiple);

} // namespace memberpos::sale
