#pragma once
// The form framework's own messages, Chinese and English side by side (core::text picks
// the language).
#include "core/messages.h"

namespace memberpos::framework::msg {

using core::Message;

// Why an adjust program was stopped, shown under the message that names it. %1 is the
// engine's own description with its line.
inline constexpr Message programTooLong{"執行過久,已被中止", "It ran too long and was stopped"};
inline constexpr Message programSyntax{"語法錯誤: %1", "Syntax error: %1"};
inline constexpr Message programError{"執行錯誤: %1", "Error while running: %1"};

// 調整 / 程式調整 on a screen that has no adjust window (and no standard one is installed).
inline constexpr Message noAdjustWindow{"S此畫面沒有調整視窗",
                                        "SThis screen has no adjustment window"};

// A user-defined button whose program is missing or fails. %1 is the program's name.
inline constexpr Message buttonProgramMissing{"W程式檔%1未建立,請先建立!",
                                              "WProgram file %1 has not been created; please "
                                              "create it first!"};

// An error that broke off what the user asked for. The detail goes to the operation log.
inline constexpr Message storeBusy{"W資料正由其他工作站使用中,請稍後再試一次",
                                   "WThe data is in use at another workstation; try again later"};
inline constexpr Message storeFailed{
    "W資料存取失敗,此項作業未完成,請再試一次(詳細原因已記入作業記錄)",
    "WThe data could not be read or written and the action was not finished; try again (the "
    "detail is in the operation log)"};
inline constexpr Message actionFailed{
    "W此項作業發生錯誤而未完成,請再試一次(詳細原因已記入作業記錄)",
    "WThe action failed and was not finished; try again (the detail is in the operation log)"};

// A code picker over a table that holds no row at all.
inline constexpr Message noData{"S 查無資料", "S No data found"};

// A form's own main key that another record holds already.
inline constexpr Message keyOnFile{"此編號已存在檔內", "This number already exists within the file"};

} // namespace memberpos::framework::msg
