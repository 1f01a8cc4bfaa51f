#pragma once
// Messages of the database maintenance console, Chinese and English side by side.
#include "core/messages.h"

namespace memberpos::maintenance::msg {

using core::Message;

// The structure update broke off: it runs as one transaction over every database, so
// none of them was changed; the copy made before it is in bak/ as well.
inline constexpr Message structureUpdateUndone{
    "W資料結構更新失敗,所有資料庫均未變更(原資料亦保留於 bak):",
    "WThe structure update failed; no database was changed (the former data is also kept in "
    "bak): "};

// The status window while a table's indexes are rebuilt. %1 is the table.
inline constexpr Message reindexing{"資料表 %1 索引重建中...", "Reindexing %1..."};

// The status window while a run works.
inline constexpr Message backingUp1{"資料備份中(1)......,請稍後!",
                                    "Backing up (1)......, please wait!"};
inline constexpr Message backingUp2{"資料備份中(2)......,請稍後!",
                                    "Backing up (2)......, please wait!"};
inline constexpr Message checkingFree{"資料庫離線檢查中,請稍後!",
                                      "Checking that the databases are free, please wait!"};
inline constexpr Message compiling{"資料整理中,請稍後!", "Data compilation, please wait!"};
inline constexpr Message reloading{"資料回覆中請稍後!", "Please wait data reply!"};

// The maintenance commands. %1 is the reason, the folder or the count of rows.
inline constexpr Message maintenanceEnded{"S結束資料維護", "SComplete the data maintenance"};
inline constexpr Message noMaintenanceCommand{"W本系統不提供資料維護指令",
                                              "WMaintenance commands are not available"};
inline constexpr Message confirmZap{
    "Y所有資料表的資料將被清空,資料目錄會先備份至 bak,是否繼續?",
    "YEvery table will be emptied (the data folder is copied to bak first). Continue?"};
inline constexpr Message backupFailed{"W資料備份失敗,未作任何更新:%1",
                                      "WThe backup failed; nothing was changed: %1"};
inline constexpr Message maintenanceFailed{"W資料維護失敗:%1", "WThe maintenance failed: %1"};
inline constexpr Message indexDone{"S資料索引完成", "SCompletion of the data index"};
inline constexpr Message reloadFolderMissing{"W請輸入資料回覆的來源目錄",
                                             "WPlease enter the folder to reload the data from"};
inline constexpr Message sharedReloadOnlyFromBak{
    "W共用資料庫只能由 BAK\\ 回覆資料", "WThe shared store can only be reloaded from BAK\\"};
inline constexpr Message reloadFolderAbsent{"W資料回覆來源目錄不存在:%1",
                                            "WThe reload folder does not exist: %1"};
inline constexpr Message reloadFolderIsData{"W資料回覆來源不可為資料目錄本身",
                                            "WThe reload folder cannot be the data folder"};
inline constexpr Message reloadTablesMissing{
    "W資料回覆來源缺少下列資料表,未作任何更新:\n%1",
    "WThe reload folder lacks these tables; nothing was changed:\n%1"};
inline constexpr Message confirmRebuildEmpty{
    "Y所有資料庫將重建為空白資料庫,資料目錄會先備份至 bak,是否繼續?",
    "YEvery database will be rebuilt empty (the data folder is copied to bak first). Continue?"};
inline constexpr Message confirmRebuildReload{
    "Y所有資料庫將重建,並由 %1 回覆資料,資料目錄會先備份至 bak,是否繼續?",
    "YEvery database will be rebuilt and its rows reloaded from %1 (the data folder is copied to "
    "bak first). Continue?"};
inline constexpr Message structureUpdated{"S資料結構更新完成",
                                          "SData structure update is complete"};
inline constexpr Message structureUpdatedWithProblems{
    "W資料結構更新完成,但下列 %1 筆資料未能回覆,原資料保留於 bak:\n",
    "WThe data structure update is complete, but %1 rows could not be reloaded; they are kept in "
    "bak:\n"};

// The console and its administrator's gate.
inline constexpr Message consoleTitle{"系統資料索引管理系統", "Database index maintenance"};
inline constexpr Message structureUpdateButton{"結構更新", "Data update"};
inline constexpr Message maintainButton{"執行維護", "Maintain"};
inline constexpr Message quitButton{"離開", "Quit"};
inline constexpr Message keyboardButton{"鍵盤", "Keyboard"};
inline constexpr Message gateNote{
    "資料維護需由系統管理者執行,請輸入管理者帳號及密碼",
    "Database maintenance is for an administrator: enter an administrator's account and "
    "password"};
inline constexpr Message gateAccount{"帳號", "Account"};
inline constexpr Message gatePassword{"密碼", "Password"};
inline constexpr Message gateOk{"確  認", "OK"};
inline constexpr Message gateQuit{"離  開", "Quit"};
inline constexpr Message gateRefused{"W帳號或密碼不符,或非系統管理者",
                                     "WWrong account or password, or not an administrator"};

// The structure and index runner.
inline constexpr Message tempPath{"暫存目錄", "Temp path"};
inline constexpr Message runnerQuit{"離     開", "Quit"};
inline constexpr Message usersOnline{"W本系統目前有使用使用中,請使用者離線後,再執行",
                                     "WThis system users, the user is offline, and then perform"};
// The warning beside the runner's buttons, one line each.
inline constexpr Message runnerWarning[4] = {
    {"注   意", "NOTE"},
    {"執行本功能,系統必需於專用狀況下,", "run the function,need for Exclusive"},
    {"請確認無使用者,進入本系統,否則會", "please check no user enter the system"},
    {"造成資料遺失,產生系統程式錯誤.", "Cause loss of data,result system errors"},
};

} // namespace memberpos::maintenance::msg
