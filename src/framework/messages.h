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

// A code picker over a table that holds no row at all.
inline constexpr Message noData{"S 查無資料", "S No data found"};

} // namespace memberpos::framework::msg
