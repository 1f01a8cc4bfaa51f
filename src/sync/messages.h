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

} // namespace memberpos::sync::msg
