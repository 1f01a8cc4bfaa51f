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

// %1 how many members the list shows.
inline constexpr Message shortSearchCut{
    "S 少於三個字的搜尋只列出前 %1 位會員，請多輸入幾個字以找出全部。",
    "S A search of fewer than three characters lists only the first %1 members: type more to "
    "find them all."};
inline constexpr Message cardsFoundCut{
    "S 符合的卡片超過 %1 張，只列出卡號最前的 %1 張，請加上條件以縮小範圍。",
    "S More than %1 cards match: only the first %1 by number are listed. Add criteria to "
    "narrow the search."};
inline constexpr Message notesFoundCut{
    "S 符合的資料超過 %1 筆，只列出單號最前的 %1 筆，請加上條件以縮小範圍。",
    "S More than %1 rows match: only the first %1 by number are listed. Add criteria to "
    "narrow the search."};
inline constexpr Message manyFoundCut{
    "S 符合的會員超過 %1 位，只列出最先建立的 %1 位，請多輸入幾個字以縮小範圍。",
    "S More than %1 members match: only the %1 entered first are listed. Type more to narrow "
    "the search."};

// The pictures of the member form.
inline constexpr Message openCard{"開卡", "Open card"};
inline constexpr Message issueCard{"發卡", "Issue card"};
inline constexpr Message camera{"拍照", "Photo"};
inline constexpr Message upload{"上傳", "Upload"};
inline constexpr Message copyMember{"拷貝", "Copy"};
inline constexpr Message barcodeLabel{"條碼", "Labels"};
inline constexpr Message barcodeExport{"匯出", "Export"};
inline constexpr Message pick{"選擇", "Pick"};
inline constexpr Message calendar{"日曆", "Date"};
inline constexpr Message address{"地址", "Addr."};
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

// The card opening form.
inline constexpr Message vipcnastCaption{"開卡作業管理系統", "Card opening"};
inline constexpr Message vipcnastTitle{"開卡作業管理", "Card opening"};
inline constexpr Message vipnoMissing{"S 卡號不可為空白", "S The card number cannot be blank"};
inline constexpr Message putCardOnReader{"Y 請確實將卡放至讀卡機(Y/N)?",
                                         "Y Put the card on the reader (Y/N)?"};
inline constexpr Message vipcnastUploadFailed{"S 上傳失敗，請重新上傳",
                                              "S The upload failed, please upload again"};
inline constexpr Message vipcnastUploadOk{"S 上傳成功!", "S Uploaded!"};
inline constexpr Message noData{"S 查無資料", "S No data found"};
// A card that must stay: the member holding it would point at nothing, and its points
// and notes would lose their card.
inline constexpr Message cardHeldByMember{"S 此卡已發給會員，無法刪除!",
                                          "S The card is issued to a member and cannot be "
                                          "deleted!"};
inline constexpr Message cardHoldsPoints{"S 此卡尚有點數，無法刪除!",
                                         "S The card still holds points and cannot be deleted!"};
inline constexpr Message cardHasNotes{"S 此卡已有點數異動資料，無法刪除!",
                                      "S The card has point-change notes and cannot be "
                                      "deleted!"};
inline constexpr Message readCard{"讀卡", "Read card"};
inline constexpr char vipcnastLogPrefix[] = "單筆開卡上傳";

// The card pickers and the card query.
inline constexpr Message seekvipcnastTitle{"開卡資料選擇視窗", "Choose a card"};
inline constexpr Message vipcnastsfmtTitle{"開卡資料查詢", "Card query"};
inline constexpr Message lookvipkindTitle{"開卡類別選擇視窗", "Choose a card kind"};

// Card issue and card loss (these messages show in Chinese in either language).
inline constexpr Message vipsetTitle{"發卡作業處理", "發卡作業處理"};
inline constexpr Message loseTitle{"掛失作業處理", "掛失作業處理"};
inline constexpr Message enterVipno{"S請輸入卡號。", "S請輸入卡號。"};
inline constexpr Message enterCtmno{"S請輸入會員代號。", "S請輸入會員代號。"};
inline constexpr Message cardNotOpenedYet{"S此卡號未開卡，請確認。", "S此卡號未開卡，請確認。"};
inline constexpr Message memberHasCard{"S此會員已有卡號，請確認。", "S此會員已有卡號，請確認。"};
// %1 the card number.
inline constexpr Message cardNotIssuable{"S 卡號%1已發卡或掛失故無法發卡,請檢查!",
                                         "S 卡號%1已發卡或掛失故無法發卡,請檢查!"};
