#pragma once
// The messages and key captions of the touch keypads (keypad.h), Chinese and English side
// by side (core::text picks the language). They are the counter's messages
// (counter::msg), as the keypads keep the counter's namespace.
#include "core/messages.h"

namespace memberpos::counter::msg {

using core::Message;

// The table itself is keypad_messages.tsv, which the configure writes out as this include.
#include "input/keypad_messages.tsv.h"

} // namespace memberpos::counter::msg
