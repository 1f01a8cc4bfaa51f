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

// The member and goods lists.
inline constexpr Message nothing{"S無資料", "SNo data"};
inline constexpr Message pctmCaption{"日商品統計表", "日商品統計表"};
inline constexpr Message pctmTitle{"會員資料列印", "Member list print"};

inline constexpr Message noSuchData{"W無此資料", "WNo such data"};
inline constexpr Message pgoodsCaption{"日商品統計表", "日商品統計表"};
inline constexpr Message pgoodsTitle{"品項資料列印", "Goods list print"};

// The attendance inquiry (its texts have no English form).
inline constexpr Message chkpunchCaption{"出勤明細查詢作業", "出勤明細查詢作業"};

// Member cards.
inline constexpr Message pmebcardCaption{"客戶會員卡列印", "Member card printing"};
inline constexpr Message pmebcardTitle{"會員卡列印", "Member card printing"};

// The card lists: their form caption is empty.
inline constexpr Message noCaption{"", ""};
inline constexpr Message pvipcnastTitle{"開卡資料列印", "Card issue list"};
inline constexpr Message pdayvexpireTitle{"卡號到期資料列印", "Card expiry list"};

// The member purchase history windows.
inline constexpr Message ctmhisCaption{"歷史客戶交易明細", "Member purchase history"};
inline constexpr Message ctmhisTitle{" 會員歷史交易明細", " Member purchase history"};

// The sale line inquiry.
inline constexpr Message chkgoodsTitle{"交易明細查詢系統", "Sale line inquiry"};
inline constexpr Message noGoods{"S 查無貨品資料", "S No goods on file"};
inline constexpr Message anyTender{"取消條件", "Any tender"};
inline constexpr Message cash{"現金", "現金"};
inline constexpr Message voucher{"禮券", "禮券"};
inline constexpr Message cardPay{"刷卡", "刷卡"};
inline constexpr Message other1{"其他一", "其他一"};
inline constexpr Message other2{"其他二", "其他二"};
inline constexpr Message other3{"其他三", "其他三"};

// The member by goods sales totals (its window has no caption of its own).
inline constexpr Message pctmgtotCaption{"", ""};
inline constexpr Message pctmgtotTitle{"會員商品銷貨統計", "會員商品銷貨統計"};

// The staff commission report (Chinese only).
inline constexpr Message psaleshareTitle{"員工佣金表", "員工佣金表"};
inline constexpr Message psaleshareNoData{"S查無資料", "S查無資料"};

} // namespace memberpos::reports::msg
