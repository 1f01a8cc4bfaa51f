#pragma once
// The courses subsystem's own messages, Chinese and English side by side (core::text picks
// the language).
#include "core/messages.h"

namespace memberpos::courses::msg {

using core::Message;

// The table itself is messages.tsv, which the configure writes out as this include.
#include "courses/messages.tsv.h"

} // namespace memberpos::courses::msg
