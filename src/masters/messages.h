#pragma once
// The master-data subsystem's own messages, Chinese and English side by side (core::text
// picks the language).
#include "core/messages.h"

namespace memberpos::masters::msg {

using core::Message;

// --- phrase lists ---
inline constexpr Message onlyWhileEditing{"W本功能須於修改功能下才能執行!",
                                          "WThis function works only while adding or editing!"};
inline constexpr Message phraseTextBlank{"S 片語內容不可為空白", "S The phrase may not be blank"};

// --- shifts ---
inline constexpr Message shiftNumbersUsedUp{
    "S班別代號已用完(999999),無法再新增班別!",
    "SThe shift numbers are used up (999999); no further shift can be added!"};

} // namespace memberpos::masters::msg
