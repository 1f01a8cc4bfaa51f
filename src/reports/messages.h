#pragma once
// The report screens' own messages, Chinese and English side by side (core::text picks the
// language).
#include "core/messages.h"

namespace memberpos::reports::msg {

using core::Message;

// The frame.
inline constexpr Message noDetails{"S明細無資料", "SThere are no rows to output"};
inline constexpr Message noData{"S查無資料", "SNo data found"};
inline constexpr Message noMembers{"S 查無資料", "S No data found"};
inline constexpr Message quitPrint{"離開列印", "Quit printing"};
inline constexpr Message pick{"查詢", "Find"};
inline constexpr Message calendar{"日曆", "Calendar"};
inline constexpr Message print{"列印", "Print"};
inline constexpr Message preview{"預覽", "Preview"};
inline constexpr Message toFile{"轉檔", "To file"};
inline constexpr Message printerSetup{"設定", "Setup"};
inline constexpr Message exportRows{"匯出", "Export"};
inline constexpr Message query{"資料代入", "Query"};
inline constexpr Message clear{"清除", "Clear"};
inline constexpr Message first{"最前", "First"};
inline constexpr Message pageUp{"上頁", "Page up"};
inline constexpr Message pageDown{"下頁", "Page down"};
inline constexpr Message last{"最後", "Last"};
inline constexpr Message quit{"離開", "Quit"};
inline constexpr Message storeFailed{"S資料讀取失敗:%1", "SThe data could not be read: %1"};

// Point totals.
inline constexpr Message ptotctmpCaption{"點數總計查詢系統", "Point totals"};
inline constexpr Message ptotctmpTitle{"點數交易統計表", "Points transaction statistics"};
inline constexpr Message byGoods{"商品", "Goods"};
inline constexpr Message byMember{"會員", "Member"};

// The point movements and balances.
inline constexpr Message opening{"前期", "前期"};
inline constexpr Message ppointioCaption{"點數異動查詢系統", "Point movements"};
inline constexpr Message byMemberItem{"依會員+商品", "By member and item"};
inline constexpr Message byMemberCardItem{"依會員+卡號+商品", "By member, card and item"};
inline constexpr Message byMemberCard{"依會員┼卡號", "By member and card"};
inline constexpr Message byMemberOnly{"依會員", "By member"};
inline constexpr Message byCard{"依卡號", "By card"};
inline constexpr Message pctmpointCaption{"交易明細查詢系統", "Point balances"};
inline constexpr Message pctmpointTitle{"點數餘額查詢系統", "Card point balances"};
inline constexpr Message pctmpoint2Title{"客戶商品點數餘額查詢系統", "Member item point balances"};

// The daily summary and the day's goods (the same texts in both languages).
inline constexpr Message pdateclass2Title{"日銷貨統計表", "日銷貨統計表"};
inline constexpr Message pdaygoodsTitle{"日商品統計表", "日商品統計表"};
inline constexpr Message dayNoData{"S 查無資料", "S 查無資料"};
inline constexpr Message prepaidServerDown{"S 無法與雲端主機連線，請確認連線後再行存檔",
                                           "S 無法與雲端主機連線，請確認連線後再行存檔"};
inline constexpr Message prepaidQueryFailed{"S 無法建立通道,請重新進入系統",
                                            "S 無法建立通道,請重新進入系統"};

} // namespace memberpos::reports::msg
