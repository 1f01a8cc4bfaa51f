#pragma once
// The master-data subsystem's own messages, Chinese and English side by side (core::text
// picks the language).
#include "core/messages.h"
#include "framework/messages.h"

namespace memberpos::masters::msg {

using core::Message;

// The goods form.
inline constexpr Message goodsCaption{"貨品基本資料管理系統", "Goods master"};
inline constexpr Message goodsBarLabel{"品項資料建立", "Goods items"};
inline constexpr Message goodsCodeMissing{"S 貨品代號沒有輸入", "S The goods code was not entered"};
inline constexpr Message goodsCopyNeedsCode{"S  貨品代號無法為空白",
                                            "S  The goods code cannot be blank"};
inline constexpr Message notOnFile{"此資料不在檔內", "Numbers are not file"};
// The picture fields' messages are the framework's.
inline constexpr const Message& photoPrompt = framework::msg::photoPrompt;
inline constexpr const Message& photoChoose = framework::msg::photoChoose;
inline constexpr const Message& photoPathTooLong = framework::msg::photoPathTooLong;

// The query, copy and adjust windows.
inline constexpr Message goodsfmtCaption{"貨品查詢視窗", "Goods query"};
inline constexpr Message goodsfmtTitle{"品項查詢視窗", "Goods query"};
inline constexpr Message goodrefCaption{"會員資料拷貝視窗", "Copy goods data"};
inline constexpr Message goodrefTitle{"品項資料拷貝視窗", "Copy goods data"};
inline constexpr Message scrGoodsCaption{"密碼資料建立系統調整劃面", "Goods adjustment"};
inline constexpr Message ok{"確定", "OK"};
inline constexpr Message cancel{"取消", "Cancel"};
inline constexpr Message search{"查詢", "Find"};

// Table files. %1 is the file, %2 the field or the reason.
inline constexpr Message dbfMissing{"W找不到檔案", "WFile not found"};
inline constexpr Message dbfHeld{"W檔案 %1 正由其他程式使用中,請關閉該程式後再試",
                                 "WThe file %1 is in use by another program; close it and "
                                 "try again"};
inline constexpr Message dbfNotTable{"W檔案 %1 不是資料表檔(DBF)", "WThe file %1 is not a table "
                                                                   "file (DBF)"};
inline constexpr Message dbfMissingField{"W檔案 %1 缺少欄位 %2", "WThe file %1 has no field %2"};
inline constexpr Message dbfWrongType{"W檔案 %1 的欄位 %2 不是文字欄位",
                                      "WThe field %2 of the file %1 is not a character field"};
inline constexpr Message dbfNotWritten{"W檔案 %1 無法寫入(%2)",
                                       "WThe file %1 cannot be written (%2)"};

// The level picker.
inline constexpr Message seekcity1Caption{"縣市資料瀏覽", "Address levels"};
inline constexpr Message seekcity1Title{"縣市資料選擇視窗", "Choose an address level"};
inline constexpr Message seekcity1Name{"縣市名稱", "Name"};
inline constexpr Message seekcity1Scoop{"備註", "Remark"};

// The member search window.
inline constexpr Message deliveryModeLabel{"查詢條件", "Search by"};
inline constexpr Message deliveryClear{"清除", "Clear"};

// The address maintenance form.
inline constexpr Message addreditCaption{"全省地址維護處理", "Address maintenance"};
inline constexpr Message addreditTitle{"地址建立系統", "Address tree"};
inline constexpr Message addreditCounty{"縣  市", "County"};
inline constexpr Message addreditDistrict{"鄉鎮市區", "District"};
inline constexpr Message addreditBrowseTip{"按滑鼠二下可瀏覽資料", "Double-click to browse"};
inline constexpr Message addreditHelp1{"代入資料說明：1.當[縣市][鄉鎮市區]空白,則代入[縣市]。",
                                       "Loading: 1. With [County] and [District] blank, the "
                                       "counties are loaded."};
inline constexpr Message addreditHelp2{
    "2.當[縣市]有輸入,而[鄉鎮市區]空白,則代入此[縣市]項下的[鄉鎮市區]。",
    "2. With a [County] and [District] blank, the districts of that county are loaded."};
inline constexpr Message addreditHelp3{
    "3.當[縣市]及[鄉鎮市區]皆有輸入,則代入此[縣市]及[鄉鎮市區]項下的[路村街]。",
    "3. With a [County] and a [District], the roads of that district are loaded."};
inline constexpr Message colSerno{"序號", "Key"};
inline constexpr Message colFatherno{"上層代號", "Parent"};
inline constexpr Message colName{"名稱", "Name"};
inline constexpr Message colAreano{"區域號碼", "Postal code"};
inline constexpr Message colTranmk{"更新", "Update"};
inline constexpr Message colScoop{"備註", "Remark"};
inline constexpr Message buttonLoad{"代入資料", "Load"};
inline constexpr Message buttonSave{"存檔", "Save"};
inline constexpr Message buttonImport{"匯入地址", "Import"};
inline constexpr Message buttonConvert{"地址轉檔", "Convert"};
inline constexpr Message buttonClose{"離開", "Quit"};
inline constexpr Message imageFirst{"最前", "First"};
inline constexpr Message imagePageUp{"上頁", "Pg up"};
inline constexpr Message imagePageDown{"下頁", "Pg dn"};
inline constexpr Message imageLast{"最後", "Last"};
inline constexpr Message imageHelp{"說明", "Help"};
inline constexpr Message imageKeyboard{"鍵盤", "Keys"};
inline constexpr Message noRows{"W無此期間資料", "WNo data for this period"};
inline constexpr Message saving{"存檔中,請稍候!!!!", "Saving, please wait!!!!"};
inline constexpr Message saveFailed{"S存檔不成功,請重存!", "SSaving failed, please save again!"};
inline constexpr Message saveDone{"Y存檔完成,是否繼續", "YSaved. Continue?"};
// %1 is the level (1 to 3), %2 and %3 the first and last key of its range.
inline constexpr Message rangeFull{"W第 %1 層的編號(%2~%3)已用完,無法新增",
                                   "WThe keys of level %1 (%2 to %3) are used up; no row can "
                                   "be added"};

// The touch address entry.
inline constexpr Message getaddrCaption{"地址輸入法", "Address entry"};
inline constexpr Message getaddrCountyKey{"縣市", "County"};
inline constexpr Message getaddrDistrictKey{"鄉鎮市區", "District"};
inline constexpr Message getaddrRoadKey{"路村街", "Road"};
inline constexpr Message getaddrOk{"確定", "OK"};
inline constexpr Message getaddrCancel{"取消", "Cancel"};
inline constexpr Message chooseCountyFirst{"S 請先選擇縣市", "S Choose a county first"};
inline constexpr Message chooseDistrictFirst{"S 請先選擇鄉鎮市區", "S Choose a district first"};

// The import and the conversion.
inline constexpr Message importHeading{"全省地址匯入系統", "Address import"};
inline constexpr Message convertHeading{"全省地址轉檔處理", "Address conversion"};
inline constexpr Message convertNote{"*此處理可產生全省地址匯入所需的檔案",
                                     "*This makes the file that the address import reads"};
inline constexpr Message fileLabel{"全省地址資料檔", "Address file"};
inline constexpr Message browse{"瀏覽", "Browse"};
inline constexpr Message open{"開啟", "Open"};
inline constexpr Message importPrompt{"請選擇欲匯入之資料檔", "Choose the file to import"};
inline constexpr Message convertPrompt{"請選擇欲匯出之資料檔", "Choose the file to convert"};
inline constexpr Message importLayout{"W所選擇的匯入檔格式不正確，請確認",
                                      "WThe chosen file's layout is not right; please check it"};
inline constexpr Message importing{"匯入資料中", "Importing"};
inline constexpr Message importDone{"S 匯入資料成功。", "S The addresses were imported."};
// %1 is the table.
inline constexpr Message addrInUse{"W地址檔 %1 正由其他工作站使用中,請稍後再匯入",
                                   "WThe address table %1 is in use at another workstation; "
                                   "import later"};
inline constexpr Message importFailed{"W匯入失敗,地址檔未變動(%1)",
                                      "WThe import failed; the address table is unchanged (%1)"};
// %1 is the input row's number, %2 its county, %3 its district.
inline constexpr Message convertNoCounty{"W錯誤:第 %1 筆(%2 %3)找不到所屬縣市,未產生檔案",
                                         "WError: row %1 (%2 %3) finds no county; nothing was "
                                         "written"};
inline constexpr Message convertNoDistrict{
    "W錯誤:第 %1 筆(%2 %3)找不到所屬鄉鎮市區,未產生檔案",
    "WError: row %1 (%2 %3) finds no district; nothing was written"};
inline constexpr Message convertLevelFull{"W錯誤:第 %1 層超過 99999 筆,未產生檔案",
                                          "WError: level %1 holds more than 99999 rows; nothing "
                                          "was written"};
inline constexpr Message convertDone{"S 地址轉檔處理完成。", "S The address file was made."};

// --- phrase lists ---
inline constexpr Message onlyWhileEditing{"W本功能須於修改功能下才能執行!",
                                          "WThis function works only while adding or editing!"};
inline constexpr Message phraseTextBlank{"S 片語內容不可為空白", "S The phrase may not be blank"};

// --- shifts ---
inline constexpr Message shiftNumbersUsedUp{
    "S班別代號已用完(999999),無法再新增班別!",
    "SThe shift numbers are used up (999999); no further shift can be added!"};

// --- staff ---
inline constexpr Message salesCaption{"人員基本資料建立系統", "Staff master"};
inline constexpr Message salesBarLabel{"員工資料建立", "Staff"};
inline constexpr Message salesnoMissing{"S 員工代號無法為空白,故不可存檔",
                                        "S The staff number is blank, so it cannot be saved"};
inline constexpr Message salessfmtCaption{"客戶查詢視窗", "Staff query"};
inline constexpr Message salessfmtTitle{"人員查詢視窗", "Staff query"};
inline constexpr Message scrSalesCaption{"密碼資料建立系統調整劃面", "Staff adjustment"};

} // namespace memberpos::masters::msg
