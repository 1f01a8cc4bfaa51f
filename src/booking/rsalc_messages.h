#pragma once
// Messages of the time slots, the bookings, their pickers, the counter's booking list and
// the booking report, Chinese and English side by side (core::text picks the language).
#include "core/messages.h"

namespace memberpos::booking::msg {

using core::Message;

// The table itself is rsalc_messages.tsv, which the configure writes out as this include.
#include "booking/rsalc_messages.tsv.h"

} // namespace memberpos::booking::msg
