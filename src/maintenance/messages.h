#pragma once
// The maintenance runs' own texts, Chinese and English side by side (core::text picks one
// by english_ui).
#include "core/messages.h"

namespace memberpos::maintenance::msg {

using core::Message;

// The status window while a table's indexes are rebuilt. %1 is the table.
inline constexpr Message reindexing{"資料表 %1 索引重建中...", "Reindexing %1..."};

} // namespace memberpos::maintenance::msg
