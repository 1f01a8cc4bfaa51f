#pragma once
// The messages of the picture tiles and their forms.
#include "core/messages.h"

namespace memberpos::tiles::msg::pics {

using core::Message;

inline constexpr Message zeroWeight{"S 讀取重量為0,請重試!",
                                    "S The weight read is 0, please retry!"};
inline constexpr Message belowTare{"S 重量低於載具重,請重試!",
                                   "S The weight is below the tare, please retry!"};
inline constexpr Message noChannel002{"S 無法建立通道,請重新進入系統002",
                                      "S 無法建立通道,請重新進入系統002"};
inline constexpr Message stockAfter{"S注意!銷售後庫存量:", "SNote! Stock after the sale:"};
inline constexpr Message belowSafety{"將小於安全庫存", "will be below the safety stock"};
inline constexpr Message comboDiscount{"搭配促銷單品折讓(", "Combination discount ("};
inline constexpr Message comboDollar{"元)", ")"};
inline constexpr Message tareRemark{"載具重:", "Tare:"};

// The test counter.
inline constexpr Message classScale{"秤重組合商品", "Scale and set goods"};
inline constexpr Message classPack{"包裝單位商品", "Pack goods"};
inline constexpr Message classStyled{"色塊商品", "Styled goods"};
inline constexpr Message classTare{"扣皮重商品", "Tare goods"};
inline constexpr Message hostNoWeight{"不秤重", "No weighing"};
inline constexpr Message hostKeypad64{"改數量/單價", "Qty/price"};
inline constexpr Message hostRecount{"重新計算", "Recount"};

// The forms.
inline constexpr Message bomaddTitle{"組合商品", "Set goods"};
inline constexpr Message bomaddSet{"組合", "Set"};
inline constexpr Message bomaddQty{"數量", "Quantity"};
inline constexpr Message bomaddNone{"此組合商品沒有設定組成品項", "This set has no components"};
inline constexpr Message colGoodno{"品號", "Code"};
inline constexpr Message colGoodname{"品名", "Name"};
inline constexpr Message colPerSet{"每組數量", "Per set"};
inline constexpr Message colQty{"數量", "Quantity"};
inline constexpr Message colUnit{"單位", "Unit"};
inline constexpr Message colRem{"備註", "Remark"};
inline constexpr Message colPack{"所屬商品", "Pack of"};
inline constexpr Message colPqty{"入數", "Units"};
inline constexpr Message colOunit{"基本單位", "Base unit"};
inline constexpr Message colPromono{"促銷編號", "Promotion"};
inline constexpr Message colMatch{"搭配商品", "Matching goods"};
inline constexpr Message colKind{"方式", "Kind"};
inline constexpr Message colPrice{"特價/折讓", "Price / off"};
inline constexpr Message colUntil{"截止日", "Until"};
inline constexpr Message kindSpecial{"特價", "Special price"};
inline constexpr Message kindDiscount{"單品折讓", "Discount"};
inline constexpr Message lookpgoodCaption{"包裝單位選擇", "Pack choice"};
inline constexpr Message lookpgoodTitle{"請選擇包裝單位", "Choose the pack"};
inline constexpr Message getpromoCaption{"搭配促銷選擇", "Combination promotion"};
inline constexpr Message getpromoTitle{"請選擇搭配促銷", "Choose a combination promotion"};
inline constexpr Message peopleTitle{"請輸入人數", "Number of people"};
inline constexpr Message tareTitle{"請輸入載具重", "Tare"};
inline constexpr Message ok{"確定", "OK"};
inline constexpr Message cancel{"取消", "Cancel"};
inline constexpr Message point{".", "."};
inline constexpr Message back{"←", "←"};

} // namespace memberpos::tiles::msg::pics
