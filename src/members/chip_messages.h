#pragma once
// Messages and captions of the chip cards: the reader operations and their dialogs.
#include "core/messages.h"

namespace memberpos::members::msg {

using core::Message;

// The table itself is chip_messages.tsv, which the configure writes out as this include.
#include "members/chip_messages.tsv.h"

} // namespace memberpos::members::msg
