#pragma once
// The master-data subsystem's own messages, Chinese and English side by side (core::text
// picks the language).
#include "core/messages.h"
#include "framework/messages.h"

namespace memberpos::masters::msg {

using core::Message;

// The table itself is messages.tsv, which the configure writes out as this include.
#include "masters/messages.tsv.h"

// The picture fields' messages are the framework's.
inline constexpr const Message& photoPrompt = framework::msg::photoPrompt;
inline constexpr const Message& photoChoose = framework::msg::photoChoose;
inline constexpr const Message& photoPathTooLong = framework::msg::photoPathTooLong;

} // namespace memberpos::masters::msg
