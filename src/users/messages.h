#pragma once
// The users subsystem's own messages and captions, Chinese and English side by side.
#include "core/messages.h"

namespace memberpos::users::msg {

using core::Message;

// The staff dialogs and the punch clock
inline constexpr Message staffDialogTitle{"人員刷卡確認視窗", "Staff confirmation"};
inline constexpr Message fieldAccount{"人員帳號", "Account"};
inline constexpr Message fieldPassword{"人員密碼", "Password"};
inline constexpr Message fieldShift{"班別", "Shift"};
inline constexpr Message keyClear{"清除", "Clear"};
inline constexpr Message keyPhrase{"片語", "Phrase"};
inline constexpr Message keyKeyboard{"鍵盤", "Keys"};
inline constexpr Message keyOk{"確定", "OK"};
inline constexpr Message keyCancel{"取消", "Cancel"};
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
inline constexpr Message punchFirst{"最前", "First"};
inline constexpr Message punchPageUp{"上頁", "Page up"};
inline constexpr Message punchPageDown{"下頁", "Page down"};
inline constexpr Message punchLast{"最後", "Last"};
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
