#pragma once
// The run time's own messages, Chinese and English side by side; text() picks the
// language by english_ui. Each subsystem keeps one such table of its own.
#include "platform/text/message.h"

#include <QString>

namespace memberpos::core {

using Message = memberpos::text::Message;

// True when english_ui is '!'.
bool englishUi();
// The text in the current language.
QString text(const Message& m);

namespace msg {
inline constexpr Message titleInfo{"訊息視窗", "Message window"};
inline constexpr Message titleStop{"警示視窗", "Message window"};
inline constexpr Message titleChoice{"選擇視窗", "Message window"};

inline constexpr Message buttonOk{"確定", "OK"};
inline constexpr Message buttonCancel{"取消", "Cancel"};
inline constexpr Message buttonYes{"是", "Yes"};
inline constexpr Message buttonNo{"否", "No"};
inline constexpr Message buttonRetry{"重試", "Retry"};
inline constexpr Message buttonAbort{"中止", "Abort"};
inline constexpr Message buttonIgnore{"略過", "Ignore"};

// Start-up.
inline constexpr Message notReadyToLogin{"S系統尚未完成,暫時無法登入。",
                                         "SThe system is not finished yet; logging in is not "
                                         "available."};
inline constexpr Message consoleNotAvailable{
    "W參數設定管理系統在此版本無法使用,系統結束。(sysinit.exe 保留未刪除)",
    "WThe settings console is not available in this version; the system ends. (sysinit.exe "
    "is kept)"};

// Working folders. %1 is the folder.
inline constexpr Message folderNotCreated{"W資料夾 %1 無法建立,請確認權限或磁碟空間",
                                          "WThe folder %1 cannot be created; check the "
                                          "permissions and the free disk space"};

// Settings file. %1 is the file, %2 the reason, %3 where the bad file was kept.
inline constexpr Message settingsFileBad{
    "W參數檔 %1 無法讀取(%2),已改用預設值。原檔已另存為 %3",
    "WThe settings file %1 cannot be read (%2); the defaults are used. The file was kept as %3"};
inline constexpr Message settingsFileBadNotKept{
    "W參數檔 %1 無法讀取(%2),已改用預設值。原檔無法另存,參數將不會寫回此檔",
    "WThe settings file %1 cannot be read (%2); the defaults are used. The file could not be "
    "set aside, so settings will not be saved over it"};
inline constexpr Message settingsFileNotSaved{"W參數檔 %1 無法儲存(%2)",
                                              "WThe settings file %1 cannot be saved (%2)"};
inline constexpr Message settingsFileBlocked{
    "參數檔 %1 已損壞且無法另存,為免覆蓋原檔,參數未儲存",
    "the settings file %1 is damaged and could not be set aside; it is not saved over"};
inline constexpr Message settingsKeyUnreadable{
    "W參數檔 %1 中的加密金鑰無法解開,已視為空白",
    "WThe encrypted key in the settings file %1 cannot be opened; it is taken as empty"};

// Settings snapshot report.
inline constexpr Message originalLength{"原長:", "Original length:"};
inline constexpr Message newLength{"新長:", "New length:"};
inline constexpr Message noSettingChange{"參數無異動", "Parameter no change"};
// Login accounts. %1 is the reason.
// The operation log's entry of a refused login (command and reason, 15 characters each).
inline constexpr Message loginRefused{"登入失敗", "Login refused"};
inline constexpr Message loginNoAccount{"無此帳號", "No account"};
inline constexpr Message loginWrongPassword{"密碼不符", "Wrong password"};
// A login door while a refused account waits. %1 is the seconds left.
inline constexpr Message loginWait{"登入失敗次數過多,請等待 %1 秒後再試",
                                   "Too many refused logins; try again in %1 s"};
inline constexpr Message accountsUnreadable{
    "W帳號資料無法讀取,無法確認系統管理者(%1)",
    "WThe accounts cannot be read, so no administrator can be confirmed (%1)"};

} // namespace msg

} // namespace memberpos::core
