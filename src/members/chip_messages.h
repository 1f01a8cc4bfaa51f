#pragma once
// Messages and captions of the chip cards: the reader operations and their dialogs.
#include "core/messages.h"

namespace memberpos::members::msg {

using core::Message;

// The reader operations.
inline constexpr Message noCardInfo{"S 未讀取到卡片資訊", "S No card was read"};
inline constexpr Message noCardData{"S 未讀取到卡號資料", "S No card number was read"};
inline constexpr Message readerNotConnected{"S 讀卡機未連接成功,請檢查",
                                            "S The card reader is not connected; please check"};
inline constexpr Message openOk{"S 開卡成功!", "S The card is opened!"};
inline constexpr Message openFailed{"S 開卡失敗,請重新開卡/檢查是否裝置連接正常",
                                    "S The card was not opened; open it again or check the "
                                    "reader's connection"};
inline constexpr Message writeFailed{"S 寫卡失敗,請檢查",
                                     "S The card was not written; please check"};

// The reader test.
inline constexpr Message checkcardTitle{"讀寫卡機連接檢查", "Card reader connection check"};
inline constexpr Message checkcardText{"執行前請先確定卡機已連接",
                                       "Make sure the card reader is connected first"};
inline constexpr Message checkcardRun{"檢查", "Check"};
// %1 is the card number.
inline constexpr Message checkcardOk{"S 卡號為%1,讀卡機連接測試OK",
                                     "S The card number is %1; the card reader test is OK"};
inline constexpr Message checkcardFailed{"S 讀卡機連接有誤,請檢查",
                                         "S The card reader connection is faulty; please check"};

// The card search.
inline constexpr Message cardsearchTitle{"會員晶片卡讀取", "Member chip card reading"};
inline constexpr Message cardNumber{"會員卡號", "Card number"};
inline constexpr Message cardBalance{"卡片點數", "Card points"};
inline constexpr Message memberNumber{"會員編號", "Member number"};
inline constexpr Message passCode{"通行密碼", "Pass code"};
inline constexpr Message readButton{"讀取", "Read"};
inline constexpr Message cannotReadCard{"S 無法讀取卡片資料!", "S The card data cannot be read!"};
inline constexpr Message cardNotIssued{"S 無發卡資料,請檢查",
                                       "S The card was not issued; please check"};
inline constexpr Message askCreateCard{"Y 查無此卡號是否即時新增(Y/N)?",
                                       "Y The card number is not on file; add it now (Y/N)?"};
// %1 is the card number.
inline constexpr Message cardNotOpened{"S 系統中%1查無開卡資料,請檢查!",
                                       "S The system holds no opened card %1; please check!"};
inline constexpr Message cardRowExists{
    "S 卡號%1已有開卡資料(已掛失或已過期),無法即時新增,請檢查",
    "S The card %1 is on file already (lost or expired); it cannot be added; please check"};
inline constexpr Message noCardNumber{"S 未讀取到任何卡號,請檢查",
                                      "S No card number was read; please check"};

// The balance-write dialogs.
inline constexpr Message disppointTitle{"晶片卡儲值處理", "Chip card balance writing"};
inline constexpr Message cardNo{"卡片號碼", "Card number"};
inline constexpr Message memberCode{"會員代號", "Member code"};
inline constexpr Message change{"找零金額", "Change"};
inline constexpr Message saleChange{"本次加點/扣點", "Points of this sale"};
inline constexpr Message pointsChange{"加點/扣點", "Points added/taken"};
inline constexpr Message totalPoints{"合計點數", "Total points"};
inline constexpr Message refreshButton{"更新", "Refresh"};
inline constexpr Message otherCardThanSale{"S 目前晶片卡與結帳時使用不一致,無法儲值,請檢查!",
                                           "S The chip card is not the card of the sale; it "
                                           "cannot be written; please check!"};
inline constexpr Message otherCardThanNote{"S 目前晶片卡與異動單使用不一致,無法儲值,請檢查!",
                                           "S The chip card is not the card of the note; it "
                                           "cannot be written; please check!"};
inline constexpr Message placeRightCard{"S 請放置正確之卡號,再點更新,方可儲值",
                                        "S Place the right card and press refresh before "
                                        "writing"};
inline constexpr Message negativeTotal{"S 合計點數不可為負數,請檢查",
                                       "S The total points cannot be negative; please check"};
inline constexpr Message saleWriteFailed{"S 儲值不成功,請重新",
                                         "S The balance was not written; please try again"};
inline constexpr Message noteWriteFailed{"S儲值不成功,請重試!",
                                         "SThe balance was not written; please retry!"};
inline constexpr Message saleWriteOk{"S 儲值成功", "S The balance is written"};
inline constexpr Message noteWriteOk{"S儲值成功!", "SThe balance is written!"};
inline constexpr Message askCancelWrite{"Y 取消會造成點數異常,是否繼續?",
                                        "Y Cancelling leaves the points wrong; continue?"};

// The card choice.
inline constexpr Message lookcardsrTitle{"會員卡號選擇視窗", "Member card choice"};

// The operation log of a record rewritten in the present form.
inline constexpr Message olderRecordRewritten{"晶片卡舊式檢查碼改寫",
                                              "Chip card record with the older check rewritten"};

} // namespace memberpos::members::msg
