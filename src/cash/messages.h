#pragma once
// The cash-account subsystem's own messages, Chinese and English side by side (core::text
// picks the language).
#include "core/messages.h"

namespace memberpos::cash::msg {

using core::Message;

// The table itself is messages.tsv, which the configure writes out as this include.
#include "cash/messages.tsv.h"

} // namespace memberpos::cash::msg
