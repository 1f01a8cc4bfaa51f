#pragma once
// The instalments and prepaid subsystem's own messages, Chinese and English side by side
// (core::text picks the language).
#include "core/messages.h"

namespace memberpos::instalments::msg {

using core::Message;

// The table itself is messages.tsv, which the configure writes out as this include.
#include "instalments/messages.tsv.h"

} // namespace memberpos::instalments::msg
