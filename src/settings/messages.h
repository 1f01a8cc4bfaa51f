#pragma once
// The settings subsystem's own messages, Chinese and English side by side (core::text
// picks the language).
#include "core/messages.h"
#include "input/messages.h"

namespace memberpos::settings::msg {

using core::Message;

// The general settings form.
inline constexpr Message setmarkCaption{"系統參數設定處理", "系統參數設定處理"};
inline constexpr Message setmarkLogStart{"s參數設定-START", "s參數設定-START"};
inline constexpr Message setmarkLogEnd{"s參數設定-END", "s參數設定-END"};
// The form's own messages stay in Chinese in the English mode too.
inline constexpr Message setmarkSaved{"S系統參數更新完成,請關閉本系統,重新進入",
                                      "S系統參數更新完成,請關閉本系統,重新進入"};
// The current-number boxes of the numbering page. %1: the number now stored.
inline constexpr Message counterChanged{
    "S目前編號已被其他工作站更新為 %1,請確認後再輸入",
    "SAnother workstation has changed the current number to %1; check it and type again"};
// %1: the number typed, %2: the number stored.
inline constexpr Message counterLower{
    "Y輸入的編號 %1 小於目前編號 %2,之後的單號可能重複,是否確定寫入?",
    "YThe number %1 is below the current number %2; later documents may repeat numbers. "
    "Write it anyway?"};

// The company header form.
inline constexpr Message settitleCaption{"啟動作業設定", "啟動作業設定"};
inline constexpr Message settitleSaved{"S更新完成", "SUpdated"};

// Layouts and programs opened from the settings pages. %1: the file.
inline constexpr Message layoutMissing{"S報表格式檔(%1)不存在",
                                       "SThe layout file (%1) does not exist"};
// The question before a compile is the adjust windows' own.
using input::msg::pressOkToCompile;

// The advanced settings form
inline constexpr Message advmarkCaption{"進階系統參數設定", "進階系統參數設定"};
inline constexpr Message advmarkSaved{"S進階參數更新完成,請關閉本系統,重新進入",
                                      "S進階參數更新完成,請關閉本系統,重新進入"};
inline constexpr Message linkTestWait{"C連結登入SQL SERVER 中...........",
                                      "CSigning in to SQL SERVER..........."};
inline constexpr Message linkTestFailed{"W通道無法建立,測試失敗",
                                        "WThe connection cannot be established; the test failed"};
inline constexpr Message linkTestPassed{"S通道測試成功", "SThe connection test succeeded"};
// %1: the card number read.
inline constexpr Message readerTestPassed{"S 卡號為%1,讀卡機連接測試OK",
                                          "S The card number is %1; the card reader test is OK"};
inline constexpr Message readerTestFailed{"S 讀卡機連接有誤,請檢查",
                                          "S The card reader connection is faulty, please check"};
// %1: the program file.
inline constexpr Message adjustProgramMissing{"S欄位名稱調整檔(%1),不存在",
                                              "SThe adjustment file (%1) does not exist"};
// A typed link password that links.ini could not take. %1: the file.
inline constexpr Message linkPasswordNotStored{
    "W通道密碼無法寫入%1,參數未更新",
    "WThe link password cannot be written to %1; nothing was saved"};

} // namespace memberpos::settings::msg
