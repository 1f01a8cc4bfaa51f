#pragma once
// The central-server links' own messages, Chinese and English side by side (core::text
// picks the language).
#include "core/messages.h"

namespace memberpos::sync::msg {

using core::Message;

// A link that the counter or the kiosk cannot open at its start or from its icon.
inline constexpr Message linkOffline{"S 無法與雲端主機連線，設定為離線狀態",
                                     "S The central server cannot be reached; working offline"};
// A statement that a reached server refused.
inline constexpr Message channelFailed{"S 無法建立通道,請重新進入系統",
                                       "S The connection cannot be established, please log in "
                                       "again"};

// The log's name of a delivery of the outbox that no form started.
inline constexpr Message outboxLogName{"雲端資料傳送", "Central server outbox"};

} // namespace memberpos::sync::msg
