#pragma once
// The label forms' and the label print services' own messages, Chinese and English side
// by side (core::text picks the language).
#include "core/messages.h"

namespace memberpos::reports::labelmsg {

using core::Message;

inline constexpr Message noData{"W無此資料", "WNo such data"};
inline constexpr Message csvWritten{"W轉檔完成,檔名:", "WFile written, name:"};
inline constexpr Message noPrinterName{"W參數設定之條碼機名稱位設定!",
                                       "WThe barcode printer name is not set in the settings!"};
inline constexpr Message printerFailed{"W條碼機(%1)無法列印:%2",
                                       "WThe barcode printer (%1) could not print: %2"};
inline constexpr Message fileNotWritten{"W檔案(%1)無法寫入:%2",
                                        "WThe file (%1) could not be written: %2"};
inline constexpr Message labelProgramMissing{
    "W標籤程式(%1)未設定或不存在,請於install.ini [label] 設定完整路徑!",
    "WThe label program (%1) is not set or does not exist; set its full path in install.ini "
    "[label]!"};
inline constexpr Message labelProgramNotStarted{"W標籤程式(%1)無法啟動",
                                                "WThe label program (%1) could not be started"};
inline constexpr Message documentMissing{"W標籤文件(%1)無法使用:%2",
                                         "WThe label document (%1) cannot be used: %2"};
inline constexpr Message lengthOutOfRange{"W參數設定之%1長度(%2)須在%3至%4之間,請調整參數!",
                                          "WThe %1 length setting (%2) must lie between %3 and "
                                          "%4; please adjust the settings!"};
inline constexpr Message lenBarcode{"條碼編號", "barcode"};
inline constexpr Message lenName{"會員名稱", "name"};
inline constexpr Message lenCode{"會員代號或卡號", "member or card number"};
inline constexpr Message programMissing{"W程序檔:%1 未建立!", "WProgram file:%1 not created!"};
inline constexpr Message programFailed{"W程序檔:%1 執行失敗:%2", "WProgram file:%1 failed: %2"};
inline constexpr Message pricePrefix{"售價", "售價"};

// The copy grids.
inline constexpr Message memberGridTitle{"會員條碼列印", "Member barcode labels"};
inline constexpr Message memberGridCaption{"客戶條碼列印", "Member barcode labels"};
inline constexpr Message goodsGridTitle{"商品條碼列印", "Goods barcode labels"};
inline constexpr Message goodsGridCaption{"商品標籤列印", "Goods labels"};
inline constexpr Message mailGridTitle{"客戶郵寄標籤列印", "Member mailing labels"};
inline constexpr Message colCopies{"列印數量", "Copies"};
inline constexpr Message colCustomer{"客戶代號", "Member"};
inline constexpr Message colCustomerName{"客戶名稱", "Member name"};
inline constexpr Message colBarcode{"條碼編號", "Barcode"};
inline constexpr Message colCard{"會員卡號", "Card"};
inline constexpr Message colGoods{"貨品代號", "Goods"};
inline constexpr Message colGoodsName{"貨品名稱", "Goods name"};
inline constexpr Message colListPrice{"標準售價", "List price"};
inline constexpr Message colMember{"會員代號", "Member"};
inline constexpr Message colMemberName{"會員名稱", "Member name"};
inline constexpr Message colTimes{"列印次數", "Labels"};
inline constexpr Message colAddress{" 地　　址", " Address"};
inline constexpr Message colAttention{"連絡人", "Contact"};
inline constexpr Message insertRow{"插入一行", "Insert row"};
inline constexpr Message deleteRow{"刪除一行", "Delete row"};
inline constexpr Message copyRow{"複製一行", "Copy row"};
inline constexpr Message first{"最前", "First"};
inline constexpr Message pageUp{"上頁", "Page up"};
inline constexpr Message pageDown{"下頁", "Page down"};
inline constexpr Message last{"最後", "Last"};
inline constexpr Message ok{"確定", "OK"};
inline constexpr Message cancel{"取消", "Cancel"};
inline constexpr Message badCopies{"W列印數量須為0至9999之整數",
                                   "WCopies must be a whole number from 0 to 9999"};

} // namespace memberpos::reports::labelmsg
