#pragma once
// The messages of the desks' member and card look-ups (member_lookup.h,
// desk_card_pickers.h), Chinese and English side by side (core::text picks the language).
#include "core/messages.h"

namespace memberpos::members::msg {

using core::Message;

// The table itself is lookup_messages.tsv, which the configure writes out as this include.
#include "members/lookup_messages.tsv.h"

} // namespace memberpos::members::msg
