#pragma once
// The bookings and door subsystem's own messages, Chinese and English side by side
// (core::text picks the language).
#include "core/messages.h"

namespace memberpos::booking::msg {

using core::Message;

// The door monitor.
inline constexpr Message inmonitorTitle{"門禁接收處理", "Door monitor"};
inline constexpr Message noFolder{"S請輸入門禁接收目錄路徑!!",
                                  "SPlease enter the folder of the door controller!!"};
inline constexpr Message shortOfPoints{"S 點數不足無法入場", "S Not enough points to enter"};
inline constexpr Message kindNotSetUp{"S 未設定開卡類別", "S The card's kind is not set up"};
inline constexpr Message noSuchCard{"S 無此開卡資料", "S No such card"};
inline constexpr Message forward{"(A)正轉開門", "(A)Open forward"};
inline constexpr Message reverse{"(B)反轉開門", "(B)Open reverse"};
inline constexpr Message memberCard{"開卡資料", "Member card"};
inline constexpr Message temporaryCard{"臨時卡資料", "Temporary card"};
inline constexpr Message doorFailed{"門禁處理失敗，下次掃描重試：%1",
                                    "The door event failed and is tried again: %1"};
inline constexpr Message close{"離開", "Close"};
inline constexpr Message clear{"清除", "Clear"};

// The entry and exit report.
inline constexpr Message pdayminTitle{"入出場明細表", "Entries and exits"};
// The card points movement report.
inline constexpr Message pdaypointTitle{"儲值扣款明細表", "Card points movements"};
inline constexpr Message noData{"S查無資料", "SNo data found"};
inline constexpr Message noDataSpaced{"S 查無資料", "S No data found"};
inline constexpr Message badTime{"S時段請輸入 HHMM 或 HH:MM",
                                 "SPlease type times as HHMM or HH:MM"};
inline constexpr Message pick{"查詢", "Search"};
inline constexpr Message calendar{"日曆", "Calendar"};
inline constexpr Message keyboard{"鍵盤", "Keyboard"};
inline constexpr Message help{"說明", "Help"};

} // namespace memberpos::booking::msg
