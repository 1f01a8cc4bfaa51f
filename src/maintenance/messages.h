#pragma once
// Messages of the database maintenance console, Chinese and English side by side.
#include "core/messages.h"

namespace memberpos::maintenance::msg {

using core::Message;

// The table itself is messages.tsv, which the configure writes out as this include.
#include "maintenance/messages.tsv.h"
// The warning beside the runner's buttons, one line each.
inline constexpr Message runnerWarning[4] = {
    {"注   意", "NOTE"},
    {"執行本功能,系統必需於專用狀況下,", "run the function,need for Exclusive"},
    {"請確認無使用者,進入本系統,否則會", "please check no user enter the system"},
    {"造成資料遺失,產生系統程式錯誤.", "Cause loss of data,result system errors"},
};

} // namespace memberpos::maintenance::msg
