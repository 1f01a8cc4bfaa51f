#pragma once
// The instalments and prepaid subsystem's own messages, Chinese and English side by side
// (core::text picks the language).
#include "core/messages.h"

namespace memberpos::instalments::msg {

using core::Message;

// A prepaid statement that a reached server refused.
inline constexpr Message channelFailed{"S 無法建立通道,請重新進入系統",
                                       "S The connection cannot be established, please log in "
                                       "again"};

} // namespace memberpos::instalments::msg

namespace memberpos::instalments::msg {

// Captions of the small pictures.
inline constexpr Message pick{"查詢", "Search"};
inline constexpr Message calendar{"萬年曆", "Calendar"};
inline constexpr Message ok{"確定", "OK"};
inline constexpr Message cancel{"取消", "Cancel"};
inline constexpr Message keyboard{"鍵盤", "Keyboard"};

// --- the plan form -----------------------------------------------------------------------
inline constexpr Message planTitle{"刷卡分期管理", "Card instalment plans"};
inline constexpr Message onlyWhileEditing{"W本功能須於修改功能下才能執行!",
                                          "WThis function works only while editing!"};
inline constexpr Message splitOnlyWhileEditing{
    "S 此功能必須在新增或修改狀態下才可執行!",
    "S This function works only while adding or editing!"};
inline constexpr Message planNumberBlank{"S 分期單號不可空白,請輸入!",
                                         "S The plan number cannot be blank, please type one!"};
// A stored card value this installation's key cannot open.
inline constexpr Message cardUnreadable{"(無法解讀)", "(unreadable)"};

// --- the split dialog --------------------------------------------------------------------
inline constexpr Message splitTitle{"分期整批產生", "Split into periods"};
inline constexpr Message startDateMissing{"S 請輸入開始日期", "S Please enter the start date"};
inline constexpr Message totalZero{"S 總金額為零無法分期，請確認",
                                   "S The total is zero and cannot be split, please check"};
inline constexpr Message periodsZero{"S 分期期數為0，無法分期",
                                     "S The number of periods is 0, it cannot be split"};
inline constexpr Message periodsOutOfRange{
    "S 分期期數須為1至999的整數，請重新輸入",
    "S The number of periods must be a whole number from 1 to 999, please type it again"};
// %1: how many periods of the plan are settled.
inline constexpr Message settledPeriodsReplaced{
    "Y 本分期已有 %1 期已沖帳，重新分期將刪除這些已沖帳的期數，是否確定?",
    "Y %1 periods of this plan are settled; splitting again removes them. Go on?"};

// --- the search, the report and the contract ---------------------------------------------
inline constexpr Message nothingFound{"S 查無資料", "S No data found"};
inline constexpr Message reportNothingFound{"S查無資料", "SNo data found"};
inline constexpr Message contractNoPeriods{"W無此資料", "WNo such data"};

} // namespace memberpos::instalments::msg
