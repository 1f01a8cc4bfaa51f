#pragma once
// The bookings and door subsystem's own messages, Chinese and English side by side
// (core::text picks the language).
#include "core/messages.h"

namespace memberpos::booking::msg {

using core::Message;

// The table itself is messages.tsv, which the configure writes out as this include.
#include "booking/messages.tsv.h"

} // namespace memberpos::booking::msg
