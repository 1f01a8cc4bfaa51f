#pragma once
// The points subsystem's own messages, Chinese and English side by side (core::text picks
// the language).
#include "core/messages.h"

namespace memberpos::points::msg {

using core::Message;

// The point-change note form.
inline constexpr Message chgpointCaption{"點數異動處理系統", "Point changes"};
inline constexpr Message chgpointTitle{"點數異動處理", "Point-change notes"};
inline constexpr Message cardNotOpened{"S此卡號未開卡，請確認。",
                                       "SThis card number is not opened, please check."};
inline constexpr Message cardLost{"S此卡號已掛失，請確認。",
                                  "SThis card number is reported lost, please check."};
inline constexpr Message cardExpired{"S此卡號已過期，請確認。",
                                     "SThis card number has expired, please check."};
inline constexpr Message tradenoBlank{"S異動單號不可為空白", "SThe note number cannot be blank"};
inline constexpr Message saveFailed{"S存檔不成功，請重存", "SThe save failed, please save again"};
inline constexpr Message deleteFailed{"S刪除不成功，請重存",
                                      "SThe deletion failed, please try again"};
inline constexpr Message putCard{"Y 請確實將卡放至讀卡機(Y/N)?",
                                 "Y Please put the card on the reader (Y/N)?"};
inline constexpr Message savedContinue{"Y存檔完成,是否繼續", "YSaved. Continue?"};
inline constexpr Message noNoteLeft{"S檔內已無資料", "SThere is no data in the file"};
inline constexpr Message deleteAsk{"Y確定刪除本筆資料", "YDelete this record?"};
inline constexpr Message chipNoEdit{"S 啟動晶片儲值精靈,請改用新增異動單的方式調整點數",
                                    "S Chip cards are on: adjust points with a new note"};
inline constexpr Message nothingToEdit{"S 無資料可修改，請點選新增功能",
                                       "S No data to edit, please choose New"};
// %1 the card number, %2 its points.
inline constexpr Message cardPoints{"S 卡片%1目前點數:%2", "S Card %1 points now:%2"};
inline constexpr Message cardUnreadable{"S 無法讀取卡片資料!", "S The card cannot be read!"};
inline constexpr Message chipRead{"讀卡", "Read card"};
inline constexpr Message scrTitle{"調整處理視窗", "Adjust window"};
inline constexpr Message manualCaption{"點數異動處理系統", "點數異動處理系統"};
inline constexpr Message pick{"選擇", "Pick"};
inline constexpr Message calendar{"日曆", "Date"};
inline constexpr Message search{"查詢", "Find"};
inline constexpr Message ok{"確定", "OK"};
inline constexpr Message cancel{"取消", "Cancel"};
inline constexpr Message close{"離開", "Close"};
inline constexpr Message help{"說明", "Help"};
inline constexpr Message sourceManual{"異動", "異動"};
inline constexpr Message sourceTransfer{"移轉", "移轉"};

// The note query and pickers.
inline constexpr Message seekchgpointTitle{"點數異動資料選擇", "Choose a point-change note"};
inline constexpr Message chgpointsfmtTitle{"點數異動查詢", "Point-change query"};
inline constexpr Message noData{"S 查無資料", "S No data found"};

// The balance recomputation.
inline constexpr Message chkctmpointCaption{"客戶點數檢核計算", "Point balance check"};
inline constexpr Message chkctmpointTitle{"會員點數檢核計算", "Member point balance check"};
// %1 '0' when the card balances failed, '1' when only the per-item balances did.
inline constexpr Message recomputeFailed{"S存檔不成功!請重存!(%1)",
                                         "SThe save failed! Please save again!(%1)"};
inline constexpr Message recomputeDone{"S檢核完畢!", "SCheck finished!"};

// The transfer between cards: the same text in either language.
inline constexpr Message tranpointTitle{"點數移轉處理", "點數移轉處理"};
inline constexpr Message oldCardBlank{"S請輸入原卡號。", "S請輸入原卡號。"};
inline constexpr Message newCardBlank{"S請輸入新卡號。", "S請輸入新卡號。"};
inline constexpr Message sameCard{"S新卡號不可為原卡號!", "S新卡號不可為原卡號!"};
// %1 the card number.
inline constexpr Message transferCardLost{"S%1此卡號已掛失，請確認。", "S%1此卡號已掛失，請確認。"};
inline constexpr Message transferShort{"S%1此卡號點數不足無法移轉，請確認。",
                                       "S%1此卡號點數不足無法移轉，請確認。"};
inline constexpr Message transferNegative{"S移轉點數不可小於0!", "S移轉點數不可小於0!"};
inline constexpr Message serialOnly{"S異動單號須為流水號!", "S異動單號須為流水號!"};
inline constexpr Message transferDone{"S 移轉處理成功", "S 移轉處理成功"};
inline constexpr Message transferFailed{"S 移轉處理失敗，請重新動作", "S 移轉處理失敗，請重新動作"};
inline constexpr Message transferHint{"(不可超過原卡號剩餘點數)", "(不可超過原卡號剩餘點數)"};

// The batch point processing and its dialog.
inline constexpr Message retpointTitle{"會員點數整批處理", "Batch point processing"};
inline constexpr Message retpoint2Title{"會員點數調整", "Point adjustment"};
inline constexpr Message reloadAsk{"Y 明細已有資料,是否重新帶入?",
                                   "Y The grid holds rows already. Fill it again?"};
inline constexpr Message noDataBare{"S查無資料", "SNo data found"};
inline constexpr Message batchSerialOnly{"S 異動單號需為流水號，方可存檔。",
                                         "S Note numbers must be serial to save."};
inline constexpr Message batchSaveFailed{"S存檔不成功,請重試!", "SThe save failed, please retry!"};
inline constexpr Message batchSaved{"S存檔成功!", "SSaved!"};
inline constexpr Message load{"資料代入", "Fill"};
inline constexpr Message clear{"清除", "Clear"};
inline constexpr Message save{"存檔", "Save"};
inline constexpr Message selectAll{"全選", "Tick all"};
inline constexpr Message deductAll{"全部扣點", "Deduct all"};
inline constexpr Message first{"最前", "First"};
inline constexpr Message pageUp{"上頁", "Page up"};
inline constexpr Message pageDown{"下頁", "Page down"};
inline constexpr Message last{"最後", "Last"};
inline constexpr Message keyboard{"鍵盤", "Keyboard"};
inline constexpr Message keypad{"數字鍵", "Keypad"};

// The goods multi-select.
inline constexpr Message choogoodTitle{"貨品資料選擇視窗", "Choose goods"};
inline constexpr Message choogoodCaption{"客戶資料瀏覽視窗", "Browse data"};
inline constexpr Message untickAll{"全不選", "Untick all"};

// The card-machine top-up import and its program.
inline constexpr Message cardimportTitle{"整批匯入作業", "Top-up import"};
inline constexpr Message importPathWrong{"S匯入路徑錯誤!!!請確認!!",
                                         "SThe import path is wrong!!! Please check!!"};
inline constexpr Message importSerialNeeded{"S 異動單號需選擇流水號",
                                            "S Note numbers must be serial"};
inline constexpr Message importFailed{"S匯入失敗,請重新執行!",
                                      "SThe import failed, please run it again!"};
inline constexpr Message importDone{"S匯入成功", "SImported"};
inline constexpr Message importChooseFile{"請選擇欲匯入之資料檔", "Choose the data file to import"};
inline constexpr Message importOpen{"開啟", "Open"};
inline constexpr Message read{"讀入", "Read"};
inline constexpr Message closeSpaced{"離　開", "Close"};
inline constexpr Message teach{"教學", "Tutorial"};
// %1 the program's path.
inline constexpr Message importProgramMissing{"S匯入程式(%1)不存在",
                                              "SThe import program (%1) does not exist"};
// %1 the program's path, %2 what went wrong.
inline constexpr Message importProgramFailed{
    "S匯入程式(%1)有誤,未匯入任何資料:%2", "SThe import program (%1) failed, nothing was read: %2"};
inline constexpr Message importProgramTooLong{"S匯入程式(%1)執行過久已停止,未匯入任何資料",
                                              "SThe import program (%1) ran too long and was "
                                              "stopped; nothing was read"};
// %1 the row's number, %2 the field, %3 what is wrong.
inline constexpr Message importBadRow{"第%1筆資料有誤(%2):%3", "Row %1 is wrong (%2): %3"};
inline constexpr Message importNotARow{"不是資料列", "not a row"};
inline constexpr Message importNoSuchField{"無此欄位", "no such field"};
inline constexpr Message importBadDate{"日期不正確", "not a date"};
inline constexpr Message importBadNumber{"不是正確的數字", "not a number that fits"};
inline constexpr Message importTooWide{"超過欄位長度", "longer than the field"};
// %1 the decimals the quantity picture allows.
inline constexpr Message importTooManyDecimals{"小數位數超過%1位", "more than %1 decimals"};
inline constexpr Message importMissingField{"未填入", "missing"};
// %1 the code page asked for.
inline constexpr Message importCodepage{"不支援的字碼頁 %1", "code page %1 is not supported"};
// %1 the file.
inline constexpr Message importUnreadable{"無法讀取檔案 %1", "the file %1 cannot be read"};
// %1 table, %2 key field, %3 field.
inline constexpr Message importNoLookup{"不可查詢 %1.%2 的 %3", "%3 of %1 by %2 cannot be read"};

// The points statistics by member and goods.
inline constexpr Message pctmptotTitle{"客戶貨品點數統計", "Points by member and goods"};
inline constexpr Message addGoods{"加入品項", "Add goods"};

} // namespace memberpos::points::msg
