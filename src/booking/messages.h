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

// The peak periods, their month fill, print and search.
inline constexpr Message rhtimeTitle{"尖峰時段建立", "Peak periods"};
inline constexpr Message rhtimeinTitle{"尖峰時段整批代入", "Peak periods: fill a month"};
inline constexpr Message prhtimeTitle{"尖峰時段列印", "Peak periods print"};
inline constexpr Message rhtimesfmtCaption{"尖峰時段查詢處理", "Peak periods search"};
inline constexpr Message rhtimesfmtTitle{"尖峰時段查詢視窗", "Peak periods search"};
inline constexpr Message rhtimePickerTitle{"尖峰時段選擇視窗", "Peak periods"};
inline constexpr Message editorOnlyWhileEditing{
    "W本功能須於修改功能下才能執行!", "WThis function works only while adding or editing!"};
inline constexpr Message fillOnlyWhileEditing{
    "S 此功能必須在新增或修改狀態下才可執行!",
    "S This function can only be run while adding or editing!"};
inline constexpr Message replaceMonthLines{"Y 明細有資料，是否刪除代入?",
                                           "Y The month has lines. Delete them and fill it?"};
inline constexpr Message tooManyMonthLines{"S本月份共 %1 筆明細,超過 99 筆,無法存檔",
                                           "SThis month has %1 lines, more than 99: not saved"};
inline constexpr Message unreadableLineTime{
    "S第 %1 筆明細的時段「%2」無法辨識,請輸入 HHMM 或 HH:MM",
    "SThe time \"%2\" of line %1 cannot be read; please type HHMM or HH:MM"};
inline constexpr Message unreadableFillTime{
    "S時段「%1」無法辨識,請輸入 HHMM 或 HH:MM",
    "SThe time \"%1\" cannot be read; please type HHMM or HH:MM"};
inline constexpr Message noSuchData{"W無此資料", "WNo such data"};

// The entry and exit report.
inline constexpr Message pdayminTitle{"入出場明細表", "Entries and exits"};
// The card points movement report.
inline constexpr Message pdaypointTitle{"儲值扣款明細表", "Card points movements"};
inline constexpr Message noData{"S查無資料", "SNo data found"};
inline constexpr Message noDataSpaced{"S 查無資料", "S No data found"};
inline constexpr Message badTime{"S時段請輸入 HHMM 或 HH:MM",
                                 "SPlease type times as HHMM or HH:MM"};
inline constexpr Message pick{"查詢", "Search"};
inline constexpr Message calendar{"日曆", "Date"};
inline constexpr Message keyboard{"鍵盤", "Keyboard"};
inline constexpr Message help{"說明", "Help"};

} // namespace memberpos::booking::msg
