#pragma once
// The table map's messages, Chinese and English side by side (core::text picks the
// language). Texts with %1 take the table number, a state or a holder.
#include "core/messages.h"

namespace memberpos::ordering::msg {

using core::Message;

inline constexpr Message paidFirst{"S  請先清桌後,再行點餐!", "S  Please clear the table first!"};
inline constexpr Message reservedNoOrder{"W本桌保留中,無法執行點餐作業!",
                                         "WThe table is reserved; no order can be taken!"};
inline constexpr Message wrongOperator{"S 請輸入正確的資訊", "S Please enter the right details"};
// %1 the holder.
inline constexpr Message heldBy{"S 目前此桌%1已在點餐中", "S The table is being ordered at %1"};
// %1 the table number.
inline constexpr Message unlocked{"S %1用餐結帳鎖定已解鎖,目前可再加點餐!",
                                  "S %1 checkout lock released; orders may be added again!"};
inline constexpr Message locked{"S %1用餐結帳鎖定,目前無法再加點餐!",
                                "S %1 locked for checkout; no more orders may be added!"};
inline constexpr Message lockedNoOrder{"S %1目前此桌用餐結帳鎖定,無法加點餐!",
                                       "S %1 is locked for checkout; no order may be added!"};
inline constexpr Message lockCommand{"鎖定處理", "鎖定處理"};
inline constexpr Message writeFailed{"W通道無法建立,請重新進入",
                                     "WThe link cannot be made; please enter again"};
inline constexpr Message saveFailed{"W桌位資料無法寫入(%1),桌況未變更",
                                    "WThe table rows cannot be written (%1); nothing was changed"};

// Choosing tables.
inline constexpr Message dineIn{"用餐中", "Dine In"};
inline constexpr Message alreadyChosen{
    "W本桌已選入,不必重覆選取", "WThis table has been selected,do not have to repeat the selected"};
// %1 the state.
inline constexpr Message cannotChange{"W本桌%1,無法執行換桌作業!",
                                      "WThe table%1,can not change table!"};
inline constexpr Message mergedNoChange{"W本桌已併桌,無法執行換桌作業!",
                                        "WThe table is merged; it cannot change table!"};
inline constexpr Message noOrderToChange{
    "W本桌無點餐資料,不須執行換桌作業!",
    "WThis table without order item,not required to perform change table!"};
inline constexpr Message targetNotEmpty{
    "W本桌不是空桌,無法執行換桌作業,請重新點選",
    "WThis table not empty table,can not perform,please choice another"};
inline constexpr Message targetMerged{"W本桌已併桌,無法執行換桌作業,請重新點選",
                                      "WThe table is merged; please choose another"};
// %1 the target table.
inline constexpr Message changeTo{"Y確定換桌至%1?", "YChange table to %1?"};
inline constexpr Message changed{"S換桌完成!", "SIn other tables to complete!"};
// %1 the state.
inline constexpr Message cannotMerge{"W本桌%1無法執行併桌作業,請重新選擇",
                                     "WThe table %1 cannot be merged; please choose again"};
inline constexpr Message goneNoMerge{"W本桌已撤桌無法執行併桌作業,請重新選擇",
                                     "WThe table is gone; it cannot be merged"};
inline constexpr Message mergedNoMerge{"W本桌已併桌,無法再執行併桌作業,請重新選擇",
                                       "WThe table is merged already; please choose again"};

// Splitting and restoring.
inline constexpr Message goneNoSplit{"W本桌已撤桌無法執行拆桌作業,請重新選擇",
                                     "WThe table is gone; it cannot be split"};
inline constexpr Message mergedNoSplit{"W本桌已併桌,無法再執行拆桌作業,請重新選擇",
                                       "WThe table is merged; it cannot be split"};
inline constexpr Message reservedNoSplit{"W本桌保留中,無法執行拆桌作業,請重新選擇",
                                         "WThe table is reserved; it cannot be split"};
inline constexpr Message diningNoRestore{"W本桌用餐中,無法取消拆桌作業,請重新選擇",
                                         "WThe table is dining; the split cannot be undone"};
inline constexpr Message touchMainTable{"W還原拆桌請點選主桌,請重新選擇",
                                        "WTo restore a split, touch its main table"};
inline constexpr Message restoreQuestion{"Y確定執行還原拆桌處理?", "YRestore the split table?"};
// %1 the dining table.
inline constexpr Message childDining{"W桌位%1用餐中無法取消拆桌!",
                                     "WTable %1 is dining; the split cannot be undone!"};
inline constexpr Message restored{"S桌位併桌已取消完成!", "SThe split table is restored!"};
inline constexpr Message splitGivenUp{"W放棄拆桌作業", "WThe split was given up"};
// %1 the main table.
inline constexpr Message splitDone{"W%1拆桌作業完成!", "W%1 is split!"};

// The map's own keys and the lists it carries out.
inline constexpr Message tsmapTitle{"桌況作業", "Table map"};
inline constexpr Message cmdOrder{"點餐", "Order"};
inline constexpr Message cmdClear{"清桌", "Clear"};
inline constexpr Message cmdReserve{"保留", "Reserve"};
inline constexpr Message cmdChange{"換桌", "Change"};
inline constexpr Message cmdSplit{"拆桌", "Split"};
inline constexpr Message cmdMerge{"併桌", "Merge"};
inline constexpr Message cmdMergePay{"併桌結帳", "Merge to pay"};
inline constexpr Message cmdLock{"鎖定", "Lock"};
inline constexpr Message cmdDone{"完成", "Done"};
inline constexpr Message cmdCancel{"取消", "Cancel"};
inline constexpr Message cmdSetup{"桌位設定", "Layout"};
inline constexpr Message cmdClose{"結束", "Close"};
inline constexpr Message labelArea{"區域", "Area"};
inline constexpr Message labelCommand{"作業", "Command"};
inline constexpr Message setupCaptions[10] = {
    {"桌形", "Shape"}, {"寬度", "Width"}, {"高度", "Height"}, {"顏色", "Colour"}, {"字型", "Font"},
    {"桌號", "Table"}, {"桌名", "Name"},  {"序號", "Key"},    {"左邊", "Left"},   {"上邊", "Top"}};
inline constexpr Message nothingChosen{"S請先點選桌位", "SPlease choose tables first"};
// %1 the tables cleared, %2 the tables refused.
inline constexpr Message clearedTables{"S已清桌:%1", "STables cleared: %1"};
inline constexpr Message clearRefused{"W下列桌位用餐中或待結帳,未清桌:%1",
                                      "WThese tables are dining or awaiting checkout and were "
                                      "not cleared: %1"};
inline constexpr Message reservedTables{"S已保留:%1", "STables reserved: %1"};
inline constexpr Message reserveRefused{"W下列桌位不是空桌,未保留:%1",
                                        "WThese tables are not empty and were not reserved: %1"};
// %1 the main table.
inline constexpr Message mergedTables{"S併桌完成,主桌%1", "STables merged to %1"};
inline constexpr Message chooseMainFirst{"S請先點選主桌", "SPlease choose the main table first"};
inline constexpr Message noTables{"S本區域沒有桌位資料", "SThis area has no tables"};

// The split form.
inline constexpr Message sptableTitle{"拆桌設定", "Split a table"};
inline constexpr Message labelParts{"拆成", "Parts"};
inline constexpr Message columnTable{"桌號", "Table"};
inline constexpr Message columnTop{"上", "Top"};
inline constexpr Message columnLeft{"左", "Left"};
inline constexpr Message columnWidth{"寬", "Width"};
inline constexpr Message columnHeight{"高", "Height"};
inline constexpr Message buttonOk{"確定", "OK"};
inline constexpr Message buttonCancel{"取消", "Cancel"};
inline constexpr Message buttonMore{"+1", "+1"};
inline constexpr Message buttonLess{"-1", "-1"};
// %1 the row.
inline constexpr Message partWithoutNumber{"W第%1列沒有桌號", "WRow %1 has no table number"};
inline constexpr Message partNumberTwice{"W桌號%1重複", "WTable %1 is listed twice"};
inline constexpr Message partTooSmall{"W第%1列的寬高必須大於0",
                                      "WRow %1 needs a width and height above 0"};

// The guests asked when a table is seated.
inline constexpr Message guestsTitle{"用餐人數", "Guests"};

} // namespace memberpos::ordering::msg
