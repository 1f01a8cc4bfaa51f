#pragma once
// What the cashier is told when a serial print program does not print.
#include "core/messages.h"

namespace memberpos::counter::msg {

using core::Message;

// %1: the program's file (prg/rptset1.js).
inline constexpr Message serialProgramMissing{"S 列印程式 %1 不存在,未列印",
                                              "S The print program %1 does not exist; nothing "
                                              "was printed"};
// %1: the program's file, %2: what went wrong.
inline constexpr Message serialProgramFailed{"S 列印程式 %1 執行有誤,未完整列印:%2",
                                             "S The print program %1 failed; the print is not "
                                             "whole: %2"};
// %1: the program's file.
inline constexpr Message serialProgramSentNothing{"S 列印程式 %1 未送出任何資料至印表機,未列印",
                                                  "S The print program %1 sent nothing to the "
                                                  "printer; nothing was printed"};

} // namespace memberpos::counter::msg
