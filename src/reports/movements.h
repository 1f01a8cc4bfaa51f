#pragma once
// The rows of the point movement lists (by card, and by card and points item): sale or
// bill movements, point-change notes and the opening line "前期" that brings a card's (or
// a card and item's) points forward from before the period, put in the list's order with
// a running balance that restarts at each change of card (and item).
#include "platform/text/decimal.h"

#include <string>
#include <vector>

namespace memberpos::reports {

struct Movement {
    enum Source { Sale = 1, Note = 2, Opening = 3 };
    std::string ctmno;
    std::string ctmname;
    std::string vipno;
    std::string datadate; // YYYY-MM-DD
    std::string tradeno;
    text::Decimal points; // signed: > 0 added, otherwise used
    std::string goodno;   // the points item ('' in the lists by card)
    std::string goodname;
    Source source = Sale;
    long long order = 0; // the order gathered within its source

    text::Decimal addpoint() const { return points > text::Decimal{} ? points : text::Decimal{}; }
    text::Decimal usepoint() const { return points > text::Decimal{} ? text::Decimal{} : -points; }
};

// The keys a list is sorted by, each in the MACHINE order of its text.
enum class MovementKey { Member, Card, Item, Date };

// The rows sorted by `keys` (ties by source, then the order gathered), each with its
// running balance after it; the balance restarts at 0 whenever the card differs from the
// row before, and the item too when `perItem`.
struct BalancedMovement {
    Movement row;
    text::Decimal balance;
};
std::vector<BalancedMovement> withBalances(std::vector<Movement> rows,
                                           const std::vector<MovementKey>& keys, bool perItem);

} // namespace memberpos::reports
