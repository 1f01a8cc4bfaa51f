#pragma once
// The instalments and prepaid subsystem's own messages, Chinese and English side by side
// (core::text picks the language).
#include "core/messages.h"

namespace memberpos::instalments::msg {

using core::Message;

// A prepaid statement that a reached server refused.
inline constexpr Message channelFailed{"S 無法建立通道,請重新進入系統",
                                       "S The connection cannot be established, please log in "
                                       "again"};

} // namespace memberpos::instalments::msg
