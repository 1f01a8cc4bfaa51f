#pragma once
// The members subsystem's own messages, Chinese and English side by side (core::text picks
// the language).
#include "core/messages.h"

namespace memberpos::members::msg {

using core::Message;

// The member form.
inline constexpr Message ctmCaption{"會員基本資料管理系統", "Member master"};
inline constexpr Message ctmTitle{"會員資料建立", "Members"};
inline constexpr Message ctmnoMissing{"S 客戶代號無法為空白",
                                      "S The member number cannot be blank"};
// %1 the card number.
inline constexpr Message cardOpened{"S 卡號: %1已開卡，請確認!",
                                    "S Card: %1 is already opened, please check!"};
inline constexpr Message editingState{"S 修改狀態下", "S In edit mode"};
inline constexpr Message photoPrompt{"請選一張圖形檔:", "Choose a picture file:"};
inline constexpr Message photoChoose{"選擇", "Choose"};

// The pictures of the member form.
inline constexpr Message openCard{"開卡", "Open card"};
inline constexpr Message issueCard{"發卡", "Issue card"};
inline constexpr Message camera{"拍照", "Photo"};
inline constexpr Message upload{"上傳", "Upload"};
inline constexpr Message copyMember{"拷貝", "Copy"};
inline constexpr Message barcodeLabel{"條碼", "Labels"};
inline constexpr Message barcodeExport{"匯出", "Export"};
inline constexpr Message pick{"選擇", "Pick"};
inline constexpr Message calendar{"日曆", "Calendar"};
inline constexpr Message address{"地址", "Address"};
inline constexpr Message ok{"確定", "OK"};
inline constexpr Message cancel{"取消", "Cancel"};
inline constexpr Message search{"查詢", "Find"};

// The small windows.
inline constexpr Message ctmcopyTitle{"會員資料拷貝視窗", "Copy member data"};
inline constexpr Message ctmsfmtTitle{"會員查詢視窗", "Member query"};
inline constexpr Message seekctmTitle{"會員資料選擇視窗", "Choose a member"};
inline constexpr Message lookeundemTitle{"學歷資料選擇視窗", "Choose an education"};
inline constexpr Message lookctmknameTitle{"會員類別選擇視窗", "Choose a member category"};
inline constexpr Message scrCtmTitle{"調整處理視窗", "Adjustment"};
inline constexpr Message scrCtmChoice{"欄位名稱調整(Screen)", "Field captions (Screen)"};

// The cloud copies of one member and one card.
inline constexpr Message cloudUnreachable{"Y 雲端主機通道無法連接,請確認後再重試",
                                          "Y The cloud host cannot be reached, please check "
                                          "and try again"};
inline constexpr Message ctmChannelFailed{"S 無法建立通道,請重新進入系統ctm",
                                          "S The connection cannot be made, please enter the "
                                          "system again ctm"};
inline constexpr Message cardChannelFailed{"S 無法建立通道,請重新進入系統",
                                           "S The connection cannot be made, please enter the "
                                           "system again"};
inline constexpr Message ctmUploadFailed{"S 會員上傳失敗，請重新上傳",
                                         "S The member upload failed, please upload again"};
inline constexpr Message ctmUploadOk{"S 會員上傳成功!", "S The member was uploaded!"};
inline constexpr Message cardUploadFailed{"S 發卡資料上傳失敗，請重新上傳",
                                          "S The card upload failed, please upload again"};
inline constexpr Message cardUploadOk{"S 發卡資料上傳成功!", "S The card was uploaded!"};
// The log marks of the member copy.
inline constexpr char ctmLogPrefix[] = "單筆會員上傳";

} // namespace memberpos::members::msg
