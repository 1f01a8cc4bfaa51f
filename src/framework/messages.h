#pragma once
// The form framework's own messages, Chinese and English side by side (core::text picks
// the language).
#include "core/messages.h"

namespace memberpos::framework::msg {

using core::Message;

// The table itself is messages.tsv, which the configure writes out as this include.
#include "framework/messages.tsv.h"

} // namespace memberpos::framework::msg
