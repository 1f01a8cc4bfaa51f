#pragma once
// The texts of what the counter does after a sale is stored: the change and points
// popups and the invoice prints.
#include "core/messages.h"

namespace memberpos::counter::msg {

using core::Message;

inline constexpr Message dispretCaption{"找零金額顯示視窗", "Change display"};
inline constexpr Message dispret2Caption{"點數餘額提示視窗", "Point balance notice"};
inline constexpr Message lblChange{"找零金額", "Change"};
inline constexpr Message lblSalePoints{"本次加/扣點", "Points of this sale"};
inline constexpr Message lblRemainingPoints{"剩餘點數", "Remaining points"};
// %1: the receipt, 1 to 4.
inline constexpr Message printingReceipt{"列印結帳單%1中....", "Printing receipt %1...."};
// %1: the layout or printer that is not there.
inline constexpr Message receiptMissing{"W列印結帳單所需的%1不存在，單據已存檔",
                                        "W %1 needed for the receipt is missing; the bill is "
                                        "stored"};

} // namespace memberpos::counter::msg
