#pragma once
// The central-server links' own messages, Chinese and English side by side (core::text
// picks the language).
#include "core/messages.h"

namespace memberpos::sync::msg {

using core::Message;

// A link that the counter or the kiosk cannot open at its start or from its icon.
inline constexpr Message linkOffline{"S 無法與雲端主機連線，設定為離線狀態",
                                     "S The central server cannot be reached; working offline"};
// A statement that a reached server refused.
inline constexpr Message channelFailed{"S 無法建立通道,請重新進入系統",
                                       "S The connection cannot be established, please log in "
                                       "again"};

// The log's name of a delivery of the outbox that no form started.
inline constexpr Message outboxLogName{"雲端資料傳送", "Central server outbox"};

// --- the upload ---------------------------------------------------------------------
inline constexpr Message uploadCaption{"上傳資料處理", "Upload"};
inline constexpr Message uploadDone{"S 上傳處理結束!", "S The upload has finished!"};
inline constexpr Message membersFailed{"S 客戶檔上傳有問題,請再重新上傳",
                                       "S The members upload failed, please upload again"};
inline constexpr Message cardsFailed{"S 開卡資料上傳有問題,請再重新上傳",
                                     "S The cards upload failed, please upload again"};
inline constexpr Message goodsFailed{"S 品項檔上傳有問題,請再重新上傳",
                                     "S The goods upload failed, please upload again"};
inline constexpr Message staffFailed{"S 員工檔上傳有問題,請再重新上傳(%1)",
                                     "S The staff upload failed, please upload again(%1)"};
inline constexpr Message pointChangesFailed{
    "S 點數異動上傳有問題,請再重新上傳(%1)",
    "S The point changes upload failed, please upload again(%1)"};
inline constexpr Message salesFailed{"S 銷貨檔上傳有問題,請再重新上傳(%1)",
                                     "S The sales upload failed, please upload again(%1)"};
inline constexpr Message schedulesFailed{
    "S 排課檔上傳有問題,請再重新上傳(%1)",
    "S The class schedules upload failed, please upload again(%1)"};
inline constexpr Message voidsFailed{"S 作廢上傳有問題,請再重新上傳(%1)",
                                     "S The voids upload failed, please upload again(%1)"};
inline constexpr Message voidsRefused{"S 銷貨單上傳有問題，無法上傳銷貨單作廢資料",
                                      "S The sales upload failed, so voids cannot be uploaded"};
inline constexpr Message voidsNoBills{"S 雲端無銷貨資料，無法作廢上傳",
                                      "S The central server holds no sales, voids cannot be "
                                      "uploaded"};
// Bills the server holds for another department: left as they are.
inline constexpr Message otherDepartment{"S 下列單號屬於其他部門，雲端資料未更動: %1",
                                         "S These numbers belong to another department and "
                                         "were left unchanged on the server: %1"};
inline constexpr Message salesProgress{"銷貨檔資料上傳中..%1", "Uploading sales..%1"};
inline constexpr Message schedulesProgress{"排課檔資料上傳中..%1", "Uploading schedules..%1"};
inline constexpr Message schedulesNote{"需啟用排課模組", "Needs class scheduling"};

// --- the download -------------------------------------------------------------------
inline constexpr Message downloadCaption{"下載資料處理", "Download"};
inline constexpr Message downloadDone{"S 下載處理結束!", "S The download has finished!"};
inline constexpr Message downloadNoLink{"S 無法連接雲端主機,請檢查",
                                        "S The central server cannot be reached, please check"};
inline constexpr Message downloadMembers{"下載客戶資料處理中...", "Downloading members..."};
inline constexpr Message downloadGoods{"下載貨品資料處理中...", "Downloading goods..."};
inline constexpr Message downloadCards{"下載開卡資料處理中...", "Downloading cards..."};
inline constexpr Message downloadStaff{"下載員工資料處理中...", "Downloading staff..."};
// A downloaded value that its local field cannot hold: section, key, field, reason.
inline constexpr Message downloadBadValue{
    "S %1下載資料有誤: %2 的 %3 欄位無法存入(%4)，本段未載入",
    "S %1 download: field %3 of %2 cannot be stored (%4); nothing of it was loaded"};
// The load into the local table failed and was rolled back.
inline constexpr Message downloadLoadFailed{"S %1下載存檔不成功，本機資料未變更(%2)",
                                            "S %1 download could not be saved; the local data "
                                            "is unchanged(%2)"};
inline constexpr Message sectionMembers{"客戶", "Members"};
inline constexpr Message sectionGoods{"貨品", "Goods"};
inline constexpr Message sectionCards{"開卡", "Cards"};
inline constexpr Message sectionStaff{"員工", "Staff"};

// Captions of the two forms' rows.
inline constexpr Message upload{"上傳", "Upload"};
inline constexpr Message download{"下載", "Download"};
inline constexpr Message cancel{"取消", "Cancel"};
inline constexpr Message changed{"異動", "Changed"};
inline constexpr Message staffBox{"員工檔", "Staff"};
inline constexpr Message to{"至", "to"};
inline constexpr Message calendar{"日曆", "Calendar"};
inline constexpr Message dateInvalid{"S 日期輸入錯誤,請重新輸入",
                                     "S The date is not valid, please enter it again"};

// --- the weekly rotating backup -------------------------------------------------------
inline constexpr Message backupWait{"C備份執行中請稍候......",
                                    "CPlease wait while the backup execution......"};
inline constexpr Message backupNoDisk{"S 設定備份磁碟不存在,請檢查設定",
                                      "S Setting the backup disk does not exist, check the "
                                      "settings"};
// Followed by the backup root.
inline constexpr Message backupMakeRoot{"Y備份目錄不存,產生備份目錄",
                                        "YBackup directory not exist, generate backup directory"};
inline constexpr Message backupCannotMake{
    "W備份目錄無法產生,請確認權限或磁碟空間是否足夠",
    "WBackup directory can not generate,please check authority or disk space is sufficient"};
// Followed by the steps: "1--2--...--OK".
inline constexpr Message backupStep{"C資料整理中>", "CData compilation>"};
inline constexpr Message backupDone{"S備份完成,請離開系統,重新進入!",
                                    "SBackup is complete,please leave the system,re-enter!"};
// "S " + the backup root + this text.
inline constexpr Message backupInUse{
    "資料被暫用或是檔案不存在，請確定其他人都退出系統或檢查目錄",
    "Data temporary file not exist, make sure that other people have to exit the system or "
    "check the directory"};

// --- the folder backup --------------------------------------------------------------
inline constexpr Message pbackupCaption{"資料庫備份", "Database backup"};
inline constexpr Message pbackupSource{"資料庫來源", "Database source"};
inline constexpr Message pbackupTarget{"資料存放目錄", "Backup folder"};
inline constexpr Message pbackupBrowse{"瀏覽", "Browse"};
inline constexpr Message pbackupPrompt{"請選擇一磁碟目錄", "Please choose a folder"};
inline constexpr Message pbackupNote{"注意", "Note"};
inline constexpr Message pbackupNote1{"1.執行本功能,系統必需於專用狀況下",
                                      "1.This function needs the system to itself"};
inline constexpr Message pbackupNote2{"2.請確認無其他使用者，以免造成資料的流失",
                                      "2.Make sure no other user is working, or data may be "
                                      "lost"};
inline constexpr Message pbackupConfirm{"Y請確定其他人員已離開系統，以免造成資料的流失",
                                        "YPlease make sure everybody else has left the system, "
                                        "or data may be lost"};
inline constexpr Message pbackupBlank{"W 目錄不可為空白，請輸入",
                                      "W The folder cannot be blank, please enter it"};
inline constexpr Message pbackupNoSource{"W 資料庫來源目錄不存在，請先建立",
                                         "W The database source folder does not exist, please "
                                         "create it first"};
inline constexpr Message pbackupNoTarget{"W 資料庫存放目錄不存在，請先建立",
                                         "W The backup folder does not exist, please create it "
                                         "first"};
// The backup folder is the source, lies in it or holds it: %1 the source, %2 the target.
inline constexpr Message pbackupOverlap{
    "W 資料存放目錄不可與資料庫來源目錄相同或互相包含，請重新選擇\n資料庫來源: %1\n資料存放目錄: "
    "%2",
    "W The backup folder cannot be the source folder, lie inside it or hold it, please choose "
    "another\nDatabase source: %1\nBackup folder: %2"};
inline constexpr Message pbackupDone{"S 資料庫備份完成，請重新進入系統",
                                     "S The database backup is complete, please start the "
                                     "system again"};
// "S " + the source as typed + this text.
inline constexpr Message pbackupInUse{"資料被暫用，請確定其他人都退出系統",
                                      "Data is in use, make sure everybody else has left the "
                                      "system"};

// --- the period carry-forward -------------------------------------------------------
inline constexpr Message clstranCaption{"結轉作業處理", "Carry-forward"};
inline constexpr Message clstranTitle{"資料帳款庫存結轉精靈處理", "Carry-forward wizard"};
inline constexpr Message clstranDate{"結轉日期", "Carry date"};
inline constexpr Message clstranNote1{"期初點數會轉一張異動單",
                                      "The opening points become one point-change note"};
inline constexpr Message clstranNote2{"說明:請先行做資料備份,再執行此功能",
                                      "Note: make a backup of the data before running this"};
inline constexpr Message clstranNote3{"※注意：資料結轉後,止日前的銷貨,異動資料會自動刪除",
                                      "※Note: after the carry-forward the sales and point "
                                      "changes up to the date are deleted"};
inline constexpr Message clstranConfirm{"Y是否做資料結轉處理(Y/N)?",
                                        "YCarry the data forward (Y/N)?"};
inline constexpr Message clstranChecking{"資料庫離線檢查中,請稍後!",
                                         "Checking that the databases are free, please wait!"};
// %1: ST, GA, MP or OI.
inline constexpr Message clstranInUse{"W資料庫:%1使用中,請離線後,確認無使用者正在使用",
                                      "WDatabase:%1 is in use, make sure nobody is using it "
                                      "and try again"};
inline constexpr Message clstranBackingUp{"資料備份中......,請稍後!",
                                          "Backing up the data......, please wait!"};
inline constexpr Message clstranBackupFailed{"W資料備份失敗,資料未變更(%1)",
                                             "WThe backup failed; nothing was changed(%1)"};
// Followed by the card number.
inline constexpr Message clstranTotalling{"點數結算處理中.......", "Totalling the points......."};
inline constexpr Message clstranDone{"S刪除完畢!請重新進入系統!",
                                     "SDone! Please start the system again!"};
// %1: the seven-character code of the tables saved.
inline constexpr Message clstranFailed{"S存檔不成功!請重存!(%1)",
                                       "SThe save failed! Please save again!(%1)"};
inline constexpr Message clstranBadDate{"S 日期輸入錯誤,請重新輸入",
                                        "S The date is not valid, please enter it again"};
inline constexpr Message ok{"確定", "OK"};
inline constexpr Message close{"關閉", "Close"};

// The table-file repair. %1 of fixDone is the count of repairs, right-aligned in five.
inline constexpr Message tableOpenError{"W表格開啟確誤!", "WTable open error!"};
inline constexpr Message fixStart{"D------開始檢查文件錯誤\n1、檢查文件類型字節",
                                  "D------Start check the file error\n1、check file type"};
inline constexpr Message fixCountRepaired{"D 2、檢查表記錄數目     錯誤！！已修復！",
                                          "D 2、Check the number of table records     "
                                          "error！！fiexed！"};
inline constexpr Message fixCountNormal{"D 2、檢查表記錄數目     正常",
                                        "D 2、Check the number of table records     normal"};
inline constexpr Message fixNothing{"S檢查無誤,或無法修覆", "SCheck, or repair can not be covered"};
inline constexpr Message fixDone{"S共修覆%1個錯誤,修覆完成",
                                 "STotal fiexed%1errors,revised cover is complete"};
inline constexpr Message chooseTableTitle{"選擇需要修復的表格", "Select need to fix table"};
inline constexpr Message chooseTableName{"表格名稱", "Table name"};
inline constexpr Message chooseTableOpen{"選定", "Select"};

// The helpers of text, system facts and fax.
inline constexpr Message fileInUse{"W檔案使用中[%1]", "WFile in use[%1]"};
inline constexpr Message noSuchTable{"W無此資料表[%1]", "WNo such table[%1]"};
inline constexpr Message conversionFailed{"W資料轉換失敗,未作任何更新:%1",
                                          "WThe conversion failed; nothing was changed: %1"};
inline constexpr Message searchingSqlServers{"C 尋找可用的 SQL 伺服器 ... 請稍待",
                                             "C Looking for SQL Servers ... please wait"};
inline constexpr Message noFaxDocument{"W未設定傳真文件檔!", "WNo fax document file set!"};
inline constexpr Message noFaxNumber{"W未設定傳真號碼!", "WNo fax number set!"};

// The settings console.
inline constexpr Message consoleTitle{"參數設定管理系統", "Parameter settings management system"};
inline constexpr Message consoleGateNote{"參數設定需由系統管理者執行,請輸入管理者帳號及密碼",
                                         "Administrators only: enter an administrator's account "
                                         "and password"};
struct ConsoleOption {
    char key;
    Message label;
};
inline constexpr ConsoleOption consoleOptions[] = {
    {'1', {"[1].設定參數", "[1].set param"}},   {'2', {"[2].設定參數2", "[2].set param2"}},
    {'3', {"[3].設定參數3", "[3].set param3"}}, {'4', {"[4].設定參數4", "[4].set param4"}},
    {'5', {"[5].設定參數5", "[5].set param5"}}, {'6', {"[6].設定參數6", "[6].set param6"}},
    {'7', {"[7].設定參數7", "[7].set param7"}}, {'8', {"[8].設定參數8", "[8].set param8"}},
    {'9', {"[9].設定參數9", "[9].set param9"}}, {'A', {"[A].設定參數0", "[A].set param0"}},
    {'B', {"[B].設定變數", "[B].set var"}},     {'C', {"[C].執行指令", "[C].run command"}},
    {'G', {"[G].暫存路徑", "[G].temp path"}},   {'J', {"[J ].Sql通道測試", "[J].Sql conn test"}},
    {'K', {"[K].選擇頁數", "[K].Select page"}}, {'0', {"[0 ].結束作業", "[0].quit"}},
};
inline constexpr Message consoleChoice{"功能選擇<0->K>:", "function select<0->K>:"};
inline constexpr Message consoleDate{"系統日期:", "System date:"};
inline constexpr Message consoleTime{"   時間:", "   time:"};
inline constexpr Message consolePosition{"輸入參數<1-400>:", "Input parameters<1-400>:"};
inline constexpr Message consoleReplaced{"改為:", "Replaced:"};
// Shown in Chinese under the Chinese title in both languages.
inline constexpr char consoleParamDone[] = "S參數設定完成";
inline constexpr char consoleParamDoneTitle[] = "訊息視窗";
inline constexpr Message consoleVariable{"輸入變數名稱:", "Enter variable name:"};
inline constexpr Message consoleVariableDone{"S變數設定完成", "SCompletion variable set"};
inline constexpr Message consoleNoSuchVariable{"W無此變數", "WNo such variable"};
inline constexpr Message consoleVariableProtected{
    "W此變數加密保存,不在此顯示或修改",
    "WThis variable is kept encrypted; it is neither shown nor changed here"};
inline constexpr Message consoleVariableTooLong{
    "W此變數超過 40 個字元,請以設定參數功能修改",
    "WThis variable holds more than 40 characters; change it through the set param options"};
inline constexpr Message consoleEntryTooLong{"W輸入超過 40 個字元,請重新輸入",
                                             "WThe entry is longer than 40 characters; please "
                                             "enter it again"};
inline constexpr Message consoleEntryNotNumber{"W此變數須輸入數字",
                                               "WThis variable takes a number"};
inline constexpr Message consoleTempPath{"暫存檔案路徑改為:", "Temp file path to:"};
inline constexpr Message consoleTempDone{"S暫存檔路徑設定完成", "STemp file path set complete"};
inline constexpr Message consoleLinkWait{"C連結登入SQL SERVER 中...........",
                                         "CConnect SQL SERVER............"};
inline constexpr Message consoleLinkFailed{"S通道無法建立,測試失敗",
                                           "Sconnection can not be established,Test fails"};
inline constexpr Message consoleLinkOk{"S通道測試成功", "SConnection test is successful"};
inline constexpr Message consolePageDone{"S頁數選擇設定完成",
                                         "SPages to select settings to complete"};

} // namespace memberpos::sync::msg
