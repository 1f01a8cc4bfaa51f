#pragma once
// The one rule by which a plan's total becomes monthly instalment periods, used by the
// plan form's split and by the counter's instalment entry alike.
//
// The base amount is the whole-unit part of total / count, truncated toward zero; periods
// 2 to n get the base and period 1 the rest, so the periods add up to the total exactly
// and any fraction lands on period 1. Period i falls due i - 1 calendar months after the
// start, counted from the start itself (the same day of the month, or the month's last
// day when the month is shorter). Period numbers are "01" .. "99", then "100" and up; the
// line keys are 1 .. n.
#include "platform/text/decimal.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace memberpos::instalments {

// The largest number of periods: a period number holds three characters.
inline constexpr int kMaxPeriods = 999;

struct Period {
    QDate due;
    QString month; // the period number as stored ("01", "100")
    text::Decimal amount;
    std::int64_t pkno = 0;
};

// The period number of period `i` (1-based): at least two digits.
QString periodNumber(int i);

// The periods of `total` in `count` periods from `start`. Empty when the count is outside
// 1 .. kMaxPeriods or the start is not a date.
std::vector<Period> splitPeriods(text::Decimal total, int count, const QDate& start);

// A period count as typed: a whole number from 1 to kMaxPeriods, nullopt otherwise
// (blank, a fraction, a sign, anything else).
std::optional<int> periodCount(const QString& typed);

} // namespace memberpos::instalments
