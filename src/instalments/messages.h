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
inline constexpr Message pick{"查詢", "Find"};
inline constexpr Message calendar{"萬年曆", "Date"};
inline constexpr Message ok{"確定", "OK"};
inline constexpr Message cancel{"取消", "Cancel"};
inline constexpr Message keyboard{"鍵盤", "Keys"};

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

namespace memberpos::instalments::msg {

// --- the counter's instalment entry ------------------------------------------------------
inline constexpr Message entryTitle{"分期輸入視窗", "Instalment entry"};
inline constexpr Message entryTypedNumbers{
    "S 分期單號非流水設定，無法在前台新增分期資料",
    "S Plan numbers are typed by hand; a plan cannot be added at the counter"};
inline constexpr Message entryGoodsBlank{"S 品項代號無法為空", "S The goods code cannot be blank"};
inline constexpr Message entryAmountZero{"S 品項金額為0，無法分期",
                                         "S The amount is 0 and cannot be split"};
inline constexpr Message entryStartMissing{"S 開始日期為空，無法分期",
                                           "S The start date is empty, it cannot be split"};
inline constexpr Message entryCancelled{
    "S 取消後，若需要做分期，需至後臺刷卡分期操作處理",
    "S Cancelled: a plan for this sale is made in the back office's card instalments"};
// The plan number could not be taken (the reason was shown): nothing was added.
inline constexpr Message entryNoNumber{"S 無法取得分期單號，未建立分期資料",
                                       "S No plan number could be taken; no plan was made"};

// --- the settlement at the counter -------------------------------------------------------
inline constexpr Message settleTitle{"分期付款處理", "Instalment settlement"};
inline constexpr Message settleDone{"S沖帳完成!", "SSettlement done!"};
// %1: the periods settled elsewhere since the list was read, one per line.
inline constexpr Message settleDoneExcept{
    "S沖帳完成!\n下列期數已於他處沖帳,未再變更:\n%1",
    "SSettlement done!\nThese periods were settled elsewhere meanwhile and were left as "
    "they were:\n%1"};
// %1: plan number, %2: period number.
inline constexpr Message settlePeriod{"單號 %1 第 %2 期", "plan %1 period %2"};
// %1: the cause.
inline constexpr Message settleFailed{"S 沖帳失敗,未變更任何期數:%1",
                                      "S The settlement failed; no period was changed: %1"};
inline constexpr Message select{"選取", "Select"};
inline constexpr Message first{"最前", "First"};
inline constexpr Message pageUp{"上頁", "Page up"};
inline constexpr Message pageDown{"下頁", "Page down"};
inline constexpr Message last{"最後", "Last"};

// --- the prepaid receipt window ----------------------------------------------------------
inline constexpr Message prepaidTitle{"預收收款輸入視窗", "Prepaid receipt entry"};
inline constexpr Message printInvoice{"發票列印", "Print invoice"};
inline constexpr Message noInvoice{"不列發票", "No invoice"};
inline constexpr Message printReceipt{"收據列印", "Print receipt"};
inline constexpr Message noReceipt{"不列收據", "No receipt"};
inline constexpr Message prepaidOk{" 確定", " OK"};
inline constexpr Message prepaidCancel{" 取消", " Cancel"};
inline constexpr Message linkDown{"S 無法與雲端主機連線，請確認連線後再行存檔",
                                  "S The central server cannot be reached; save again once it "
                                  "can"};
inline constexpr Message rollMissing{"S 發票購買序號設定有誤,請檢查",
                                     "S The invoice roll serial is set wrongly, please check"};
inline constexpr Message prepaidFailed{"S 預收收款失敗!", "S The prepaid receipt failed!"};
// Without the central server a receipt would be recorded nowhere.
inline constexpr Message prepaidNeedsCloud{
    "S 未啟用雲端預收,預收款無處存檔,請先啟用雲端預收",
    "S Cloud prepaid is off: the receipt could be stored nowhere; switch cloud prepaid on first"};
inline constexpr Message prepaidNoMember{"W會員代號未輸入,請檢查!",
                                         "WThe member number is not entered, please check!"};
inline constexpr Message prepaidUnknownMember{"W無此會員代號,請檢查!",
                                              "WNo member has this number, please check!"};
inline constexpr Message prepaidNegative{"S 預收金額及贈送金額不可為負數",
                                         "S The amount received and the bonus cannot be negative"};
inline constexpr Message prepaidTypedNumbers{
    "S 預收單號非流水號設定,無法在此新增預收款",
    "S Prepaid receipt numbers are typed by hand; a receipt cannot be taken here"};
inline constexpr Message channelFailed01{"S 無法建立通道,請重新進入系統01",
                                         "S The connection cannot be established, please log in "
                                         "again 01"};
inline constexpr Message channelFailed02{"S 無法建立通道,請重新進入系統02",
                                         "S The connection cannot be established, please log in "
                                         "again 02"};
// The invoice number was taken but the receipt row could not be given it: the invoice is
// not printed, so no invoice exists whose number the receipt and its void lack.
inline constexpr Message invoiceNumberNotStored{
    "S 發票號碼 %1 無法寫入預收單,發票未列印,請重新進入系統",
    "S The invoice number %1 could not be written to the receipt; the invoice was not "
    "printed, please log in again"};

} // namespace memberpos::instalments::msg
