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

} // namespace memberpos::invoice::msg
