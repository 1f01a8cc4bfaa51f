#pragma once
// Messages of the database maintenance console, Chinese and English side by side.
#include "core/messages.h"

namespace memberpos::maintenance::msg {

using core::Message;

// The structure update broke off: it runs as one transaction over every database, so
// none of them was changed; the copy made before it is in bak/ as well.
inline constexpr Message structureUpdateUndone{
    "W資料結構更新失敗,所有資料庫均未變更(原資料亦保留於 bak):",
    "WThe structure update failed; no database was changed (the former data is also kept in "
    "bak): "};

// The status window while a table's indexes are rebuilt. %1 is the table.
inline constexpr Message reindexing{"資料表 %1 索引重建中...", "Reindexing %1..."};

} // namespace memberpos::maintenance::msg
