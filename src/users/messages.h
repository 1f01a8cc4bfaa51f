#pragma once
// The users subsystem's own messages, Chinese and English side by side (core::text picks
// the language).
#include "core/messages.h"

namespace memberpos::users::msg {

using core::Message;

// The account form
inline constexpr Message usermarkCaption{"密碼資料建立系統", "Accounts and passwords"};
inline constexpr Message usermarkBarLabel{"密碼資料建立", "Accounts"};
inline constexpr Message usermarkNoStaff{"S 無建立任何員工資料故無法建立密碼",
                                         "S No staff are set up, so no account can be made"};
inline constexpr Message usermarkTaken{
    "S 此帳號已建立過,請選則其它員工編號,或採修改方式操作",
    "S This staff member has an account already; choose another staff number, or edit it"};
inline constexpr Message usermarkLognoMissing{"S 員工帳號無法為空白,故不可存檔",
                                              "S The staff account cannot be blank, so it "
                                              "cannot be saved"};
inline constexpr Message usermarkRightsGroup{"操作權限", "Rights"};
inline constexpr Message usermarkRightsList{"權限", "Rights"};
inline constexpr Message usermarkStaffSearch{"員工", "Staff"};
inline constexpr Message listPageUp{"上頁", "Page up"};
inline constexpr Message listPageDown{"下頁", "Page down"};
inline constexpr Message listFirst{"最前", "First"};
inline constexpr Message listLast{"最後", "Last"};
inline constexpr Message chgfunauthCaption{"功能權限調整視窗", "Function rights"};
inline constexpr Message seekusermarkCaption{"員工帳號選擇視窗", "Choose a staff account"};
inline constexpr Message usermarksfmtCaption{"員工帳號查詢視窗", "Find a staff account"};
inline constexpr Message scrUsermarkCaption{"密碼資料建立系統調整劃面",
                                            "Accounts and passwords adjustment"};
inline constexpr Message ok{"確定", "OK"};
inline constexpr Message cancel{"取消", "Cancel"};
inline constexpr Message search{"查詢", "Find"};

// The staff dialogs and the punch clock
inline constexpr Message staffDialogTitle{"人員刷卡確認視窗", "Staff confirmation"};
inline constexpr Message fieldAccount{"人員帳號", "Account"};
inline constexpr Message fieldPassword{"人員密碼", "Password"};
inline constexpr Message fieldShift{"班別", "Shift"};
inline constexpr Message keyClear{"清除", "Clear"};
inline constexpr Message keyPhrase{"片語", "Phrase"};
inline constexpr Message keyKeyboard{"鍵盤", "Keys"};
inline constexpr Message keyShift{"班別", "Shift"};
inline constexpr Message notVerified{"S 無法通過驗證", "S Verification failed"};

inline constexpr Message punchTitle{"員工打卡系統", "Staff punch clock"};
inline constexpr Message punchBusinessDate{"營  業  日", "Business date"};
inline constexpr Message punchColSalesno{"員工編號", "Staff no."};
inline constexpr Message punchColName{"員工名稱", "Name"};
inline constexpr Message punchColState{"狀態", "State"};
inline constexpr Message punchColStart{"起始時間", "Since"};
inline constexpr Message punchClockIn{"上班打卡", "Clock in"};
inline constexpr Message punchClockOut{"下班打卡", "Clock out"};
inline constexpr Message punchOvertimeStart{"加班開始", "Overtime start"};
inline constexpr Message punchOvertimeEnd{"加班結束", "Overtime end"};
inline constexpr Message punchClose{"離開", "Close"};
// The list's states; also what the list keeps in its state column.
inline constexpr Message punchAtWork{"上班", "Work"};
inline constexpr Message punchInOvertime{"加班", "Overtime"};
// Success: %1 the staff name, %2 the date, %3 the time of the event.
inline constexpr Message punchClockedIn{"S %1 您好\n\n上班登入OK!\n\n%2  %3",
                                        "S Hello %1\n\nClocked in OK!\n\n%2  %3"};
inline constexpr Message punchClockedOut{"S %1 您好\n\n下班登出OK!\n\n%2  %3",
                                         "S Hello %1\n\nClocked out OK!\n\n%2  %3"};
inline constexpr Message punchOvertimeStarted{"S %1 您好\n\n加班開始OK!\n\n%2  %3",
                                              "S Hello %1\n\nOvertime started OK!\n\n%2  %3"};
inline constexpr Message punchOvertimeEnded{"S %1 您好\n\n加班結束OK!\n\n%2  %3",
                                            "S Hello %1\n\nOvertime ended OK!\n\n%2  %3"};
// Refusals.
inline constexpr Message punchNobodyIn{"S 請輸入正確的資訊,否則無法上班",
                                       "S Enter the right details, or you cannot clock in"};
inline constexpr Message punchNobodyOut{"S 請輸入正確的資訊,否則無法下班",
                                        "S Enter the right details, or you cannot clock out"};
inline constexpr Message punchNobodyOvertimeStart{
    "S 請輸入正確的資訊,否則無法開始加班",
    "S Enter the right details, or you cannot start overtime"};
inline constexpr Message punchNobodyOvertimeEnd{
    "S 請輸入正確的資訊,否則無法結束加班", "S Enter the right details, or you cannot end overtime"};
inline constexpr Message punchAlreadyIn{"S 目前已上班", "S You are already clocked in"};
inline constexpr Message punchNotIn{"S 尚未上班", "S You have not clocked in"};
inline constexpr Message punchNotOut{"S 目前未下班", "S You have not clocked out"};
inline constexpr Message punchInOvertimeAlready{"S 目前加班中", "S Overtime is already running"};
inline constexpr Message punchNoOvertime{"S 未開始加班", "S Overtime has not started"};

} // namespace memberpos::users::msg
