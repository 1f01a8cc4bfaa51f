/*
 * Sorts point movements by the caller's keys and then adds up a running balance in one pass over
 * the sorted rows.
 */
#include "reports/movements.h"

#include "platform/text/big5.h"

#include <algorithm>

namespace memberpos::reports {

namespace {

const std::string& keyOf(const Movement& m, MovementKey key)
{
    switch (key) {
    case MovementKey::Member:
        return m.ctmno;
    case MovementKey::Card:
        return m.vipno;
    case MovementKey::Item:
        return m.goodno;
    case MovementKey::Date:
        break;
    }
    return m.datadate;
}

} // namespace

// The keys must bring a card's rows together (and an item's when perItem), since the balance
// restarts at each change: points 10 and -4 give 10 and 6, and a following card's 5 starts again
// at 5.
std::vector<BalancedMovement> withBalances(std::vector<Movement> rows,
                                           const std::vector<MovementKey>& keys, bool perItem)
{
    std::stable_sort(rows.begin(), rows.end(), [&keys](const Movement& a, const Movement& b) {
        for (MovementKey k : keys) {
            const int c = text::machineCompare(keyOf(a, k), keyOf(b, k));
            if (c != 0)
                return c < 0;
        }
        if (a.source != b.source)
            return a.source < b.source;
        return a.order < b.order;
    });
    std::vector<BalancedMovement> out;
    out.reserve(rows.size());
    text::Decimal balance;
    for (Movement& m : rows) {
        // The previous row is looked up in out, because its strings have already been moved out of
        // rows.
        if (!out.empty() &&
            (m.vipno != out.back().row.vipno || (perItem && m.goodno != out.back().row.goodno)))
            balance = {};
        balance += m.points;
        out.push_back({std::move(m), balance});
    }
    return out;
}

} // namespace memberpos::reports
