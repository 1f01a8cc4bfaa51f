#pragma once
// The pieces every report statement shares: the key range of a range filter and exact
// decimal arithmetic in SQL.
//
// A code range compares the stored code, blank-padded to its field's width, with each
// bound as text over the length of the shorter of the two. So a bound padded to the width
// compares exactly; a trimmed bound compares as a prefix: an empty bound sets no limit on
// its side, a to-value A1 admits A10, and a blank code falls outside any non-empty
// from-value. keyRange writes that rule as plain comparisons of the column itself in the
// MACHINE order (never a pattern or a function of the column), so the column's index
// serves the range on either engine.
#include "platform/db/connection.h"

#include <QString>

#include <string>
#include <vector>

namespace memberpos::reports {

// How a screen reads a bound from its field.
enum class Bound {
    Trimmed, // blanks on both sides removed: a prefix, empty = open
    Padded,  // padded or cut to the field's width: compared whole
};

// A condition of a WHERE with its parameters in order; empty sql: no condition.
struct SqlCondition {
    std::string sql;
    std::vector<db::Value> params;
};

// `column` (a text column of `width` Big5 bytes, as the statement names it) within the
// bounds `from` .. `to` read as `bound`.
SqlCondition keyRange(const db::Dialect& dialect, const std::string& column, int width,
                      const QString& from, const QString& to, Bound bound = Bound::Trimmed);

// Appends " AND <condition>" (nothing for an empty one) and its parameters.
void andWhere(std::string& where, std::vector<db::Value>& params, const SqlCondition& condition);

// The bound as the rule reads it: trimmed, or padded/cut to the width (a cut never splits
// a character), without its trailing blanks as the store keeps texts.
std::string boundText(const QString& typed, int width, Bound bound);

// Exact decimal SQL on either engine. On the embedded store numbers are REALs, so these
// go through the connection's decimal functions; the shared store's numerics are exact.
// a × b rounded half away from zero to `decimals` places.
std::string exactProduct(const db::Dialect& dialect, const std::string& a, const std::string& b,
                         int decimals);
// x rounded half away from zero to `decimals` places.
std::string exactRound(const db::Dialect& dialect, const std::string& x, int decimals);
// SUM(x), exact (0 over no rows is the caller's coalesce).
std::string exactSum(const db::Dialect& dialect, const std::string& x);

} // namespace memberpos::reports