inline constexpr Message issueDone{"S 發卡處理成功", "S 發卡處理成功"};
inline constexpr Message issueFailed{"S 發卡處理失敗，請重新動作", "S 發卡處理失敗，請重新動作"};
inline constexpr Message alreadyLost{"S此卡號已掛失，請確認。", "S此卡號已掛失，請確認。"};
inline constexpr Message loseDone{"S 掛失處理成功", "S 掛失處理成功"};
inline constexpr Message loseFailed{"S 掛失處理失敗，請重新動作", "S 掛失處理失敗，請重新動作"};
inline constexpr Message loseUploadFailed{"S 卡片掛失上傳失敗，請重新上傳",
                                          "S 卡片掛失上傳失敗，請重新上傳"};
inline constexpr Message loseUploadOk{"S 卡片掛失上傳成功!", "S 卡片掛失上傳成功!"};
inline constexpr char vipsetLogPrefix[] = "單筆發卡上傳";
inline constexpr Message help{"說明", "Help"};
inline constexpr Message close{"關閉", "Close"};

// The temporary cards, their query and pickers (the form's own messages show in Chinese in
// either language).
inline constexpr Message tcardTitle{"臨時卡建立", "臨時卡建立"};
inline constexpr Message tcardsfmtTitle{"臨時卡資料查詢", "Temporary card query"};
inline constexpr Message looktcardTitle{"臨時建立資料選擇", "Choose a temporary card"};
inline constexpr Message seektcardTitle{"臨時卡資料選擇視窗", "Choose a temporary card"};
inline constexpr Message tradenoBlank{"S臨時單號不可為空白", "S臨時單號不可為空白"};
inline constexpr Message tcardVipnoBlank{"S卡號不可為空白", "S卡號不可為空白"};
inline constexpr Message tvipnoBlank{"S臨時卡號不可為空白", "S臨時卡號不可為空白"};
inline constexpr Message batvdateBlank{"S有效起日不可為空白", "S有效起日不可為空白"};
inline constexpr Message eatvdateBlank{"S有效止日不可為空白", "S有效止日不可為空白"};
// A period that ends before it starts would be stored and never admit anyone.
inline constexpr Message eatvdateBeforeStart{"S有效止日不可小於有效起日",
                                             "S有效止日不可小於有效起日"};

// The member import.
inline constexpr Message importTitle{"會員資料匯入", "Member import"};
inline constexpr Message importPath{"匯入檔案路徑及名稱", "File to import"};
inline constexpr Message importBrowse{"瀏覽", "Browse"};
inline constexpr Message importExport{"匯出報告", "Export report"};
inline constexpr Message importReportTitle{"會員資料匯入報告", "Member import report"};
inline constexpr Message importMode{"資料匯入方式", "Existing members"};
inline constexpr Message importReplace{"取代", "Replace"};
inline constexpr Message importIgnore{"忽略", "Ignore"};
inline constexpr Message importRun{"匯入資料", "Import"};
inline constexpr Message importTemplate{"會員範例檔", "Template"};
inline constexpr Message importClose{"結束作業", "Close"};
inline constexpr Message importHint1{"匯入說明:", "How to import:"};
inline constexpr Message importHint2{"1.資料檔案採用CSV格式匯入", "1.The file is imported as CSV"};
inline constexpr Message importHint3{"2.日期格式請輸入例:2017/4/1", "2.Write dates as in 2017/4/1"};
inline constexpr Message importChooseLabel{"請選擇欲匯入之資料檔", "Choose the file to import"};
inline constexpr Message importChooseOpen{"開啟", "Open"};
inline constexpr Message importMissing{"S 會員匯入檔案不存在,請檢查",
                                       "S The member import file does not exist, please check"};
// %1 the file.
inline constexpr Message importUnreadable{"S 會員匯入檔案無法讀取,請檢查: %1",
                                          "S The member import file cannot be read: %1"};
// %1 the line.
inline constexpr Message importUndecodable{
    "S 會員匯入檔案第 %1 行含有無法辨識的文字,請以 CSV 格式重新存檔,未匯入任何資料",
    "S Line %1 of the member import file holds text that cannot be read; save it again as "
    "CSV. Nothing was imported"};
