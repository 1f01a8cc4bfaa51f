#pragma once
// The simplified ordering screen's messages and captions, Chinese and English side by side.
#include "core/messages.h"

namespace memberpos::ordering::msg {

using core::Message;

inline constexpr Message tsorder2Title{"簡易點餐作業", "Quick ordering"};
// The simplified grids' pagers.
inline constexpr Message simplePageBack{"上頁", "PgUp"};
inline constexpr Message simplePageNext{"下頁", "PgDn"};
// Every reading of the scale gave 0: the item is not added.
inline constexpr Message weightZero{"S 讀取重量為0,請重試!",
                                    "S The weight read is 0; please try again!"};
// The discount line of a combo offer; with its sum shown: "(" the sum "元)".
inline constexpr Message comboDiscountName{"搭配促銷單品折讓", "Combo item discount"};
inline constexpr Message comboDiscountSum{"(%1元)", "(%1)"};
// The screen's own keys and boxes.
inline constexpr Message labelTastes2{"口味", "Tastes"};
inline constexpr Message labelDirectories{"目錄", "Directories"};
inline constexpr Message labelItems{"品項", "Items"};

} // namespace memberpos::ordering::msg
