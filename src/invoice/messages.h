#pragma once
// The invoice subsystem's own captions and messages, Chinese and English side by side
// (core::text picks the language).
#include "core/messages.h"

namespace memberpos::invoice::msg {

using core::Message;

// The invoice printer's probe window.
inline constexpr Message probeTitle{"發票機機碼偵測視窗", "Invoice printer code probe"};
inline constexpr Message probeHint{"執行前請先確定發票機可正常列印",
                                   "Make sure the invoice printer prints before you start"};
inline constexpr Message probeCheck{"檢查", "Check"};
inline constexpr Message probeNoPort{"S 發票連接埠未設定",
                                     "S The invoice printer's port is not set"};
inline constexpr Message probePortError{"S機器偵測有錯誤,請檢查機器連接是否正常",
                                        "SThe probe failed; check the printer's connection"};

// What the settings do with the probe's answer. %1 is the answer, %2 the code kept.
inline constexpr Message probeNoPrinter{"S 偵測不到發票機,請檢查是否有開機或錢櫃未關上",
                                        "S No invoice printer answered; check that it is on "
                                        "and the cash drawer is closed"};
inline constexpr Message probeCodeTooLong{
    "S發票機回覆的機碼 %1 超過兩位數,無法存入檢查機碼,保留原機碼 %2",
    "SThe printer answered the code %1, which does not fit the two-digit check code; the "
    "code %2 is kept"};

// The invoice-roll window and its dialogs.
inline constexpr Message recpallTitle{"發票管理視窗", "Invoice rolls"};
inline constexpr Message recpallBuy{"購買設定", "New roll"};
inline constexpr Message recpallSwitch{"更換發票", "Switch roll"};
inline constexpr Message recpallAdjust{"調整發票", "Adjust number"};
inline constexpr Message cancel{"取消", "Cancel"};
inline constexpr Message ok{"確定", "OK"};
inline constexpr Message recpaddTitle{"發票購買設定", "New invoice roll"};
inline constexpr Message recpaddTrack{"字軌", "Track"};
inline constexpr Message recpaddNumbers{"發票", "Numbers"};
inline constexpr Message recpaddFetch{"取號", "Fetch"};
inline constexpr Message recpseqsetTitle{"發票購買序號參數設定", "Invoice roll settings"};
inline constexpr Message currentSerial{"目前購買序號", "Roll in use"};
inline constexpr Message currentNumber{"目前發票序號", "Current invoice number"};
inline constexpr Message newSerial{"發票購買序號", "Roll to use"};
inline constexpr Message newNumber{"調整使用發票", "Set current number"};
inline constexpr Message seekrecpseqTitle{"發票資料瀏覽視窗", "Invoice rolls"};

inline constexpr Message rollIncomplete{"S 輸入資料不完整,請檢查",
                                        "S The entry is incomplete; please check"};
inline constexpr Message noStoreCode{"S 未設定餐廳編號,請檢查",
                                     "S No store code is set; please check"};
// %1 is the purchase serial.
inline constexpr Message rollAdded{"S新增購買發票序號:%1", "SNew invoice roll serial: %1"};
inline constexpr Message fetchFailed{"S 讀取號碼有誤請檢查設計或網路是否正常!",
                                     "S The numbers could not be read; check the settings and "
                                     "the network"};
inline constexpr Message rollNotDigits{"S 發票起訖號碼須為8位數字,請檢查",
                                       "S The first and last numbers must have eight digits; "
                                       "please check"};
inline constexpr Message rollFirstAboveLast{"S 發票起始號碼大於結束號碼,請檢查",
                                            "S The first number is above the last one; please "
                                            "check"};
// %1 the serial of the stored roll, %2 its track and range.
inline constexpr Message rollOverlaps{"S 發票號碼與本期購買序號 %1 (%2) 重疊,請檢查",
                                      "S The numbers overlap the roll %1 (%2) of this period; "
                                      "please check"};
inline constexpr Message serialSwitched{"S系統參數更新完成,請關閉本系統,重新進入",
                                        "SThe settings are updated; please close the system and "
                                        "start it again"};
inline constexpr Message adjustLength{"S 新的購買序號未輸入或輸入長度不為8碼,請檢查",
                                      "S The new number is missing or not eight characters; "
                                      "please check"};
inline constexpr Message adjustNotDigits{"S 調整使用發票須為8位數字,請檢查",
                                         "S The number to set must have eight digits; please "
                                         "check"};
// %1 and %2: the lowest and the highest number the current number may be set to.
inline constexpr Message adjustOutsideRoll{"S 調整使用發票須介於 %1 與 %2 之間,請檢查",
                                           "S The number to set must lie from %1 to %2; please "
                                           "check"};
// %1 is the invoice number.
inline constexpr Message numberIssued{"S 發票號碼:%1已開過,請檢查",
                                      "S The invoice number %1 was issued already; please "
                                      "check"};
inline constexpr Message serialNotSaved{"S發票購買序號未能存入參數檔,仍使用原序號 %1",
                                        "SThe roll could not be saved in the settings; the roll "
                                        "%1 stays in use"};

// The invoice detail query.
inline constexpr Message chkrecpTitle{"發票明細查詢系統", "Invoice details"};
inline constexpr Message chkrecpFrom{"交易日期 從", "Sale date from"};
inline constexpr Message chkrecpTo{"至", "to"};
inline constexpr Message chkrecpShift{"班別選擇", "Shift"};
inline constexpr Message chkrecpState{"發票狀態", "Invoices"};
inline constexpr Message chkrecpValid{"交易發票", "Valid"};
inline constexpr Message chkrecpVoided{"作廢發票", "Voided"};
inline constexpr Message chkrecpRead{"資料代入", "Query"};
inline constexpr Message chkrecpClear{"清除資料", "Clear"};
inline constexpr Message chkrecpCalendar{"日曆", "Calendar"};
inline constexpr Message chkrecpSearch{"查詢", "Search"};
inline constexpr Message pageUp{"上頁", "PgUp"};
inline constexpr Message pageDown{"下頁", "PgDn"};
inline constexpr Message chkrecpHelp{"說明", "Help"};
inline constexpr Message chkrecpKeyboard{"鍵盤", "Keys"};
inline constexpr Message noDetails{"S明細無資料", "SNo details to output"};

} // namespace memberpos::invoice::msg
