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

// The test counter.
inline constexpr Message hostTitle{"觸控商品測試櫃台", "Goods tile test counter"};
inline constexpr Message hostClass{"類別", "Class"};
inline constexpr Message classRent{"租賃商品", "Rental goods"};
inline constexpr Message classTax{"外幣商品", "Foreign-currency goods"};
inline constexpr Message classTime{"計時商品", "Unit-time goods"};
inline constexpr Message hostMember{"會員", "Member"};
inline constexpr Message hostTaxKind{"稅別", "Tax kind"};
inline constexpr Message hostCurrency{"幣別", "Currency"};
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

} // namespace memberpos::tiles::msg
