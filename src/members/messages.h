#pragma once
// The members subsystem's own messages, Chinese and English side by side (core::text picks
// the language).
#include "core/messages.h"

namespace memberpos::members::msg {

using core::Message;

// The table itself is messages.tsv, which the configure writes out as this include.
#include "members/messages.tsv.h"

// The log marks of the member copy.
inline constexpr char ctmLogPrefix[] = "單筆會員上傳";
inline constexpr char vipcnastLogPrefix[] = "單筆開卡上傳";
inline constexpr char vipsetLogPrefix[] = "單筆發卡上傳";

} // namespace memberpos::members::msg
