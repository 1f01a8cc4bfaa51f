#pragma once
// The front counter's own messages and key captions, Chinese and English side by side
// (core::text picks the language).
#include "core/messages.h"

namespace memberpos::counter::msg {

using core::Message;

inline constexpr Message caption{"前台收銀管理系統", "Front counter"};

// Tiles and catalogue paging.
inline constexpr Message goodsStopped{"S 此品項目前停用狀態,請選擇其它品項",
                                      "S This item is stopped, please choose another one"};
inline constexpr Message noSuchGoods{"S 無此貨品,請重新輸入", "S No such goods, please re-enter"};
inline constexpr Message boughtToday{"S 此商品今日已購入過!",
                                     "S This item was already bought today!"};
// Goods typed or scanned into the input box.
inline constexpr Message noSuchItem{"S 無此品項,請重新輸入", "S No such item, please re-enter"};
inline constexpr Message boughtBefore{"S 此商品已購入過!", "S This item was bought before!"};
inline constexpr Message firstPages{"S 已為最前頁", "S Already the first page"};
inline constexpr Message lastPages{"S 已為最後一頁", "S Already the last page"};

// Input modes of the input box.
inline constexpr Message modeCardSearch{"卡號查詢", "Card search"};
inline constexpr Message modeNewItem{"新增項目", "New item"};
inline constexpr Message modeMemberSearch{"會員查詢", "Member search"};
inline constexpr Message modeIdnoSearch{"統編查詢", "Uniform no. search"};
inline constexpr Message modeTelSearch{"電話查詢", "Phone search"};
inline constexpr Message modeAddressSearch{"地址查詢", "Address search"};

// Invoice kinds.
inline constexpr Message kindThreePart{"三聯", "三聯"};
inline constexpr Message kindTwoPart{"二聯", "二聯"};
inline constexpr Message kindZeroTax{"零稅", "零稅"};

// Labels of the screen fields.
inline constexpr Message lblTradeno{"帳單單號", "Bill no."};
inline constexpr Message lblTradedate{"建檔日期:", "Date:"};
inline constexpr Message lblTradetime{"建檔時間:", "Time:"};
inline constexpr Message lblSchno{"班　　別:", "Shift:"};
inline constexpr Message lblSalesno{"操作人員:", "Operator:"};
inline constexpr Message lblStno{"庫別", "Stock"};
inline constexpr Message lblCtmno{"會員代號:", "Member:"};
inline constexpr Message lblVipno{"卡　　號:", "Card:"};
inline constexpr Message lblCtmname{"會員名稱:", "Name:"};
inline constexpr Message lblIdno{"統一編號:", "Tax ID:"};
inline constexpr Message lblTel{"聯絡電話:", "Phone:"};
inline constexpr Message lblBooking{"預約單號", "Booking no."};
inline constexpr Message lblMobile{"行動電話:", "Mobile:"};
inline constexpr Message lblCtmkind{"會員類別:", "Member kind:"};
inline constexpr Message lblAttention{"聯  絡  人", "Contact"};
inline constexpr Message lblExpiry{"有效期限:", "Expires:"};
inline constexpr Message lblPoints{"剩餘點數:", "Points:"};
inline constexpr Message lblPrepaid{"預　　收:", "Prepaid:"};
inline constexpr Message lblAddress{"送貨地址", "Deliver to"};
inline constexpr Message lblUseno{"序號", "Serial no."};
inline constexpr Message lblUnpaid{"目前未收", "Unpaid"};
inline constexpr Message lblChkcode{"隨  機  碼", "Random code"};
inline constexpr Message lblTaxKind{"稅　　別", "Tax kind"};
inline constexpr Message lblAmount{"小計金額", "Subtotal"};
inline constexpr Message lblTax{"稅　　金", "Tax"};
inline constexpr Message lblTotal{"合計", "Total"};
inline constexpr Message lblCount{"筆數", "Lines"};
inline constexpr Message lblSalePoints{"點數", "Points"};
inline constexpr Message lblInvoicePrint{"發票列印", "發票列印"};

// Columns of the line grid.
inline constexpr Message colLineNo{"項次", "No."};
inline constexpr Message colName{"品項名稱", "Item"};
inline constexpr Message colQty{"數量", "Qty"};
inline constexpr Message colPoints{"點數", "Points"};
inline constexpr Message colPrice{"單價", "Price"};
inline constexpr Message colExtra{"附", "附"};
inline constexpr Message colAmount{"總價", "Amount"};

// Captions the keys show where the counter's background picture is missing.
inline constexpr Message keyPrev{"上頁", "Prev"};
inline constexpr Message keyNext{"下頁", "Next"};
inline constexpr Message keyExit{"離開", "Exit"};
inline constexpr Message keyPrice{"單價", "Price"};
inline constexpr Message keyQty{"數量", "Qty"};
inline constexpr Message keyDelete{"刪除", "Delete"};
inline constexpr Message keyClear{"清除", "Clear"};
inline constexpr Message keyDiscount{"折扣", "Discount"};
inline constexpr Message keyPointDiscount{"點數折扣", "Point discount"};
inline constexpr Message keyCardLose{"掛失", "Card lost"};
inline constexpr Message keyCardSet{"發卡", "Issue card"};
inline constexpr Message keyPointTran{"點數轉移", "Move points"};
inline constexpr Message keyIdno{"統編", "Uniform no."};
inline constexpr Message keyReturn{"退貨", "Return"};
inline constexpr Message keyDrawer{"錢櫃", "Drawer"};
inline constexpr Message keyDaily{"日報", "Daily"};
inline constexpr Message keyRolls{"發票卷", "Invoice rolls"};
inline constexpr Message keyPunch{"打卡", "Punch clock"};
inline constexpr Message keyShift{"換班", "Shift"};
inline constexpr Message keyCheckout{"結帳", "Checkout"};
inline constexpr Message keyReceipt{"收據", "Receipt"};
inline constexpr Message keyInvoice{"發票", "Invoice"};
inline constexpr Message keyStoreValue{"儲值", "Store value"};
inline constexpr Message keyDeduct{"扣點", "Deduct points"};
inline constexpr Message keyOperator{"人員", "Operator"};
inline constexpr Message keyMember{"會員", "Member"};
inline constexpr Message keyPointsDetail{"明細查詢", "明細查詢"};
inline constexpr Message keyPrint{"列印", "Print"};
inline constexpr Message keyKeyboard{"鍵盤", "Keyboard"};
inline constexpr Message keyItemMode{"品項", "Items"};
inline constexpr Message keySplit{"業績拆分", "Staff split"};
inline constexpr Message keyCourse{"課程會員", "Course members"};
inline constexpr Message keyCardMember{"選會員", "Pick"};
inline constexpr Message linkMembers{"會員雲", "Members"};
inline constexpr Message linkPoints{"點數雲", "Points"};
inline constexpr Message linkPrepaid{"預收雲", "Prepaid"};

// The catalogue page maintenance, its query and its picker.
inline constexpr Message posgsetCaption{"商品目錄設定", "Catalogue pages"};
inline constexpr Message posgsetsfmtCaption{"商品目錄設定查詢視窗", "Catalogue page query"};
inline constexpr Message posgsetsfmtTitle{"商品目錄查詢視窗", "Catalogue page query"};
inline constexpr Message seekposgsetTitle{"商品目錄選擇視窗", "Catalogue page choice"};
inline constexpr Message lblThno{"設定編號", "Page no."};
inline constexpr Message lblThname{"設定名稱", "Tab caption"};
inline constexpr Message lblTindex{"排　　序", "Sort key"};
inline constexpr Message thnoMissing{"S 設定編號不可空白!", "S The page number may not be blank!"};
inline constexpr Message noGoodsAtAll{"S 查無資料", "S No data found"};
inline constexpr Message slotSearch{"查詢", "Search"};
inline constexpr Message ok{"確定", "OK"};
inline constexpr Message cancel{"取消", "Cancel"};

// The staff split of a sale and of a stored bill, and the staff multi-picker.
inline constexpr Message splitTitle{"業績分攤處理視窗", "Staff split"};
inline constexpr Message lblSplitSalesno{"人員代號", "Operator"};
inline constexpr Message lblBonkind{"獎金類別", "Bonus kind"};
inline constexpr Message lblDeptno{"部門代號", "Dept."};
inline constexpr Message colSalesno{"人員代號", "Staff no."};
inline constexpr Message colSalesname{"人員名稱", "Staff name"};
inline constexpr Message colComm{"業績金額", "Credit"};
inline constexpr Message keyAdd{"新增", "Add"};
inline constexpr Message keyRemove{"刪除", "Remove"};
inline constexpr Message keySplitEqual{"分攤", "Split"};
inline constexpr Message keyFirst{"最前", "First"};
inline constexpr Message keyPageUp{"上頁", "Page up"};
inline constexpr Message keyPageDown{"下頁", "Page down"};
inline constexpr Message keyLast{"最後", "Last"};
inline constexpr Message sharesMismatch{"S 業績金額總計與銷售金額不符,請確認!",
                                        "S The credits do not add up to the sale's amount!"};
inline constexpr Message splitStored{"S 業績分攤調整完畢,請確認!",
                                     "S The staff split of the bill is stored!"};
inline constexpr Message splitNoBill{"S 查無此帳單,無法存檔!",
                                     "S No stored bill has this number, nothing was stored!"};
inline constexpr Message choosalesTitle{"人員資料選擇視窗", "Staff choice"};
inline constexpr Message colChoose{"選擇", "Choose"};
inline constexpr Message selectAll{"全選", "Select all"};
inline constexpr Message selectNone{"全不選", "Clear all"};
inline constexpr Message close{"關閉", "Close"};

// Returns, the daily panel and the service keys.
inline constexpr Message saleHasLines{"S 有消費明細,故不可做作廢",
                                      "S The sale has lines, no return can be taken"};
inline constexpr Message shiftRefused{"S 請輸入正確的登入資訊或班別有誤,無法換班",
                                      "S Wrong login or shift, the shift was not changed"};
inline constexpr Message adjustRefused{"W本功能未授權,請洽資訊管理人員",
                                       "WThis function is not granted, ask the administrator"};
inline constexpr Message adjustTip{"調整劃面", "Adjust screen"};
inline constexpr Message adjustMissing{"S欄位名稱及程式調整檔(%1),不存在",
                                       "SThe adjust program (%1) does not exist"};
inline constexpr Message adjustCompile{"S按確定編譯程式%1", "SPress OK to compile %1"};
inline constexpr Message adjustBroken{"W程式%1編寫錯誤,請修正",
                                      "WThe program %1 has errors, please fix"};
inline constexpr Message dateoptTitle{"日報表操作視窗", "Daily panel"};
inline constexpr Message dayDaySales{"日銷貨統計表", "Day's sales"};
inline constexpr Message dayDayGoods{"日商品統計表", "Day's goods"};
inline constexpr Message dayHistory{"會員歷史消費", "Member history"};
inline constexpr Message dayBooking{"預約資料建立", "Bookings"};
inline constexpr Message dayCheckin{"預約報到查詢", "Booking check-in"};
inline constexpr Message dayPoints{"點數前檯作業", "Points desk"};
inline constexpr Message dayAccess{"門禁接收處理", "Door monitor"};
inline constexpr Message dayPrepaid{"會員預收處理", "Prepaid receipts"};
inline constexpr Message dayCourses{"會員課程處理", "Member courses"};
inline constexpr Message dayInstalments{"分期付款處理", "Instalments"};
inline constexpr Message dayEnd{"結束作業", "Close"};
inline constexpr Message noCardOnSale{"W卡號未輸入,請檢查!", "WNo card on the sale, please check!"};
inline constexpr Message noMemberOnSale{"W會員代號未輸入,請檢查!",
                                        "WNo member on the sale, please check!"};
inline constexpr Message clearLinesFirst{"Y 明細已有資料，是否清除重代?",
                                         "Y The sale has lines: clear them and take the booking?"};
inline constexpr Message noOpenBooking{"S 無未報到預約單!", "S No booking waits for check-in!"};

// The number keypads.
inline constexpr Message keypadPriceCaption{"輸入價格視窗", "Price entry"};
inline constexpr Message keypadPriceTitle{"價格輸入視窗", "Price entry"};
inline constexpr Message keypadPricePointsTitle{"價格點數輸入視窗", "Price and points entry"};
inline constexpr Message keypadQtyCaption{"數量輸入視窗", "Quantity entry"};
inline constexpr Message keypadIdnoCaption{"統一編號輸入視窗", "Number entry"};
inline constexpr Message keypadPoints{"點數", "Points"};
inline constexpr Message keypadCardKind{"卡    別", "Card kind"};
inline constexpr Message keypadCardNo{"No.", "No."};
inline constexpr Message keypadBackspace{"Backspace", "Backspace"};
inline constexpr Message keypadBack{"後退", "Back"};
inline constexpr Message keypadClear{"清除", "Clear"};
inline constexpr Message kindVisa{"VISA", "VISA"};
inline constexpr Message kindMaster{"MASTER", "MASTER"};
inline constexpr Message kindJcb{"JCB", "JCB"};
inline constexpr Message kindDiners{"大萊", "Diners"};
inline constexpr Message kindOther{"其它", "Other"};

// The discount keypad, the point-discount dialog and the counter keys that open them.
inline constexpr Message disaddCaption{"折扣輸入視窗", "Discount entry"};
inline constexpr Message keyItemAmountOff{"單品折讓", "Item amount off"};
inline constexpr Message keyItemPercent{"單品折扣%", "Item percent"};
inline constexpr Message keyBillAmountOff{"全單折讓", "Bill amount off"};
inline constexpr Message keyBillPercent{"全單折扣%", "Bill percent"};
inline constexpr Message dispointCaption{"點數折扣視窗", "Point discount"};
inline constexpr Message lblBalance{"剩餘點數", "Points left"};
inline constexpr Message lblOfferAmount{"可扣金額", "Amount paid"};
inline constexpr Message lblOfferPoints{"扣抵點數", "Points used"};
inline constexpr Message pointsOverBalance{"S 扣抵點數大於剩餘點數",
                                           "S More points than the card holds"};
inline constexpr Message noLineEntered{"W未輸入明細", "WNo line entered"};
inline constexpr Message noLinesToDiscount{"S 無商品明細,故不可折扣",
                                           "S No goods lines, so no discount"};
inline constexpr Message noCardForPoints{"S 卡號未輸入,不可做點數折扣!",
                                         "S No card entered, no point discount!"};
inline constexpr Message cloudPointsFailed{"S 通道無法建立，請重新進入系統-mp_ctmdata",
                                           "S The connection cannot be established, please "
                                           "log in again-mp_ctmdata"};
inline constexpr Message noPointsLeft{"S 此卡號已無點數可金額折抵!",
                                      "S This card has no points left to pay with!"};

// The payment dialog.
inline constexpr Message payTitle{"結帳付款", "Payment"};
inline constexpr Message paySales{"銷貨總計", "Sales total"};
inline constexpr Message payTax{"稅　　金", "Tax"};
inline constexpr Message payDue{"應收總計", "Total due"};
inline constexpr Message payDiscount{"現金折讓", "Discount"};
inline constexpr Message payCash{"收現金額", "Cash in"};
inline constexpr Message payCard{"刷卡金額", "Card"};
inline constexpr Message payCardNo{"信用卡號", "Card no."};
inline constexpr Message payVoucher{"禮券金額", "Vouchers"};
inline constexpr Message payPrepaidCard{"預付卡額", "Prepaid"};
inline constexpr Message payCharge{"簽帳金額", "On account"};
inline constexpr Message payOther1{"其它1", "Other 1"};
inline constexpr Message payOther2{"其它2", "Other 2"};
inline constexpr Message payOther3{"其它3", "Other 3"};
inline constexpr Message payInstalments{"分    期", "Instalments"};
inline constexpr Message payPrepaidOffset{"沖銷預收", "Prepaid offset"};
inline constexpr Message payChange{"找零金額", "Change"};
inline constexpr Message payServiceFee{"服務費用", "Service fee"};
inline constexpr Message payCardKind{"信用卡別", "Card kind"};
inline constexpr Message tileChange{"找零", "Cash"};
inline constexpr Message tileVoucher{"禮券", "Vouchers"};
inline constexpr Message tileCard{"刷卡", "Card"};
inline constexpr Message tileInstalments{"分期", "Instalments"};
inline constexpr Message tilePrepaid{"預收", "Prepaid"};
inline constexpr Message tileExactCash{"現金", "Exact cash"};
inline constexpr Message tileZero{"歸零", "Zero"};
inline constexpr Message tileDrawer{"錢櫃", "Drawer"};
inline constexpr Message tileCheckout{"結帳", "Pay"};
inline constexpr Message tileCancel{"取消", "Cancel"};
inline constexpr Message btnPrepaidCard{"預付卡", "Prepaid card"};
inline constexpr Message btnDiscount{"折讓", "Discount"};
inline constexpr Message btnCharge{"簽帳", "Charge"};
inline constexpr Message btnCardNo{"卡號", "Card no."};
inline constexpr Message btnToDiscount{"指向折讓", "To discount"};
inline constexpr Message btnCarrier{"載具", "Carrier"};
inline constexpr Message btnInvoiceNo{"發票", "Invoice no."};
inline constexpr Message invoicePrint{"要印發票", "要印發票"};
inline constexpr Message invoiceNoPrint{"不印發票", "不印發票"};
inline constexpr Message receiptPrint{"列印收據", "列印收據"};
inline constexpr Message receiptNoPrint{"不印收據", "不印收據"};
inline constexpr Message prtypePrint{"列印", "列印"};
inline constexpr Message prtypeNoPrint{"不列印", "不列印"};
inline constexpr Message payShort{"S 結帳金額小於應收總計",
                                  "S The payment is less than the total due"};
inline constexpr Message prepaidOver{
    "S 沖銷之預收金額大於此客戶預收餘額,請檢查!",
    "S The prepaid offset exceeds the member's prepaid balance, please check!"};

// The tender remark keypad and the invoice number entry.
inline constexpr Message remarkTitle{"備註輸入視窗", " remark entry"};
inline constexpr Message remarkClear{"C", "C"};
inline constexpr Message rpnoTitle{"發票號碼輸入視窗", "Invoice number entry"};
inline constexpr Message rpnoLabel{"發票號碼", "Invoice no."};

// The bill number and the save of a sale.
inline constexpr Message typedNumberBlank{"S 帳單單號不可空白!",
                                          "S The bill number may not be blank!"};
inline constexpr Message typedNumberStored{"S 此帳單單號已存在,請重新輸入!",
                                           "S A bill of this number is stored already!"};
// %1: what went wrong.
inline constexpr Message saveFailed{"S 存檔失敗,帳單未儲存,請再試一次:%1",
                                    "S The bill was not stored; please try again: %1"};
inline constexpr Message causeDuplicate{"帳單單號或資料鍵值重複",
                                        "a bill of that number or a row of that key is stored"};
inline constexpr Message causeBusy{"資料庫忙碌中", "the store is busy"};
inline constexpr Message causeConflict{"資料已被其他工作站修改",
                                       "another workstation changed the data"};
inline constexpr Message bookingCheckedIn{"S 此預約單已報到,不可重複報到!",
                                          "S This booking has been checked in already!"};
inline constexpr Message courseClassMissingSale{
    "S 找不到課程類別，請到後台查詢此筆銷貨單號，自行銷貨調整補上課程類別",
    "S No course class found; look the bill up in the back office and add the course class by "
    "a sales adjustment"};
inline constexpr Message courseClassMissingStop{
    "S 找不到課程類別，請將品項檔課程類別資料補齊，再進行扣點消費",
    "S No course class found; complete the course classes of the goods before deducting points"};
inline constexpr Message cardNotEntered{"S 卡號未輸入,請檢查!",
                                        "S No card number was entered, please check!"};
inline constexpr Message noSaleLines{"S 無消費明細,故不可結帳",
                                     "S The sale has no lines, so it cannot be checked out"};
inline constexpr Message cloudStoreValueFailed{"S 雲端連線失敗無法執行儲值！",
                                               "S The cloud link failed; no value can be stored!"};
inline constexpr Message cloudDeductFailed{"S 雲端連線失敗無法執行扣點！",
                                           "S The cloud link failed; no points can be deducted!"};
// %1: the points the bill deducts, %2: the balance.
inline constexpr Message pointsShortBill{"S 本張全部轉扣點:%1>剩餘點數:%2",
                                         "S This bill deducts:%1>points left:%2"};
// %1: the line number, %2: the goods name.
inline constexpr Message pointsShortLine{"S 項次:%1 品名:%2，剩餘點數不足",
                                         "S Line:%1 Goods:%2, too few points left"};
// %1: the points.
inline constexpr Message rewardDue{"S 客戶本次消費累計滿%1點,請幫客戶贈送點數!",
                                   "S The customer has reached %1 points, please give the reward!"};

} // namespace memberpos::counter::msg
