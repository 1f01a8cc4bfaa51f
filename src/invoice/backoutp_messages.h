#pragma once
// The captions and messages of the return screen and its refund dialog, Chinese and
// English side by side (core::text picks the language).
#include "core/messages.h"

namespace memberpos::invoice::msg {

using core::Message;

inline constexpr Message backoutpTitle{"退貨明細瀏覽視窗", "Sales returns"};
inline constexpr Message boSalesno{"處理人員", "Operator"};
inline constexpr Message boGoodno{"品項代號", "Goods code"};
inline constexpr Message boEditQty{"修改數量<F3>", "Edit quantity <F3>"};
inline constexpr Message boDate{"退貨日期", "Return date"};
inline constexpr Message boDaysBefore{"含", "Incl."};
inline constexpr Message boDaysHint{"天前再點查詢鈕讀入", "days before, then press the query"};
inline constexpr Message boQuery{"查詢銷貨(&O)", "Find sales (&O)"};
inline constexpr Message boBill{"目前單號", "Bill"};
inline constexpr Message boSingle{"單筆退貨(&Y)", "Return lines (&Y)"};
inline constexpr Message boWhole{"全單退貨(&B)", "Return bill (&B)"};
inline constexpr Message boReopen{"退貨重開(&U)", "Return and reopen (&U)"};
inline constexpr Message boEnd{"結束(&E)", "End (&E)"};
inline constexpr Message boFirst{"最前", "First"};
inline constexpr Message boPrior{"上頁", "Page up"};
inline constexpr Message boNext{"下頁", "Page down"};
inline constexpr Message boLast{"最後", "Last"};
inline constexpr Message boKeyboard{"鍵盤", "Keyboard"};
inline constexpr Message boColTradeno{"消費單號", "Bill"};
inline constexpr Message boColDate{"銷貨日期", "Date"};
inline constexpr Message boColCtm{"客戶名稱", "Member"};
inline constexpr Message boColGoods{"品項名稱", "Goods"};
inline constexpr Message boColQty{"數量", "Qty"};
inline constexpr Message boColPrice{"單價", "Price"};
inline constexpr Message boColSubtotal{"小計", "Subtotal"};
inline constexpr Message boColBack{"退貨數", "Return"};
inline constexpr Message boColTick{"選取", "Pick"};
inline constexpr Message boColShift{"班別", "Shift"};
inline constexpr Message boColSales{"操作人員", "Staff"};
inline constexpr Message boColPoints{"退回點數", "Points back"};

inline constexpr Message boNoGoodsLines{"S 此貨品目前無銷貨明細可退貨",
                                        "S This goods has no sold lines left to return"};
inline constexpr Message boNoBillLines{"S 此單目前無銷貨明細可退貨",
                                       "S This bill has no lines left to return"};
inline constexpr Message boLineInvoiced{
    "S 選擇的銷貨明細,已有開發票,不可做退貨,請用作廢處理",
    "S A picked line has an invoice and cannot be returned; void the sale instead"};
inline constexpr Message boNothingTicked{"S 未選擇任何一筆做退貨",
                                         "S No line is picked for the return"};
inline constexpr Message boNoBill{"S 單號未選擇,不可做全單退貨",
                                  "S No bill is picked for the whole-bill return"};
inline constexpr Message boBillInvoiced{
    "S 此張銷貨有開立發票,不可做退貨,請用作廢處理",
    "S This sale has an invoice and cannot be returned; void it instead"};
inline constexpr Message boReopenInvoiced{
    "S 此張銷貨有開立發,不可做退貨,請用作廢處理",
    "S This sale has an invoice and cannot be returned; void it instead"};
inline constexpr Message boBillHasReturns{
    "S 此單已有退貨,不可做全單退貨,請改用單筆退貨",
    "S Lines of this bill were returned already; return the rest line by line"};
// %1: the returnable quantity.
inline constexpr Message boBadQty{"S 退貨數須大於0,且不可超過可退數量 %1",
                                  "S The quantity to return must be above 0 and at most %1"};
// %1: the six flags, one per table (outp, opitem, goods, dgoods, vipcnast, goodpoint).
inline constexpr Message boSaveFailed{"S存檔不成功!請重存!(%1)",
                                      "SThe save failed! Save again!(%1)"};
inline constexpr Message boSaved{"S存檔成功!", "SSaved!"};

// The refund split.
inline constexpr Message backpayTitle{"退貨退款方式輸入視窗", "Refund tenders"};
inline constexpr Message bpTotal{"退貨總計", "Refund total"};
inline constexpr Message bpCash{"收現金額", "Cash"};
inline constexpr Message bpBill{"禮券金額", "Vouchers"};
inline constexpr Message bpPcard{"預付卡額", "Prepaid card"};
inline constexpr Message bpCrd{"刷卡金額", "Credit card"};
inline constexpr Message bpOth3{"其它3", "Other 3"};
inline constexpr Message bpOth1{"其它1", "Other 1"};
inline constexpr Message bpOth2{"其它2", "Other 2"};
inline constexpr Message bpCardType{"信用卡別", "Card type"};
inline constexpr Message bpCardNo{"卡號", "Card no."};
inline constexpr Message bpOk{"確定", "OK"};
inline constexpr Message bpCardOther{"其它", "Other"};
inline constexpr Message bpCardDiners{"大萊", "Diners"};
// %1: the refund total, %2: the sum of the tenders, %3: the difference.
inline constexpr Message bpNotEqual{
    "S 退款金額合計 %2 與退貨總計 %1 不符,差額 %3,請調整",
    "S The tenders add up to %2, not the refund total %1 (difference %3); please adjust"};

} // namespace memberpos::invoice::msg
