#pragma once
// The start-up program's own texts, Chinese and English side by side (core::text picks
// one by english_ui).
#include "core/messages.h"

namespace memberpos::app::msg {

using core::Message;

// The login.
inline constexpr Message noSuchAccount{"W無此帳號,請重新輸入",
                                       "WNo such account, please enter it again"};
inline constexpr Message wrongPassword{"W密碼不符;請重新輸入",
                                       "WThe password does not match; please enter it again"};

// The main window's caption: the program's name, then "system" and the company, then the
// version.
inline constexpr Message programName{"岱禾會員點數儲值", "Korvane Member Points and Stored Value"};
inline constexpr Message captionCompany{"系統 公司名稱:", " System  Company:"};
inline constexpr Message captionVersion{"   軟體版本:V", "   Version:V"};

// The login door.
inline constexpr Message loginTitle{"系統登入處理", "System login"};
inline constexpr Message loginAccount{"帳號", "Account"};
inline constexpr Message loginPassword{"密碼", "Password"};
inline constexpr Message loginShift{"班別", "Shift"};
inline constexpr Message loginDate{"日期", "Date"};
inline constexpr Message loginPick{"選擇", "Pick"};
inline constexpr Message loginCalendar{"日曆", "Calendar"};
inline constexpr Message loginEnter{"登入", "Login"};
inline constexpr Message loginExit{"離開", "Exit"};
inline constexpr Message loginKeyboard{"鍵盤", "Keyboard"};
// %1 is the reason.
inline constexpr Message accountsUnreadable{"W帳號資料無法讀取:%1",
                                            "WThe accounts cannot be read: %1"};

// Start-up. %1 is the reason.
inline constexpr Message databaseNotOpened{"W資料庫無法開啟:%1",
                                           "WThe database cannot be opened: %1"};
// The operation log's command of a form that opens.
inline constexpr Message formEntered{"進入處理", "Enter ther form"};

// The operation log's archive. %1 is the reason.
inline constexpr Message logArchiveBusy{
    "Y異動記錄檔使用中無法封存,下次封存(是)或要等待(否)",
    "YThe operation log is in use and cannot be archived: next time (Yes) or wait (No)"};
inline constexpr Message logArchiveFailed{"W異動記錄檔無法封存:%1",
                                          "WThe operation log cannot be archived: %1"};
inline constexpr Message logArchiving{"C封存異動記錄檔中,請稍後.........",
                                      "CArchiving the operation log, please wait........."};

} // namespace memberpos::app::msg
