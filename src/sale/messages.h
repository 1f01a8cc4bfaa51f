#pragma once
// The sale's own messages, Chinese and English side by side (core::text picks the
// language). They are the counter's messages (counter::msg), as the sale's classes keep
// the counter's namespace.
#include "core/messages.h"

namespace memberpos::counter::msg {

using core::Message;

// The table itself is messages.tsv, which the configure writes out as this include.
#include "sale/messages.tsv.h"

} // namespace memberpos::counter::msg
