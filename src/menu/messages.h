#pragma once
// The back-office menu's own captions and messages, Chinese and English side by side
// (core::text picks the language).
#include "core/messages.h"

namespace memberpos::menu::msg {

using core::Message;

// The table itself is messages.tsv, which the configure writes out as this include.
#include "menu/messages.tsv.h"

} // namespace memberpos::menu::msg
