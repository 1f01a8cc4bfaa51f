#pragma once
// The form framework's own messages, Chinese and English side by side (core::text picks
// the language).
#include "core/messages.h"

namespace memberpos::framework::msg {

using core::Message;

// Why an adjust program was stopped, shown under the message that names it. %1 is the
// engine's own description with its line.
inline constexpr Message programTooLong{"執行過久,已被中止", "It ran too long and was stopped"};
inline constexpr Message programSyntax{"語法錯誤: %1", "Syntax error: %1"};
inline constexpr Message programError{"執行錯誤: %1", "Error while running: %1"};

// 調整 / 程式調整 on a screen that has no adjust window (and no standard one is installed).
inline constexpr Message noAdjustWindow{"S此畫面沒有調整視窗",
                                        "SThis screen has no adjustment window"};

// A user-defined button whose program is missing. %1 is the program's name.
inline constexpr Message buttonProgramMissing{"W程式檔%1未建立,請先建立!",
                                              "WProgram file %1 has not been created; please "
                                              "create it first!"};
// A user-defined button whose program failed while it ran. %1 is the program's name; the
// reason follows on the next line.
inline constexpr Message buttonProgramBroken{"W程式檔%1執行有誤,請修正",
                                             "WProgram file %1 failed; please correct it"};

// An error that broke off what the user asked for. The detail goes to the operation log.
inline constexpr Message storeBusy{"W資料正由其他工作站使用中,請稍後再試一次",
                                   "WThe data is in use at another workstation; try again later"};
inline constexpr Message storeFailed{
    "W資料存取失敗,此項作業未完成,請再試一次(詳細原因已記入作業記錄)",
    "WThe data could not be read or written and the action was not finished; try again (the "
    "detail is in the operation log)"};
inline constexpr Message actionFailed{
    "W此項作業發生錯誤而未完成,請再試一次(詳細原因已記入作業記錄)",
    "WThe action failed and was not finished; try again (the detail is in the operation log)"};

// A code picker over a table that holds no row at all.
inline constexpr Message noData{"S 查無資料", "S No data found"};

// A form's own main key that another record holds already.
inline constexpr Message keyOnFile{"此編號已存在檔內",
                                   "This number already exists within the file"};

// Record moves past either end of the master view.
inline constexpr Message noRows{"S檔內無任何資料", "SFile without any data"};
inline constexpr Message noRowsAtEnd{"S檔內無任何資料", "WFile without any data"};
inline constexpr Message atFirstRow{"S已最上一筆", "SThe first data"};
inline constexpr Message atLastRow{"S已最後一筆", "SHas been for the last data"};

// Saving and deleting on the record toolbars. %1 is the refused fields, or the record.
inline constexpr Message saveRefused{"S存檔不成功!請檢查及重新輸入!(%1)",
                                     "SSave unsuccessful,please check and re-input!!(%1)"};
inline constexpr Message changedElsewhere{"其他工作站已異動或刪除此筆資料: %1",
                                          "Changed or deleted at another workstation: %1"};
inline constexpr Message confirmDelete{"Y是否確定刪除?", "YAre you sure you deleted?"};
inline constexpr Message saveFailedRetry{"S存檔不成功!請重存!", "SSave unsuccessful re-deposit!"};
inline constexpr Message saveFailedResave{"W存檔不成功!請重存!",
                                          "WSave unsuccessful,please check and re-save!"};
inline constexpr Message saveDone{"S存檔完畢!", "SSave completed!"};
// The operation log's command of the single-table toolbar's close.
inline constexpr Message quitCommand{"離開處理", "Quit"};

// Look-up and range fields. %1 is the engine's reason.
inline constexpr Message browseTip{"按滑鼠二下可瀏覽資料", "Browsable data under the mouse two"};
inline constexpr Message readFailed{"W資料讀取失敗: %1", "WRead failed: %1"};
inline constexpr Message numberExists{"W此編號已存在檔內",
                                      "WThis number already exists within the file"};
inline constexpr Message numberMissing{"W此資料不在檔內", "WNumbers are not file"};
// A detail grid's cell the view refused. %1 is the engine's reason.
inline constexpr Message valueMisfit{"W輸入的資料不符欄位: %1",
                                     "WThe value does not fit the field: %1"};

// An adjust program that fails to load. %1 is the program's path.
inline constexpr Message adjustProgramBroken{"W調整程式%1有誤,請修正",
                                             "WAdjustment program %1 errors,please modify"};

// The edit menu of input boxes.
inline constexpr Message menuCut{"剪  下", "Cut"};
inline constexpr Message menuCopy{"複  製", "Copy"};
inline constexpr Message menuPaste{"貼 上", "Paste"};
inline constexpr Message menuSelectAll{"全 選", "Select all"};

// The phrase pick.
inline constexpr Message phrasesTitle{"片語選擇", "Phrases"};
inline constexpr Message phraseColumn{"片語", "Phrase"};
inline constexpr Message phraseGroupColumn{"片語群組", "Group"};
// The phrase store could not be reached (shown in English only where the box asks for it).
inline constexpr Message phraseChannelFailed{
    "W無法連接資料通道,請重新執行", "WThe connection can not be established, please re-enter"};

// The side panels.
inline constexpr Message calendarTitle{"萬年曆", "Calendar"};
inline constexpr Message imagePath{"照片檔名", "ImagePath"};

// The desktop launcher's comment.
inline constexpr Message launcherComment{"岱禾ERP執行捷徑 2005.05.10",
                                         "Korvane ERP run path 2005.05.10"};

// The output choice and the mail button.
inline constexpr Message outputCaption{"輸出方式", "Output"};
inline constexpr Message outputPrinter{"印表機", "Printer"};
inline constexpr Message outputScreen{"螢光幕", "Screen"};
inline constexpr Message outputFile{"檔  案", "File"};
inline constexpr Message outputOk{"確 定", "OK"};
inline constexpr Message outputSetup{"設 定", "Setup"};
inline constexpr Message outputExit{"結 束", "Exit"};
inline constexpr Message mailButton{"傳郵件", "Mail"};
inline constexpr Message mailNoAnswer{"郵件程式沒有回應", "The mail program does not answer"};
inline constexpr Message mailNotSent{"郵件程式無法傳送", "The mail program could not send"};
inline constexpr Message mailSent{"S傳送完成!", "SThe transfer is complete!"};

// The export options dialog.
inline constexpr Message exportTitle{"轉檔處理視窗", "File conversion window"};
inline constexpr Message exportGenerate{"產生檔案(&G)", "&Generated file"};
inline constexpr Message exportCancel{"取   消(&C)", "&Canceled"};
inline constexpr Message exportFormat{"檔案格式:", "Format:"};
inline constexpr Message exportFileName{"檔案名稱:", "File Name:"};

// The report previewer. %1 in a hint is the format's name.
inline constexpr Message previewFindText{"搜尋文字", "Find"};
inline constexpr Message previewFind{"搜尋", "Find"};
inline constexpr Message previewPrint{"列印", "Print"};
inline constexpr Message previewQuit{"結束", "Quit"};
inline constexpr Message previewOpen{"開啟", "Open"};
inline constexpr Message previewFirst{"第一頁", "First page"};
inline constexpr Message previewPrevious{"上一頁", "Previous page"};
inline constexpr Message previewNext{"下一頁", "Next page"};
inline constexpr Message previewLast{"最後一頁", "Last page"};
inline constexpr Message hintCommon{
    "%1轉檔會因資料或系統電腦環境不同如記憶體大小或報表排版方式,產生一些不正確性,可以減少頁數或資"
    "料量減少發生,或以資料匯出方式進行",
    "%1 Conversion information or system computer environment, such as the size of the memory or "
    "statements typesetting, some inaccuracies, you can reduce the number of pages or the amount "
    "of data to reduce the occurrence or export data"};
inline constexpr Message hintPdf{"本功能為簡易版,PDF僅支援英文字及英文版文件",
                                 "This function is a simplified version of PDF supports only "
                                 "English words and English versions of files"};
inline constexpr Message hintJpg{
    "本功能為簡易版,JPG轉檔因電腦環境有雜訊干擾或記憶體不足,會造成轉檔雜訊,可利用小畫家等圖形編輯軟"
    "體去除",
    "This function is a simple version, JPG file conversion computer environment noise "
    "interference or lack of memory, will cause the transcoding noise, can be used to the Paint "
    "graphics editing software to remove"};
inline constexpr Message hintTxt{
    "轉文字檔之表頭為欄位排列順序說明,與內容資料非對位,資料內容為對齊",
    "Turn text file header description field order, and content information of non-aligned bit, "
    "data content"};
inline constexpr Message hintXff{
    "XFF為行動報表檔,大幅提高報表可攜及保密性",
    "XFF Action report file to open or print the report preview tool , a substantial increase in "
    "the statements of portability and confidentiality"};
inline constexpr Message mailNotInstalled{
    "W電子郵件服務程式未安裝完整,請洽硬體資訊人員",
    "W The e-mail service is not install the full Please contact hardware information staff"};

// The print toolbar.
inline constexpr Message printTip{
    "按左鍵列印至印表機,按右鍵可選擇列印頁數",
    "Press the left button to print to a printer, right-click to select print pages"};
inline constexpr Message quitPrint{"離開列印", "Quit print"};

// Reports. %1 is the report, the layout or the file; %2 the reason.
inline constexpr Message compiling{"C報表資料整理中,請稍後!....",
                                   "CReport data compilation, please wait!...."};
inline constexpr Message noExportProgram{
    "Y匯出格式檔未製作,檔名:%1  !以原始資料匯出EXCEL",
    "YExport format file is not produced,filename:%1  !Export raw excel data"};
inline constexpr Message makeExportProgram{"Y自動產生匯出格式檔:%1",
                                           "YAutomatically generate the export format file:%1"};
inline constexpr Message madeExportProgram{
    "S自生匯出格式檔:prg/%1.* 已完成,修改格式請至調整功能修改",
    "SAutomatically generate the export format file:prg/%1.* Completed, modify the format to "
    "adjust the function to modify"};
inline constexpr Message noTemplate{
    "W匯出範本檔 %1 不存在,無法產生匯出格式檔",
    "WThe export template %1 does not exist; no export format file was made"};
inline constexpr Message exportProgramFailed{
    "W匯出程式 %1 有誤,請修正:%2", "WThe export program %1 failed; please correct it: %2"};
inline constexpr Message fileNamePassing{"C檔案名稱:%1", "CFilename:%1"};
inline constexpr Message fileNameDone{"S檔案名稱:%1  轉檔完成",
                                      "SFilename:%1  Conversion to complete"};
inline constexpr Message pageRangeSwapped{
    "S頁數起迄輸入錯誤,電腦自動調整為從%1 至 %2",
    "Spage number input error,computer automatically replace from%1 to %2"};
inline constexpr Message noListExport{"W此版本未提供試算表清單匯出",
                                      "WThe spreadsheet list export is not available"};
inline constexpr Message fileNotWritten{"W檔案 %1 無法寫入(%2)",
                                        "WThe file %1 cannot be written (%2)"};
inline constexpr Message fileNotOpened{"W檔案 %1 已產生,但無法開啟",
                                       "WThe file %1 was made but could not be opened"};
inline constexpr Message layoutMissing{
    "W報表格式檔 %1 不存在(%2),報表未產生",
    "WThe report layout %1 does not exist (%2); no report was made"};
inline constexpr Message layoutBroken{"W報表格式檔 %1 有誤,報表未產生:%2",
                                      "WThe report layout %1 is broken; no report was made: %2"};
inline constexpr Message expressionFailed{
    "W報表 %1 的運算式有誤,報表未產生:%2",
    "WAn expression of the report %1 failed; no report was made: %2"};

inline constexpr Message printerNotReady{"W印表機 %1 無法列印(%2),報表未送出",
                                         "WThe printer %1 cannot print (%2); nothing was sent"};
inline constexpr Message rowsMissing{"W報表 %1 沒有資料來源", "WThe report %1 was given no rows"};
inline constexpr Message rangePastEnd{
    "S列印範圍 %1-%2 超出報表總頁數 %3,未列印",
    "SThe pages %1-%2 lie past the report's %3 pages; nothing was printed"};
// The page range window. %1 is the report's page count.
inline constexpr Message totalPages{"總頁數:%1", "Total pages:%1"};
inline constexpr Message printFrom{"列印頁數:從", "Print page:From"};
inline constexpr Message printTo{" 至", " to"};
inline constexpr Message pageWindow{"列印頁數選擇視窗", "Print pages to select"};
inline constexpr Message pageSelectWindow{"列印頁數選擇視窗", "Print Pages Select window"};

// The spreadsheet list export. %1 is the count of rows, the definition or the reason.
inline constexpr Message malformed{"W欄位設定格式錯誤!%1", "WField is set to the malformed!%1"};
inline constexpr Message converting{"C MS.Excel資料轉檔中,請稍待...........",
                                    "C MS.Excel please wait for data conversion...."};
inline constexpr Message subtotalRows{"小計:共%1 筆", "Subtotal:%1 records"};
inline constexpr Message totalRows{"總計:共%1 筆", "Total:%1 records"};
inline constexpr Message listExportFailed{"W資料匯出失敗:%1", "WThe list export failed: %1"};

// The chart builder's wait windows.
inline constexpr Message chartBusy{"C圖表整理中,請稍後", "CChart finishing, please wait.."};
inline constexpr Message chartDone{"C圖表整理完成         ", "CChart finishing is completed     "};

// The chart types of the chart builder, in their row order.
inline constexpr Message chartColumns{"直條圖", "Column chart"};
inline constexpr Message chartBars{"橫條圖", "Bar chart"};
inline constexpr Message chartLines{"折線圖", "Line chart"};
inline constexpr Message chartPie{"圓餅圖", "Pie chart"};

// The screen that stands for a form not part of the program yet.
inline constexpr Message notAvailableYet{"此畫面尚未開放使用", "This screen is not available yet"};
inline constexpr Message notAvailableBack{"返回", "Back"};

// The picture fields of the record forms.
inline constexpr Message photoPrompt{"請選一張圖形檔:", "Choose a picture file:"};
inline constexpr Message photoChoose{"選擇", "Choose"};
// %1 the path as it would be stored, %2 the width of the field in bytes.
inline constexpr Message photoPathTooLong{
    "S照片路徑(%1)超過欄位寬度%2個字元,請將照片放在較短的路徑下",
    "SThe picture path (%1) is longer than the field's %2 characters; put the picture in a "
    "shorter path"};

} // namespace memberpos::framework::msg
