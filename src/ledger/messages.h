#pragma once
// The messages of the selling road's shared takes, Chinese and English side by side.
#include "core/messages.h"

namespace memberpos::ledger::msg {

using core::Message;

// %1: the counter, %2: the last number stored.
inline constexpr Message billNumbersUsedUp{
    "W帳單單號已用完(%1 最後單號 %2),無法再給新單號,請洽系統管理員調整編號設定",
    "WThe bill numbers are used up (%1, last number %2); no further number can be given. Ask "
    "the administrator to change the numbering settings"};

} // namespace memberpos::ledger::msg
