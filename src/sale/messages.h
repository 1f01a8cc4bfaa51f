#pragma once
// The sale's own messages, Chinese and English side by side (core::text picks the
// language).
#include "core/messages.h"

namespace memberpos::sale::msg {

using core::Message;

// The table itself is messages.tsv, which the configure writes out as this include.
#include "sale/messages.tsv.h"

} // namespace memberpos::sale::msg
