#pragma once
// The touch-input subsystem's own captions and messages, Chinese and English side by side
// (core::text picks the language).
#include "core/messages.h"

namespace memberpos::input::msg {

using core::Message;

// Captions of the pictures of the touch toolbar and function bar, shown when the pictures
// folder lacks the picture.
inline constexpr Message barFirst{"最前", "First"};
inline constexpr Message barPrevious{"上筆", "Prev"};
inline constexpr Message barNext{"下筆", "Next"};
inline constexpr Message barLast{"最後", "Last"};
inline constexpr Message barNew{"新增", "New"};
inline constexpr Message barQuery{"查詢", "Find"};
inline constexpr Message barEdit{"修改", "Edit"};
inline constexpr Message barDelete{"刪除", "Del"};
inline constexpr Message barSave{"存檔", "Save"};
inline constexpr Message barUndo{"還原", "Undo"};
inline constexpr Message barKeyboard{"鍵盤", "Keys"};
inline constexpr Message barTeaching{"教學", "Guide"};
inline constexpr Message barManual{"說明", "Help"};
inline constexpr Message barPrint{"列印", "Print"};
inline constexpr Message barAdjust{"調整", "Adjust"};
inline constexpr Message barClose{"離開", "Quit"};

// The adjust window. %1 is the program's file, %2 the line, %3 the engine's reason.
inline constexpr Message adjustTitle{"調整處理視窗", "Adjustment window"};
inline constexpr Message adjustItem{"調整項目", "Adjust item"};
inline constexpr Message adjustLayout{"報表格式", "Layout"};
inline constexpr Message adjustDetail{"明細", "Detail"};
inline constexpr Message adjustSummary{"總表", "Summary"};
inline constexpr Message programUnreadable{"W程式檔無法讀取:%1", "WCannot read the program: %1"};
inline constexpr Message compileError{"W程式編譯錯誤 %1 第 %2 行:\n%3",
                                      "WCompile error in %1, line %2:\n%3"};
inline constexpr Message startupProgramMissing{"S欄位名稱調整檔(%1),不存在",
                                               "SScreen adjustment file (%1) does not exist"};
inline constexpr Message exportProgramMissing{"S匯出檔(%1),不存在",
                                              "SExport file (%1) does not exist"};
inline constexpr Message layoutProgramMissing{"S程序檔(%1),不存在",
                                              "SThe program file (%1) does not exist"};
inline constexpr Message pressOkToCompile{"S請按確定鈕開始編譯程式!",
                                          "SPress OK to start compiling the program!"};
// The program editor. %1 is the file.
inline constexpr Message editorSave{"存檔", "Save"};
inline constexpr Message editorClose{"關閉", "Close"};
inline constexpr Message fileUnwritable{"W檔案無法寫入:%1", "WCannot write the file: %1"};
inline constexpr Message saveChanges{"Z檔案已修改,是否存檔?", "ZThe file was changed. Save it?"};

// The calendar. %1 is the reason.
inline constexpr Message calendarTitle{"萬年曆", "Calendar"};
inline constexpr Message calendarYear{"年度", "Year"};
inline constexpr Message calendarMonth{"月份", "Month"};
inline constexpr Message weekdays[7] = {{"日", "Sun"}, {"一", "Mon"}, {"二", "Tue"}, {"三", "Wed"},
                                        {"四", "Thu"}, {"五", "Fri"}, {"六", "Sat"}};
inline constexpr Message previousMonth{"上月", "Prev"};
inline constexpr Message nextMonth{"下月", "Next"};
inline constexpr Message redraw{"更新畫面", "Redraw"};
inline constexpr Message yearListUnreadable{"W年份清單無法開啟:%1",
                                            "WThe year list cannot be opened: %1"};

// The year pick.
inline constexpr Message yearPickTitle{"年份選擇視窗", "Select a year"};
inline constexpr Message yearColumn{"年　　份", "Year"};

// The on-screen keyboard's keys.
inline constexpr Message keyClose{"關閉", "Close"};
inline constexpr Message keyBack{"倒退", "Back"};
inline constexpr Message keyClear{"清除", "Clear"};
inline constexpr Message keySystem{"系統鍵盤", "System"};
inline constexpr Message keySpace{"空白", "Space"};
inline constexpr Message keySymbols{"符號", "Symbols"};
inline constexpr Message keyZhuyin{"注音", "Zhuyin"};
inline constexpr Message keyLowerCase{"小寫", "abc"};
inline constexpr Message keyUpperCase{"大寫", "ABC"};
inline constexpr Message keyResetZhuyin{"清注音", "Reset"};
inline constexpr Message keyMore{"更多", "More"};
inline constexpr Message keyFirstPage{"首頁", "First"};
inline constexpr Message keyPageUp{"上頁", "PgUp"};
inline constexpr Message keyPageDown{"下頁", "PgDn"};
inline constexpr Message keyLastPage{"末頁", "Last"};

// The pick list's pictures.
inline constexpr Message pickTop{"最前", "Top"};
inline constexpr Message pickPageUp{"上頁", "PgUp"};
inline constexpr Message pickPageDown{"下頁", "PgDn"};
inline constexpr Message pickBottom{"最後", "Bottom"};

// The manual viewer. %1 is the file or the reason.
inline constexpr Message manualTitle{"岱禾教學手冊", "Teaching manual"};
inline constexpr Message manualFilePath{"檔案路徑", "File path"};
inline constexpr Message readingFile{"C檔案讀取中....", "CReading the file...."};
inline constexpr Message fileNotFound{"找不到檔案\n%1", "File not found\n%1"};
inline constexpr Message fileNotShown{"無法顯示此檔案\n%1", "This file cannot be displayed\n%1"};
inline constexpr Message manualListUnreadable{"W手冊清單無法開啟:%1",
                                              "WThe manual list cannot be opened: %1"};
inline constexpr Message manualPickTitle{"教學手冊選擇視窗", "Select a manual"};
inline constexpr Message manualColumn{"欄位名稱", "File name"};

} // namespace memberpos::input::msg
