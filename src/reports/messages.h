#pragma once
// The report screens' own messages, Chinese and English side by side (core::text picks the
// language).
#include "core/messages.h"

namespace memberpos::reports::msg {

using core::Message;

// The table itself is messages.tsv, which the configure writes out as this include.
#include "reports/messages.tsv.h"

} // namespace memberpos::reports::msg
