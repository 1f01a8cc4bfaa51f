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

// The class check-in kiosk and its popup.
inline constexpr Message csmonitorTitle{"排課前台", "Class check-in"};
inline constexpr Message csmonitorSteps{
    "第一步驟：請先讀取卡片    第二步驟：選擇上課內容、時段    第三步驟：確認清單內容、扣點確認",
    "Step 1: read your card    Step 2: choose the class and time    Step 3: check the list, "
    "deduct"};
inline constexpr Message lessonsTitle{"課程選擇視窗", "Classes"};
inline constexpr Message billLinesTitle{"課程購買清單", "Classes chosen"};
inline constexpr Message lastKindPage{"S 已為最後一頁", "S This is the last page"};
inline constexpr Message firstKindPage{"S 已為最前頁", "S This is the first page"};
inline constexpr Message lessonLate{"項次:%1課程已逾時!",
                                    "Line %1: the class has begun too long ago!"};
inline constexpr Message noSuchCard{"無此卡號,請重新輸入", "No such card, please try again"};
inline constexpr Message memberExpired{"此會員已過期!", "This membership has expired!"};
inline constexpr Message memberValid{"會員資格有效", "Membership valid"};
inline constexpr Message onLeave{"S請假期間無法入場!", "SOn leave: no entry!"};
inline constexpr Message noPointsLeft{"此卡號已無點數!", "This card has no points left!"};
inline constexpr Message noCard{"卡號未輸入,請檢查!", "No card number, please check!"};
inline constexpr Message cloudDeductFailed{"雲端連線失敗無法執行扣點！",
                                           "The cloud link failed: no deduction!"};
inline constexpr Message noLines{"無購買明細,故不可扣點", "No classes chosen: nothing to deduct"};
inline constexpr Message shortOfPoints{"本張扣點:%1>剩餘點數:%2", "This bill:%1>points left:%2"};
inline constexpr Message lineShort{"項次:%1，剩餘點數不足", "Line %1: not enough points left"};
inline constexpr Message courseFailed{"S課程處理失敗!", "SThe class check-in failed!"};
inline constexpr Message courseDone{"S課程處理結束!", "SThe class check-in is done!"};
inline constexpr Message cannotLeave{"S 帳號密碼錯誤,無法離開",
                                     "S Wrong account or password: cannot leave"};
inline constexpr Message noCloudPoints{"S 查無雲端點數!", "S No cloud points found!"};
inline constexpr Message cloudHostFailed{"S 雲端主機連線失敗!",
                                         "S The cloud host cannot be reached!"};
inline constexpr Message channelFailedMindata{"S 無法建立通道,請重新進入系統mindata",
                                              "S No channel: please enter the system againmindata"};
inline constexpr Message dispretpTitle{"點數餘額提示視窗", "Points left"};
inline constexpr Message pointsLeft{"剩餘點數", "Points left"};
inline constexpr Message ok{"確定", "OK"};
inline constexpr Message cancel{"取消", "Cancel"};
inline constexpr Message deduct{"扣點", "Deduct"};
inline constexpr Message leave{"離開", "Exit"};
inline constexpr Message remove{"刪除", "Delete"};
inline constexpr Message clear{"清除", "Clear"};
inline constexpr Message balances{"點數查詢", "Balances"};
inline constexpr Message pick{"選取", "Pick"};
inline constexpr Message nextKinds{"下一類", "Next kinds"};
inline constexpr Message previousKinds{"上一類", "Previous kinds"};
inline constexpr Message firstRow{"最前", "First"};
inline constexpr Message pageUp{"上頁", "Page up"};
inline constexpr Message pageDown{"下頁", "Page down"};
inline constexpr Message lastRow{"最後", "Last"};

// The counter's class check-in.
inline constexpr Message csfrontTitle{"會員課程處理視窗", "Member courses"};
inline constexpr Message noPointsLeftBox{"W此卡號已無點數!", "WThis card has no points left!"};
inline constexpr Message cloudDeductFailedBox{"S雲端連線失敗無法執行扣點！",
                                              "SThe cloud link failed: no deduction!"};
inline constexpr Message noSuchCardBox{"W無此卡號,請重新輸入", "WNo such card, please try again"};
inline constexpr Message cloudUpdateFailed{"S 雲端更新失敗", "S The cloud update failed"};
inline constexpr Message search{"查詢", "Search"};
inline constexpr Message keyboard{"鍵盤", "Keyboard"};

} // namespace memberpos::courses::msg
