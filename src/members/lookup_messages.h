#pragma once
// The messages of the desks' member and card look-ups (member_lookup.h,
// desk_card_pickers.h), Chinese and English side by side (core::text picks the language).
// They are the counter's messages (counter::msg), as the look-ups keep the counter's
// namespace.
#include "core/messages.h"

namespace memberpos::counter::msg {

using core::Message;

// The table itself is lookup_messages.tsv, which the configure writes out as this include.
#include "members/lookup_messages.tsv.h"

} // namespace memberpos::counter::msg
