#pragma once
// The courses subsystem's own messages, Chinese and English side by side (core::text picks
// the language).
#include "core/messages.h"

namespace memberpos::courses::msg {

using core::Message;

// The schedule form.
inline constexpr Message schclassTitle{"排課建立", "Class schedules"};
inline constexpr Message onlyWhileEditing{"W本功能須於修改功能下才能執行!",
                                          "WThis function works only while adding or editing!"};
inline constexpr Message importOnlyWhileEditing{
    "S 此功能必須在新增或修改狀態下才可執行!",
    "S This function can only be run while adding or editing!"};
inline constexpr Message replaceLessons{
    "Y此排課單已有資料,是否刪除重新抓入",
    "YThis schedule has lessons. Delete them and import again?"};
inline constexpr Message blankNumber{"S排課單號不可為空白", "SThe schedule number cannot be blank"};
inline constexpr Message numbersUsedUp{"S排課單號已用完,請檢查排課單號設定",
                                       "SSchedule numbers are used up; check the number settings"};
inline constexpr Message tooManyLessons{"S本排課單共 %1 堂課,超過 999 堂,無法存檔",
                                        "SThis schedule has %1 lessons, more than 999: not saved"};
inline constexpr Message notOnFile{"此資料不在檔內", "Numbers are not file"};
inline constexpr Message noData{"S 查無資料", "S No data found"};

// The line editor.
inline constexpr Message editdetailTitle{"排課建立", "Class schedules"};

// The query and pickers.
inline constexpr Message schclassfmtTitle{"排課資料查詢", "Schedule query"};
inline constexpr Message seekschclassTitle{"排課單據選擇視窗", "Schedule picker"};
inline constexpr Message lookschclassTitle{"排課資料選擇", "Schedules found"};
inline constexpr Message lookskindTitle{"排課類別選擇視窗", "Schedule kinds"};

// The import.
inline constexpr Message classimportTitle{"排課資料匯入", "Schedule import"};
inline constexpr Message importFileMissing{"S匯入檔案不存在,請檢查(%1)",
                                           "SThe import file does not exist (%1)"};
inline constexpr Message importFileUnreadable{"S匯入檔案無法開啟(%1)",
                                              "SThe import file cannot be opened (%1)"};
inline constexpr Message importLineUndecodable{
    "S匯入檔案第 %2 行無法解讀,未匯入任何資料(%1)",
    "SLine %2 of the import file cannot be decoded; nothing was imported (%1)"};
inline constexpr Message chooseImportFile{"請選擇欲匯入之資料檔", "Choose the file to import"};
inline constexpr Message openButton{"開啟", "Open"};

// The print.
inline constexpr Message pschclassTitle{"排課資料列印", "Schedule print"};
inline constexpr Message noSuchData{"W無此資料", "WNo such data"};

// The course attendance report and the course-kind statistics.
inline constexpr Message pdschclassTitle{"課程上課明細表", "Course attendances"};
inline constexpr Message pdgclsstotTitle{"課程類別統計表", "Points used by course kind"};
inline constexpr Message reportNoData{"S查無資料", "SNo data found"};
inline constexpr Message pickImage{"查詢", "Search"};
inline constexpr Message calendarImage{"日曆", "Calendar"};
inline constexpr Message keyboardImage{"鍵盤", "Keyboard"};
inline constexpr Message helpImage{"說明", "Help"};

} // namespace memberpos::courses::msg
