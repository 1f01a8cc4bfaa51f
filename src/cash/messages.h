#pragma once
// The cash-account subsystem's own messages, Chinese and English side by side (core::text
// picks the language).
#include "core/messages.h"

namespace memberpos::cash::msg {

using core::Message;

// The account-item form.
inline constexpr Message costiCaption{"科目檔資料管理系統", "Account items"};
inline constexpr Message costiTitle{"科目資料建立", "Account items"};
inline constexpr Message onlyWhileEditing{"W本功能須於修改功能下才能執行!",
                                          "WThis function works only while editing!"};
inline constexpr Message itemCodeBlank{"S 科目代號不可為空白!",
                                       "S The account item code cannot be blank!"};
inline constexpr Message costiSaved{"S存檔完畢!", "S存檔完畢!"};
inline constexpr Message costiSaveFailed{"W存檔不成功請重存!", "W存檔不成功請重存!"};
inline constexpr Message notOnFile{"此資料不在檔內", "Numbers are not file"};

// The pickers and the adjust window.
inline constexpr Message seekcostiTitle{"科目資料選擇視窗", "Account item picker"};
inline constexpr Message pickerCaption{"縣市資料瀏覽", "縣市資料瀏覽"};
inline constexpr Message seekcashTitle{"收支單據選擇視窗", "Voucher picker"};
inline constexpr Message lookcashCaption{"收支帳款資料瀏覽", "Voucher lines"};
inline constexpr Message lookcashTitle{"收支資料選擇視窗", "Voucher lines"};

// The voucher form.
inline constexpr Message cashioCaption{"收支檔資料管理系統", "Income and expense vouchers"};
inline constexpr Message cashioTitle{"收支資料建立", "Vouchers"};
inline constexpr Message amountBlank{"S 金額不可為空白!", "S The amount cannot be blank!"};
inline constexpr Message voucherNoBlank{"S 收支單號不可為空白!",
                                        "S The voucher number cannot be blank!"};
inline constexpr Message voucherNoTaken{"S此編號已存在檔內",
                                        "SThis number already exists within the file"};
inline constexpr Message voucherNumbersUsedUp{
    "S收支單號已用完,請更改單號字頭", "SThe voucher numbers are used up; change their head"};

// The voucher search.
inline constexpr Message cashsfmtCaption{"收支帳款查詢處理", "Voucher search"};
inline constexpr Message cashsfmtTitle{"收支查詢視窗", "Voucher search"};

// The quick entry.
inline constexpr Message cashquickCaption{"收支帳款管理系統", "Income and expense vouchers"};
inline constexpr Message cashquickBar{"收支資料管理系統", "Income and expense entry"};
inline constexpr Message bothSidesQuestion{
    "Y此筆同時有收入及支出,確定後將清除另一方金額,是否確定?",
    "YThis line has both income and expense; confirming clears the other side. Go on?"};

// The voucher print.
inline constexpr Message pcashfmtCaption{"收支帳款列印", "Voucher print"};
inline constexpr Message pcashfmtTitle{"收支單列印", "Voucher print"};
inline constexpr Message fillerMarker{"***  以下空白  ***", "***  以下空白  ***"};
inline constexpr Message fillerTextLine{"    *** 以下空白***   ", "    *** 以下空白***   "};
inline constexpr Message rptsetUnreadable{"S欄位設定檔 %1 格式有誤,無法列印: %2",
                                          "SThe column file %1 cannot be read: %2"};

// The period report.
inline constexpr Message pcashdCaption{"期間科目收支明細查詢", "Income and expense by period"};
inline constexpr Message counterIncome{"前檯銷售收入", "前檯銷售收入"};
inline constexpr Message periodEmpty{"S 此期間無收支資料", "S No income or expense in this period"};
inline constexpr Message noDetails{"S明細無資料", "SNo details"};

} // namespace memberpos::cash::msg
