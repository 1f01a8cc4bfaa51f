#pragma once
// When a booking is open: offered at the counter for check-in and checked in by the save of
// the sale that carries it. A booking is open while it is not ticked as checked in and has
// no check-in date; ticking 已報到 or typing a 報到日期 by hand in the booking form each
// closes it. The day panel's list and the sale's check-in both ask this one rule.
#include <string>

namespace memberpos::sale {

// The rule as a condition over the booking table's fields, their names prefixed by
// `alias` and a dot when it is not empty ("r" gives "r.chkmk <> 1 AND r.chkdate = ''").
std::string openBookingCondition(const std::string& alias = {});

} // namespace memberpos::sale
