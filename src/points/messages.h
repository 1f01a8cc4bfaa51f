#pragma once
// The points subsystem's own messages, Chinese and English side by side (core::text picks
// the language).
#include "core/messages.h"

namespace memberpos::points::msg {

using core::Message;

// The table itself is messages.tsv, which the configure writes out as this include.
#include "points/messages.tsv.h"

} // namespace memberpos::points::msg
