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

} // namespace memberpos::sync::msg
