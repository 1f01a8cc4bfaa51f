#pragma once
// The users subsystem's own messages, Chinese and English side by side (core::text picks
// the language).
#include "core/messages.h"

namespace memberpos::users::msg {

using core::Message;

// The account form
inline constexpr Message usermarkCaption{"密碼資料建立系統", "Accounts and passwords"};
inline constexpr Message usermarkBarLabel{"密碼資料建立", "Accounts"};
inline constexpr Message usermarkNoStaff{"S 無建立任何員工資料故無法建立密碼",
                                         "S No staff are set up, so no account can be made"};
inline constexpr Message usermarkTaken{
    "S 此帳號已建立過,請選則其它員工編號,或採修改方式操作",
    "S This staff member has an account already; choose another staff number, or edit it"};
inline constexpr Message usermarkLognoMissing{"S 員工帳號無法為空白,故不可存檔",
                                              "S The staff account cannot be blank, so it "
                                              "cannot be saved"};
inline constexpr Message usermarkRightsGroup{"操作權限", "Rights"};
inline constexpr Message usermarkRightsList{"權限", "Rights"};
inline constexpr Message usermarkStaffSearch{"員工", "Staff"};
inline constexpr Message listPageUp{"上頁", "Page up"};
inline constexpr Message listPageDown{"下頁", "Page down"};
inline constexpr Message listFirst{"最前", "First"};
inline constexpr Message listLast{"最後", "Last"};
inline constexpr Message chgfunauthCaption{"功能權限調整視窗", "Function rights"};
inline constexpr Message seekusermarkCaption{"員工帳號選擇視窗", "Choose a staff account"};
inline constexpr Message usermarksfmtCaption{"員工帳號查詢視窗", "Find a staff account"};
inline constexpr Message scrUsermarkCaption{"密碼資料建立系統調整劃面",
                                            "Accounts and passwords adjustment"};
inline constexpr Message ok{"確定", "OK"};
inline constexpr Message cancel{"取消", "Cancel"};
inline constexpr Message search{"查詢", "Find"};

} // namespace memberpos::users::msg
