#pragma once
// The settings subsystem's own messages, Chinese and English side by side (core::text
// picks the language).
#include "core/messages.h"
#include "input/messages.h"

namespace memberpos::settingsforms::msg {

using core::Message;

// The table itself is messages.tsv, which the configure writes out as this include.
#include "settings/messages.tsv.h"

// The question before a compile is the adjust windows' own.
using input::msg::pressOkToCompile;

} // namespace memberpos::settingsforms::msg
