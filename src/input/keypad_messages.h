#pragma once
// The messages and key captions of the touch keypads (keypad.h), Chinese and English side
// by side (core::text picks the language).
#include "core/messages.h"

namespace memberpos::input::msg {

using core::Message;

// The table itself is keypad_messages.tsv, which the configure writes out as this include.
#include "input/keypad_messages.tsv.h"

} // namespace memberpos::input::msg
