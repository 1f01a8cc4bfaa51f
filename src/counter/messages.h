#pragma once
// The front counter's own messages and key captions, Chinese and English side by side
// (core::text picks the language).
#include "core/messages.h"

namespace memberpos::counter::msg {

using core::Message;

// The table itself is messages.tsv, which the configure writes out as this include.
#include "counter/messages.tsv.h"

} // namespace memberpos::counter::msg
