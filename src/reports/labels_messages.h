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

namespace memberpos::reports::labelmsg {

inline constexpr Message plabelctmTitle{"會員條碼列印", "Member barcode labels"};
inline constexpr Message plabelg2Title{"商品條碼列印", "Goods barcode labels"};
inline constexpr Message plabelcTitle{"會員郵寄標籤列印", "Member mailing labels"};
inline constexpr Message ctmRange{"會員代號 從", "Member from"};
inline constexpr Message salesRange{"業務代號 從", "Staff from"};
inline constexpr Message dateRange{"建檔日期 從", "Created from"};
inline constexpr Message goodsRange{"貨品代號 從", "Goods from"};
inline constexpr Message ctmKind{"客戶類別", "Member kind"};
inline constexpr Message region{"區 域 別", "Region"};
inline constexpr Message goodsKind{"貨品類別", "Goods kind"};
inline constexpr Message copies{"列印數量", "Copies"};
inline constexpr Message address{"地　　址", "Address"};
inline constexpr Message areaFrom{"郵遞區號 從", "Postal code from"};
inline constexpr Message areaTo{"至", "to"};
inline constexpr Message sortBy{"排序方式", "Order by"};
inline constexpr Message paper{"紙張格式", "Paper"};
inline constexpr Message layoutButton{"報表格式(&A)", "L&ayout"};
inline constexpr Message printButton{"條碼列印(&W)", "Print (&W)"};
inline constexpr Message quitButton{"結束離開(&H)", "Quit (&H)"};
inline constexpr Message programButton{"程序調整(&P)", "&Program"};
inline constexpr Message printPicture{"列印", "Print"};
inline constexpr Message quitPicture{"離開", "Quit"};
inline constexpr Message adjustPicture{"調整", "Adjust"};
inline constexpr Message helpPicture{"說明", "Help"};
inline constexpr Message keyboardPicture{"鍵盤", "Keyboard"};
inline constexpr Message searchPicture{"查詢", "Search"};
inline constexpr Message calendarPicture{"日曆", "Date"};
inline constexpr Message layoutOnlyForFont{"W服務程式採條碼字型者,才能使用!,請調整參數!",
                                           "WOnly for the barcode-font service; please adjust "
                                           "the settings!"};
inline constexpr Message fontNotice{
    "W採條碼字型者,因字型不同須自行依字型檔使用方法或由岱禾調整但須酌收費用!",
    "WWith the barcode font, fonts differ: adjust the layout to your font yourself, or have it "
    "adjusted for a fee!"};
inline constexpr Message programNotAdjustable{
    "W系統程序須調整為可修改模式,方能修改.請調整參數設定!",
    "WThe label program must be set to the adjustable mode first. Please adjust the settings!"};
inline constexpr Message compileNow{"S請按確定鈕開始編譯程式!",
                                    "SPress OK to compile the program!"};
inline constexpr Message programNotFound{"S檔案不存在,執行預設程式!",
                                         "SThe file does not exist; the built-in run is used!"};
inline constexpr Message programSyntax{"W程序檔:%1 無法編譯:%2",
                                       "WProgram file:%1 does not compile: %2"};

inline constexpr Message sortCtmno{"會員代號", "Member number"};
inline constexpr Message sortName{"會員名稱", "Member name"};
inline constexpr Message sortAddress{"地址", "Address"};
inline constexpr Message sortArea{"郵遞區號", "Postal code"};
inline constexpr Message paper1{"連續標籤紙", "Continuous labels"};
inline constexpr Message paper2{"A4 標籤紙", "A4 label sheet"};
inline constexpr Message paper3{"自定標籤  ", "Own labels"};
inline constexpr Message paper4{"制式標籤", "Standard labels"};
inline constexpr Message paper5{"大宗郵件", "Bulk mail list"};
inline constexpr Message paper6{"標籤機(Brother-QL-570)", "Label printer (Brother-QL-570)"};
inline constexpr Message note1{"1排(10.10*3.8)cm, 版面配置(10.10*3.8)cm",
                               "1 across (10.10*3.8)cm, page (10.10*3.8)cm"};
inline constexpr Message note2{"2排(10*3.8cm,前留1.8cm), 版面配置(A4)",
                               "2 across (10*3.8cm, 1.8cm free at the top), page (A4)"};
inline constexpr Message note3{"1排(11*7.7)cm, 版面配置(11*7.7)cm",
                               "1 across (11*7.7)cm, page (11*7.7)cm"};
inline constexpr Message note4{"1排(11*7.4)cm, 版面配置(11*7.4)cm",
                               "1 across (11*7.4)cm, page (11*7.4)cm"};
inline constexpr Message note5{"A4", "A4"};
inline constexpr Message adjust1{"連續標籤紙:1排(10.10*3.8)cm",
                                 "Continuous: 1 across (10.10*3.8)cm"};
inline constexpr Message adjust2{"A4 標籤紙 :2排(10*3.8cm,前留1.8cm)",
                                 "A4 sheet: 2 across (10*3.8cm)"};
inline constexpr Message adjust3{"自定標籤  :1排(11*7.7)cm", "Own labels: 1 across (11*7.7)cm"};
inline constexpr Message adjust4{"制式標籤  :1排(11*7.4)cm", "Standard: 1 across (11*7.4)cm"};
inline constexpr Message adjust5{"大宗郵件  :A4", "Bulk mail list: A4"};

} // namespace memberpos::reports::labelmsg
