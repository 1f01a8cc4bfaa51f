#pragma once
// The texts of the e-invoice certificate print.
#include "core/messages.h"

namespace memberpos::invoice::msg {

using core::Message;

inline constexpr Message einvoiceNoKey{
    "S 電子發票QR碼金鑰未設定或不是32位十六進位數字,發票未列印,可於設定後補印",
    "S The e-invoice QR key is not set or is not 32 hexadecimal digits: the invoice was not "
    "printed and can be reprinted once it is set"};
inline constexpr Message einvoiceNoQr{
    "S 電子發票QR碼圖檔無法產生,發票未列印,可稍後補印:",
    "S The e-invoice QR images could not be made: the invoice was not printed and can be "
    "reprinted: "};
inline constexpr Message einvoiceNotPrinted{
    "S 電子發票未被印表機接受,可於印表機就緒後補印",
    "S The e-invoice printer did not take the invoice: it can be reprinted once the printer "
    "is ready"};
inline constexpr Message tripleTitle{"電子計算機統一發票(三聯式)",
                                     "Computer uniform invoice (triplicate)"};
inline constexpr Message doubleTitle{"電子計算機統一發票(二聯式)",
                                     "Computer uniform invoice (duplicate)"};

} // namespace memberpos::invoice::msg
