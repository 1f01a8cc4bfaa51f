#pragma once
// The counter's messages of the checkout, the invoice numbers it takes and the invoice
// printer's troubleshooting window, Chinese and English side by side (core::text picks
// the language).
#include "core/messages.h"

namespace memberpos::counter::msg {

using core::Message;

inline constexpr Message operatorNotEntered{"S 操作人員未輸入,請檢查!",
                                            "S No operator was entered, please check!"};
inline constexpr Message bonusKindNotEntered{"S 獎金類別未輸入,請檢查!",
                                             "S No bonus kind was entered, please check!"};
inline constexpr Message sharesNotAmount{"S 業績金額總計與銷售金額不符,請確認!",
                                         "S The staff shares do not add up to the sale, please "
                                         "confirm!"};
inline constexpr Message cloudPointsLinkFailed{"S 雲端連線失敗，結帳商品不可有加扣點！",
                                               "S The cloud link failed; the sale may not add or "
                                               "deduct points!"};
inline constexpr Message cloudPointsLinkDown{"S 與雲端主機斷線，結帳商品不可有加扣點！",
                                             "S The central server is disconnected; the sale may "
                                             "not add or deduct points!"};
// %1: the sale's points, %2: the balance.
inline constexpr Message pointsShortSale{"S 本張合計需扣點:%1>剩餘點數:%2",
                                         "S This bill needs:%1>points left:%2"};
// An instalment tender needs the instalment entry, which is not part of the program yet:
// the sale would be stored without its plan.
inline constexpr Message instalmentEntryMissing{
    "S 分期輸入視窗尚未開放使用,分期金額無法結帳,請改用其他付款方式",
    "S The instalment entry is not available yet; an instalment amount cannot be checked "
    "out, please use another tender"};
// The settings leave no invoice numbering for the sale: it would be paid and not stored.
inline constexpr Message invoicePrintersBoth{
    "S 二聯式發票機與三聯式發票機不可同時啟用,請檢查參數設定",
    "S The roll and the standard-format invoice printers are both on, please check the "
    "settings"};
inline constexpr Message invoicePrinterNone{
    "S 已啟用發票功能,但未啟用電子發票、二聯式或三聯式發票機,請檢查參數設定",
    "S Invoices are on but neither e-invoices nor a roll or standard-format invoice printer is, "
    "please check the settings"};

// The invoice numbers.
inline constexpr Message rollConfigRfix{"S 發票資料設定有誤,請重新確認02",
                                        "S The invoice roll is set up wrongly, please check 02"};
inline constexpr Message rollConfigOwn{"S 發票資料設定有誤,請重新確認03",
                                       "S The invoice roll is set up wrongly, please check 03"};
inline constexpr Message rollConfig{"S 發票資料設定有誤,請重新確認",
                                    "S The invoice roll is set up wrongly, please check"};
inline constexpr Message rollUsedUp{"S發票號碼已用完,請輸入另一組新的號碼",
                                    "SThe invoice numbers are used up, please enter a new roll"};
inline constexpr Message rollNotThisMonth{"S 發票購買序號不屬於此銷貨月份,請檢查",
                                          "S The invoice roll does not belong to this sale's "
                                          "month, please check"};
// %1: the roll's purchase serial.
inline constexpr Message rollMissing{"S 發票購買序號設定有誤,請檢查<%1>",
                                     "S The invoice roll serial is set wrongly, please check<%1>"};

// The troubleshooting window of the invoice printer.
inline constexpr Message errorhintTitle{"錯誤提示視窗", "Error hint"};
inline constexpr Message errorhintHeading{"發票機簡易障礙排除", "Invoice printer troubleshooting"};
inline constexpr Message errorhintStep1{"[1]首先請關閉發票機,並離開點餐系統",
                                        "[1]Switch the invoice printer off and leave the system"};
inline constexpr Message errorhintStep2{"[2]將連接線USB/RS232,重新連接",
                                        "[2]Connect the USB/RS232 cable again"};
inline constexpr Message errorhintStep3{"[3]開啟發票機,並檢查是否有錯誤燈",
                                        "[3]Switch the printer on and look for an error light"};
inline constexpr Message errorhintStep4{"[4]若有錯誤燈,請先行排除",
                                        "[4]Clear the error the light shows first"};
inline constexpr Message errorhintStep5{"[5]結帳前錢櫃,請先行關起來",
                                        "[5]Close the cash drawer before the checkout"};
inline constexpr Message errorhintStep6{"[6]以上排除後,再進入點餐系統操作",
                                        "[6]Then enter the system again"};
inline constexpr Message errorhintNote{"(PORT號若有變更請再檢查參數)",
                                       "(If the port number changed, check the settings)"};

} // namespace memberpos::counter::msg
