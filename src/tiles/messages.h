#pragma once
// The messages of the goods tiles and their test counter.
#include "core/messages.h"

namespace memberpos::tiles::msg {

using core::Message;

inline constexpr Message noGoods{"S 無此貨品,請重新輸入",
                                 "S The absence of such goods, please re-enter"};
inline constexpr Message noChannel{"S 無法建立通道,請重新進入系統",
                                   "S 無法建立通道,請重新進入系統"};
inline constexpr Message stopped{"S 此品項目前停用狀態,請選擇其它品項",
                                 "S 此品項目前停用狀態,請選擇其它品項"};
inline constexpr Message badSettings{"W 觸控商品設定檔(tiles.ovl)無法讀取,以預設值執行:",
                                     "W The tile settings file (tiles.ovl) cannot be read; "
                                     "defaults are used: "};

// The lending board, its tile and the loan and return forms.
inline constexpr Message boardTitle{"借用物品看板", "Lending board"};
inline constexpr Message boardRefresh{"重新整理", "Refresh"};
inline constexpr Message boardShowOnly{"只顯示物品", "Items only"};
inline constexpr Message boardEmpty{"沒有可借用的物品", "There are no items to lend"};
inline constexpr Message boardPage{"第 %1 / %2 頁", "Page %1 / %2"};
inline constexpr Message lendCode{"貨號:", "Code:"};
inline constexpr Message lendName{"貨名:", "Name:"};
inline constexpr Message lendMember{"會員:", "Member:"};
inline constexpr Message lendUntil{"預計歸還:", "Due back:"};
inline constexpr Message borrowTitle{"物品借出", "Lend an item"};
inline constexpr Message returnTitle{"物品歸還", "Return an item"};
inline constexpr Message loanGoods{"貨　　號", "Item code"};
inline constexpr Message loanGoodsName{"貨　　名", "Item name"};
inline constexpr Message loanMember{"會員代號", "Member"};
inline constexpr Message loanMemberName{"會員名稱", "Name"};
inline constexpr Message loanNumber{"借出單號", "Loan no."};
inline constexpr Message loanDate{"預計歸還", "Due back"};
inline constexpr Message loanSearch{"會員查詢", "Find member"};
inline constexpr Message loanCalendar{"日曆", "Calendar"};
inline constexpr Message loanOk{"確定", "OK"};
inline constexpr Message loanCancel{"取消", "Cancel"};
inline constexpr Message loanNoMember{"S 請輸入會員代號", "S Please enter the member"};
inline constexpr Message loanBadDate{"S 預計歸還日期錯誤,請重新輸入",
                                     "S The return date is not a valid date, please re-enter"};
inline constexpr Message loanPastDate{"S 預計歸還日期不可早於今天",
                                      "S The return date cannot be before today"};
inline constexpr Message loanAlreadyLent{"S 此物品已借出,請重新整理看板",
                                         "S This item is already lent; refresh the board"};
inline constexpr Message loanNotOnBoard{"S 此物品不在借用看板上",
                                        "S This item is not on the lending board"};
inline constexpr Message loanChanged{"S 此借出單已歸還或已變更,請重新整理看板",
                                     "S This loan was returned or changed; refresh the board"};
inline constexpr Message loanFailed{"W 借還資料無法存檔:", "W The loan could not be saved: "};

// The promotion tiles.
inline constexpr Message stopSale{"S 此商品目前於%1~%2停賣狀態,請選擇其它商品",
                                  "S 此商品目前於%1~%2停賣狀態,請選擇其它商品"};
inline constexpr Message timedPromotion{"S 此商品為限時促銷", "S 此商品為限時促銷"};
inline constexpr Message zeroWeight{"S 讀取重量為0,請重試!", "S 讀取重量為0,請重試!"};
inline constexpr Message noChannelProm1{"S 無法建立通道,請重新進入系統prom1",
                                        "S 無法建立通道,請重新進入系統prom1"};
inline constexpr Message noChannelProm2{"S 無法建立通道,請重新進入系統prom2",
                                        "S 無法建立通道,請重新進入系統prom2"};
inline constexpr Message noChannelFlags{"S 通道無法建立，請重新進入系統。",
                                        "S 通道無法建立，請重新進入系統。"};

// The add-on picker of a quantity promotion.
inline constexpr Message addonCaption{"加購商品選擇視窗", "Add-on selection"};
inline constexpr Message addonTitle{"促銷加購", "Promotion add-on"};
inline constexpr Message addonPromoted{"促銷商品", "Promoted goods"};
inline constexpr Message addonGoods{"加購商品", "Add-on goods"};
inline constexpr Message addonPrice{"加購單價", "Add-on price"};
inline constexpr Message addonListprice{"原價", "List price"};
inline constexpr Message addonCounted{"已購數量", "Quantity bought"};
inline constexpr Message addonRule{"促銷條件", "Promotion"};
inline constexpr Message addonRuleText{"每購買 %1 可加購 %2", "Every %1 bought earns %2"};
inline constexpr Message addonMaxqty{"最多可加購", "At most"};
inline constexpr Message addonQty{"加購數量", "Add-on quantity"};
inline constexpr Message addonGift{"贈品", "Gift"};
inline constexpr Message addonNoQty{"S 請輸入加購數量", "S Please enter the add-on quantity"};
inline constexpr Message addonTooMany{"S 加購數量不可超過 ",
                                      "S The add-on quantity cannot exceed "};

// The process pickers.
inline constexpr Message processCaption{"加工項目選擇視窗", "Process steps"};
inline constexpr Message processTitle{"加工項目", "Process steps of"};
inline constexpr Message processNoSteps{"此商品無加工項目,可直接確定",
                                        "This item has no process steps; "
                                        "press OK to sell it as it is"};
inline constexpr Message processChosen{"選擇", "Chosen"};
inline constexpr Message processStep{"代號", "Code"};
inline constexpr Message processStepName{"加工項目", "Step"};
inline constexpr Message processSpec{"規格", "Option"};
inline constexpr Message processQty{"數量", "Quantity"};
inline constexpr Message processPrice{"單價", "Unit price"};
inline constexpr Message processPriceKey{"輸入單價", "Enter price"};
inline constexpr Message processNoQty{"S 請輸入數量", "S Please enter the quantity"};
inline constexpr Message processBadPrice{"S 單價不可小於0", "S The unit price cannot be below 0"};

// The test counter.
inline constexpr Message hostTitle{"觸控商品測試櫃台", "Goods tile test counter"};
inline constexpr Message hostClass{"類別", "Class"};
inline constexpr Message classRent{"租賃商品", "Rental goods"};
inline constexpr Message classTax{"外幣商品", "Foreign-currency goods"};
inline constexpr Message classTime{"計時商品", "Unit-time goods"};
inline constexpr Message classPromo{"促銷商品", "Promotion goods"};
inline constexpr Message classServerPromo{"伺服器促銷商品", "Server promotion goods"};
inline constexpr Message classProcess{"加工商品", "Process goods"};
inline constexpr Message hostMember{"會員", "Member"};
inline constexpr Message hostTaxKind{"稅別", "Tax kind"};
inline constexpr Message hostCurrency{"幣別", "Curr."};
inline constexpr Message hostRate{"匯率", "Rate"};
inline constexpr Message hostRecptype{"收據類別", "Receipt"};
inline constexpr Message hostLines{"筆數", "Lines"};
inline constexpr Message hostQty{"數量", "Quantity"};
inline constexpr Message hostAmount{"小計金額", "Amount"};
inline constexpr Message hostTax{"稅額", "Tax"};
inline constexpr Message hostTotal{"合計", "Total"};
inline constexpr Message hostForeign{"外幣金額", "Foreign amount"};
inline constexpr Message hostTime{"時數", "Hours"};
inline constexpr Message hostNewSale{"新單", "New sale"};
inline constexpr Message hostKeypad{"數量/單價", "Qty / price"};
inline constexpr Message hostDeleteLine{"刪除一行", "Delete line"};
inline constexpr Message hostExit{"結束離開", "Exit"};
inline constexpr Message hostPole{"客顯", "Pole display"};
inline constexpr Message hostScreen{"第二螢幕", "Second screen"};
inline constexpr Message hostPrevPage{"上頁", "Prev"};
inline constexpr Message hostNextPage{"下頁", "Next"};
inline constexpr Message colLine{"序", "No."};
inline constexpr Message colGoods{"品號", "Code"};
inline constexpr Message colQty{"數量", "Qty"};
inline constexpr Message colPrice{"單價", "Price"};
inline constexpr Message colTime{"單位時間", "Unit time"};
inline constexpr Message colForeign{"外幣單價", "Foreign price"};
inline constexpr Message colUnit{"單位", "Unit"};
inline constexpr Message colKind{"類別", "Kind"};
inline constexpr Message colName{"名稱", "Name"};

// The weighed-goods tiles and their test screens.
inline constexpr Message weightZero{"S 讀取重量為0,請重試!", "S 讀取重量為0,請重試!"};
inline constexpr Message entryTitle{"秤重商品輸入測試", "Weighed goods entry test"};
inline constexpr Message entryGoodno{"商品編號", "Goods code"};
inline constexpr Message entryName{"品名", "Name"};
inline constexpr Message entrySpec{"規格", "Size"};
inline constexpr Message entryUnit{"單位", "Unit"};
inline constexpr Message entryWunit{"重量單位", "Weight unit"};
inline constexpr Message entryWgprice{"單位重量售價", "Price per weight unit"};
inline constexpr Message entryQty{"數量", "Quantity"};
inline constexpr Message entryWeight{"重量", "Weight"};
inline constexpr Message entryInput{"輸入", "Input"};
inline constexpr Message entryNote{"測試畫面:觸控商品只填入上方欄位,不成立銷售",
                                   "Test screen: a tile only fills the fields above; "
                                   "nothing is sold"};
inline constexpr Message labelTitle{"秤重標籤列印測試", "Weighed goods label test"};
inline constexpr Message labelDate{"包裝日期", "Packed on"};
inline constexpr Message labelValid{"有效日期", "Best before"};
inline constexpr Message labelGw{"毛重", "Gross weight"};
inline constexpr Message labelCount{"數量", "Count"};
inline constexpr Message labelPrint{"列印標籤", "Print label"};
inline constexpr Message labelNoGoods{"W 請先選擇商品", "W Choose a goods item first"};
inline constexpr Message labelNoWeight{"W 重量為0,無法列印", "W The weight is 0: nothing to print"};
inline constexpr Message labelBadDate{"W 日期有誤,請重新輸入",
                                      "W Not a date: please enter it again"};

} // namespace memberpos::tiles::msg
