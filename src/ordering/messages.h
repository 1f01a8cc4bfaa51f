#pragma once
// The ordering subsystem's own messages, Chinese and English side by side (core::text
// picks the language).
#include "core/messages.h"

namespace memberpos::ordering::msg {

using core::Message;

// The table itself is messages.tsv, which the configure writes out as this include.
#include "ordering/messages.tsv.h"

} // namespace memberpos::ordering::msg
