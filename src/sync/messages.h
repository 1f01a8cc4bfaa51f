#pragma once
// The central-server links' own messages, Chinese and English side by side (core::text
// picks the language).
#include "core/messages.h"

namespace memberpos::sync::msg {

using core::Message;

// The table itself is messages.tsv, which the configure writes out as this include.
#include "sync/messages.tsv.h"

// The settings console's menu.
struct ConsoleOption {
    char key;
    Message label;
};
inline constexpr ConsoleOption consoleOptions[] = {
    {'1', {"[1].設定參數", "[1].set param"}},   {'2', {"[2].設定參數2", "[2].set param2"}},
    {'3', {"[3].設定參數3", "[3].set param3"}}, {'4', {"[4].設定參數4", "[4].set param4"}},
    {'5', {"[5].設定參數5", "[5].set param5"}}, {'6', {"[6].設定參數6", "[6].set param6"}},
    {'7', {"[7].設定參數7", "[7].set param7"}}, {'8', {"[8].設定參數8", "[8].set param8"}},
    {'9', {"[9].設定參數9", "[9].set param9"}}, {'A', {"[A].設定參數0", "[A].set param0"}},
    {'B', {"[B].設定變數", "[B].set var"}},     {'C', {"[C].執行指令", "[C].run command"}},
    {'G', {"[G].暫存路徑", "[G].temp path"}},   {'J', {"[J ].Sql通道測試", "[J].Sql conn test"}},
    {'K', {"[K].選擇頁數", "[K].Select page"}}, {'0', {"[0 ].結束作業", "[0].quit"}},
};
// Shown in Chinese under the Chinese title in both languages.
inline constexpr char consoleParamDone[] = "S參數設定完成";
inline constexpr char consoleParamDoneTitle[] = "訊息視窗";

} // namespace memberpos::sync::msg
