#pragma once
// The master-data subsystem's own messages, Chinese and English side by side (core::text
// picks the language).
#include "core/messages.h"

namespace memberpos::masters::msg {

using core::Message;

// The goods form.
inline constexpr Message goodsCaption{"貨品基本資料管理系統", "Goods master"};
inline constexpr Message goodsBarLabel{"品項資料建立", "Goods items"};
inline constexpr Message goodsCodeMissing{"S 貨品代號沒有輸入", "S The goods code was not entered"};
inline constexpr Message goodsCopyNeedsCode{"S  貨品代號無法為空白",
                                            "S  The goods code cannot be blank"};
inline constexpr Message notOnFile{"此資料不在檔內", "Numbers are not file"};
inline constexpr Message photoPrompt{"請選一張圖形檔:", "Choose a picture file:"};
inline constexpr Message photoChoose{"選擇", "Choose"};
// %1 the path as it would be stored, %2 the width of the field in bytes.
inline constexpr Message photoPathTooLong{
    "S照片路徑(%1)超過欄位寬度%2個字元,請將照片放在較短的路徑下",
    "SThe picture path (%1) is longer than the field's %2 characters; put the picture in a "
    "shorter path"};

// The query, copy and adjust windows.
inline constexpr Message goodsfmtCaption{"貨品查詢視窗", "Goods query"};
inline constexpr Message goodsfmtTitle{"品項查詢視窗", "Goods query"};
inline constexpr Message goodrefCaption{"會員資料拷貝視窗", "Copy goods data"};
inline constexpr Message goodrefTitle{"品項資料拷貝視窗", "Copy goods data"};
inline constexpr Message scrGoodsCaption{"密碼資料建立系統調整劃面", "Goods adjustment"};
inline constexpr Message ok{"確定", "OK"};
inline constexpr Message cancel{"取消", "Cancel"};
inline constexpr Message search{"查詢", "Find"};

} // namespace memberpos::masters::msg
