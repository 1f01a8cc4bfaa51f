#pragma once
// The counter's messages of member identification, the card actions and the side
// buttons, Chinese and English side by side (core::text picks the language).
#include "core/messages.h"

namespace memberpos::counter::msg {

using core::Message;

// The table itself is member_messages.tsv, which the configure writes out as this include.
#include "counter/member_messages.tsv.h"

} // namespace memberpos::counter::msg
