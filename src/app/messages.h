#pragma once
// The start-up program's own texts, Chinese and English side by side (core::text picks
// one by english_ui).
#include "core/messages.h"

namespace memberpos::app::msg {

using core::Message;

// The table itself is messages.tsv, which the configure writes out as this include.
#include "app/messages.tsv.h"

} // namespace memberpos::app::msg