// %1 lines read, of them %2 added, %3 replaced, %4 not imported; %5 cards opened, %6
// values that did not convert.
inline constexpr Message importDone{
    "S 匯入完成\n讀入 %1 筆:新增 %2 筆,取代 %3 筆,未匯入 %4 筆\n開卡 %5 張,無法轉換的欄位 %6 個",
    "S 匯入完成\n%1 lines read: %2 added, %3 replaced, %4 not imported\n%5 cards opened, %6 "
    "values not converted"};
// %1 the column, %2 its title in the member file, %3 the title read.
inline constexpr Message importNotMemberFile{
    "S 會員匯入檔案的第一行不是會員資料的標題列:第 %1 欄應為「%2」,讀到「%3」,未匯入任何資料",
    "S The first line of the file is not the member file's title line: column %1 should be "
    "\"%2\", it reads \"%3\". Nothing was imported"};
// %1 the title line's columns, %2 the member file's.
inline constexpr Message importTitleColumns{
    "S 會員匯入檔案的標題列有 %1 欄,會員資料應為 %2 欄,未匯入任何資料",
    "S The title line of the file has %1 columns where the member file has %2. Nothing was "
    "imported"};
inline constexpr Message importSaveFailed{"S存檔不成功,請重存!", "S The save failed, save again!"};
// %1 the template's path.
inline constexpr Message templateSaved{"S 範例檔存放路徑%1", "S The template is at %1"};
inline constexpr Message templateFailed{"S 範例檔無法寫入: %1",
                                        "S The template cannot be written: %1"};
inline constexpr Message noteLine{"行號", "Line"};
inline constexpr Message noteCtmno{"會員代號", "Member"};
inline constexpr Message noteColumn{"欄位", "Column"};
inline constexpr Message noteWhat{"說明", "Note"};
inline constexpr Message noteText{"讀入內容", "Text read"};
inline constexpr Message noteDropped{"無會員代號,未匯入", "No member number: not imported"};
inline constexpr Message noteRepeated{"會員代號重複,略過", "Repeated member number: skipped"};
inline constexpr Message noteLeftAlone{"忽略", "Left alone"};
inline constexpr Message noteNotConverted{"無法轉換,存為空白或0",
                                          "Not converted: stored empty or 0"};
inline constexpr Message noteColumnCount{"欄位數不是28欄,本行未匯入",
                                         "Not 28 columns: not imported"};
// %1 the columns the line has.
inline constexpr Message noteColumnsRead{"%1 欄", "%1 columns"};
inline constexpr Message noteQuoteOpen{"引號未結束,本行未匯入",
                                       "A quote that does not close: not imported"};
inline constexpr Message noteCardHeld{"卡號已屬其他會員,會員卡號未變更",
                                      "The card belongs to another member: the member's card "
                                      "is unchanged"};

// The member barcode export.
inline constexpr Message excodeTitle{"會員條碼匯出", "Member barcode export"};
inline constexpr Message excodeRange{"會員代號 從", "Members from"};
inline constexpr Message excodeKeyboard{"鍵盤", "Keyboard"};
inline constexpr Message excodeDone{"S匯出完畢!", "S The export is done!"};
// %1 the codes left out.
inline constexpr Message excodeSkipped{"S匯出完畢!\n以下代號含有不能作為檔名的字元,未匯出: %1",
                                       "S The export is done!\nThese codes hold characters a "
                                       "file name cannot carry and were left out: %1"};
// %1 the folder as set.
inline constexpr Message excodeNoFolder{"S 條碼匯出目錄「%1」不存在,請先建立並於系統設定指定",
                                        "S The barcode folder \"%1\" does not exist; create it "
                                        "and set it first"};
// %1 the file.
inline constexpr Message excodeWriteFailed{"S 條碼圖檔「%1」無法寫入,匯出中止",
                                           "S The barcode picture \"%1\" cannot be written; "
                                           "the export stopped"};

// The member photo window.
inline constexpr Message getcamTitle{"會員照片拍攝視窗", "Member photo"};
inline constexpr Message camPreview{"預覽", "Preview"};
inline constexpr Message camFreeze{"停格", "Freeze"};
inline constexpr Message camSave{"存檔", "Save"};
// %1 the photo folder as set.
inline constexpr Message camNoFolder{"S 請先建立「%1」目錄", "S Create the folder \"%1\" first"};
// %1 the photo file.
inline constexpr Message camNoPicture{"S 相機沒有畫面,照片「%1」未存檔",
                                      "S The camera gave no picture; the photo \"%1\" was not "
                                      "saved"};

} // namespace memberpos::members::msg
