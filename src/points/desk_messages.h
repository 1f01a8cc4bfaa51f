#pragma once
// The texts of the points desk and its service bill.
#include "core/messages.h"

namespace memberpos::points::msg {

using core::Message;

inline constexpr Message deskCaption{"點數前檯管理系統", "Points desk"};
inline constexpr Message deskEntry{"輸入卡號", "Card number"};
inline constexpr Message deskCard{"會員卡號:", "Card:"};
inline constexpr Message deskName{"會員姓名:", "Name:"};
inline constexpr Message deskMobile{"會員行動:", "Mobile:"};
inline constexpr Message deskContact{"聯 絡 人:", "Contact:"};
inline constexpr Message deskEnd{"有效日期:", "Valid to:"};
inline constexpr Message deskPoints{"剩餘點數:", "Points left:"};
inline constexpr Message deskChoose{"請選擇服務項目", "Choose a service"};
inline constexpr Message deskUsed{"已使用點數：", "Points used: "};
inline constexpr Message deskClear{"取消畫面", "Clear"};
inline constexpr Message deskBack{"回 前 檯", "Counter"};
inline constexpr Message deskQuit{"結 束", "Quit"};
inline constexpr Message deskNotFoundByMember{"S 查無資料,請重新輸入",
                                              "S No such card, please type it again"};
inline constexpr Message deskNotFound{"S 無止卡號,請重新輸入",
                                      "S No such card number, please type it again"};
inline constexpr Message deskExpired{"W此會員已過期，請確認!",
                                     "W This member has expired, please check!"};
inline constexpr Message deskNoPoints{"S 此卡號已無點數可金額折抵!",
                                      "S This card has no points left!"};
inline constexpr Message deskNoCard{"W未輸入會員卡號，請確認!",
                                    "W No card number was entered, please check!"};
inline constexpr Message deskNoItemRow{"W卡號未購買此品項點數，請確認!",
                                       "W This card has no points of this item, please check!"};
inline constexpr Message courseMissingGoOn{
    "S 找不到課程類別，請到後台查詢此筆銷貨單號，自行銷貨調整補上課程類別",
    "S No course category found: look up this bill in the back office and add it by a sales "
    "adjustment"};
inline constexpr Message courseMissingRefuse{
    "S 找不到課程類別，請將品項檔課程類別資料補齊，再進行扣點消費",
    "S No course category found: complete the goods' course categories before deducting "
    "points"};
// %1: the cause the store gave.
inline constexpr Message serviceFailed{"W點數服務存檔不成功，卡號保留，請重試!(%1)",
                                       "W The service bill was not saved; the card stays, please "
                                       "try again! (%1)"};
inline constexpr Message deskCompile{"S按確定編譯程式%1", "S Press OK to compile %1"};
inline constexpr Message deskCompileError{"W程式%1編寫錯誤,請修正",
                                          "W The program %1 has errors, please correct it"};
inline constexpr Message deskNoProgram{"S欄位名稱及程式調整檔(%1),不存在",
                                       "S The adjust program (%1) does not exist"};

} // namespace memberpos::points::msg
