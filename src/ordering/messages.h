#pragma once
// The ordering subsystem's own messages, Chinese and English side by side (core::text
// picks the language).
#include "core/messages.h"

namespace memberpos::ordering::msg {

using core::Message;

// A statement on the central server failed: the touch ends.
inline constexpr Message channelFailed{"S 無法建立通道,請重新進入系統",
                                       "S The link cannot be made; please enter the system again"};
// ordering.ovl could not be read. %1 the file, %2 why.
inline constexpr Message settingsUnreadable{
    "W點餐參數檔 %1 無法讀取(%2),已改用預設值",
    "WThe ordering settings file %1 cannot be read (%2); the defaults are used"};

// The pagers' captions.
inline constexpr Message pageBack{"上頁", "Back"};
inline constexpr Message pageNext{"下頁", "Next"};

// The ordering host.
inline constexpr Message tsorderTitle{"點餐作業", "Ordering"};
inline constexpr Message columnName{"品名", "Item"};
inline constexpr Message columnQty{"數量", "Qty"};
inline constexpr Message columnPrice{"單價", "Price"};
inline constexpr Message labelAmount{"金額", "Amount"};
inline constexpr Message labelTax{"稅額", "Tax"};
inline constexpr Message labelTotal{"含稅合計", "Total"};
inline constexpr Message labelDiscount{"折讓", "Discount"};
inline constexpr Message labelQuantity{"總數量", "Quantity"};
inline constexpr Message labelLines{"筆數", "Lines"};
inline constexpr Message labelMember{"會員", "Member"};
inline constexpr Message labelItem{"品名", "Item"};
inline constexpr Message labelItemQty{"數量", "Qty"};
inline constexpr Message labelInvoice{"發票", "Invoice"};
inline constexpr Message buttonClose{"結束", "Close"};
inline constexpr Message buttonAbandon{"放棄", "Discard"};
inline constexpr Message buttonQuantity{"數量", "Qty"};
// The order could not be saved; it stays on the screen. %1 why.
inline constexpr Message orderNotSaved{
    "W點餐資料無法儲存(%1),請再按一次結束或放棄",
    "WThe order cannot be saved (%1); press Close again or Discard"};
// 數量 without a line to change.
inline constexpr Message noCurrentLine{"S請先點選一筆點餐明細", "SChoose an order line first"};
// The item touch's first reads on the central server failed.
inline constexpr Message itemChannelFailed{
    "S 通道無法建立,請重新進入系統", "S The link cannot be made; please enter the system again"};
inline constexpr Message itemStopped{"S 此商品已停售", "S This item is no longer sold"};
inline constexpr Message timedSaleRefused{"S 此商品為限時銷售",
                                          "S This item is sold at set times only"};
inline constexpr Message timedPromotionRefused{"S 此商品為限時促銷",
                                               "S This item is a timed promotion"};
// The partner picker of a combo promotion.
inline constexpr Message comboTitle{"組合促銷搭配選擇", "Combo partners"};
inline constexpr Message comboHint{"點選要搭配的品項,可調整數量",
                                   "Tap the partners to take; change their quantity"};
inline constexpr Message comboTick{"選取", "Take"};
inline constexpr Message comboCategory{"類別", "Category"};
inline constexpr Message comboPrice{"促銷價", "Promotion"};
inline constexpr Message comboMinus{"-1", "-1"};
inline constexpr Message comboPlus{"+1", "+1"};
inline constexpr Message comboOk{"確定", "OK"};
inline constexpr Message comboCancel{"取消", "Cancel"};
// The item buttons' own touch (sizes, tastes, set meals, the order line) comes with the
// item button's screen; until then a touch says so.
inline constexpr Message itemTouchTitle{"點餐品項", "Ordering an item"};

} // namespace memberpos::ordering::msg

namespace memberpos::ordering::msg {

// The choice pickers.
inline constexpr Message sizeTasteTitle{"尺寸口味選擇", "Sizes and tastes"};
inline constexpr Message setMealTitle{"套餐內容選擇", "Set meal"};
inline constexpr Message labelSizes{"尺寸", "Size"};
inline constexpr Message labelTasteGroups{"口味類別", "Taste groups"};
inline constexpr Message labelTastes{"口味", "Tastes"};
inline constexpr Message labelSizePrice{"尺寸價格", "Size price"};
inline constexpr Message labelTasteText{"已選口味", "Tastes chosen"};
inline constexpr Message labelTastePrice{"口味加價", "Taste extra"};
inline constexpr Message labelMealGroups{"套餐類別", "Set-meal groups"};
inline constexpr Message labelMealItems{"套餐內容", "Set-meal items"};
inline constexpr Message labelMealText{"已選內容", "Items chosen"};
inline constexpr Message labelMealPrice{"套餐加價", "Set-meal extra"};
inline constexpr Message pickerOk{"確定", "OK"};
inline constexpr Message pickerCancel{"取消", "Cancel"};
// A group's most: "S 最多只能選" the most "項".
inline constexpr Message choiceMost{"S 最多只能選%1項", "S At most %1 may be chosen"};
// A further choice that would not fit the order line's memo. %1 the most that fit.
inline constexpr Message memoFull{"S 此品項最多只能選%1項,無法再加選",
                                  "S This item takes at most %1 choices; no more can be added"};
// The quantity keypad of a set-meal item.
inline constexpr Message quantityKeypadTitle{"數量輸入視窗", "Quantity"};

} // namespace memberpos::ordering::msg
