#pragma once
// The invoice subsystem's own captions and messages, Chinese and English side by side
// (core::text picks the language).
#include "core/messages.h"

namespace memberpos::invoice::msg {

using core::Message;

// The table itself is messages.tsv, which the configure writes out as this include.
#include "invoice/messages.tsv.h"

} // namespace memberpos::invoice::msg
