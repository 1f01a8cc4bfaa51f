#pragma once
// The back-office menu's own captions and messages, Chinese and English side by side
// (core::text picks the language).
#include "core/messages.h"

namespace memberpos::menu::msg {

using core::Message;

inline constexpr Message menuCaption{"客戶關係管理", "客戶關係管理"};
inline constexpr Message systemLabel{"系統:", "System:"};
inline constexpr Message systemName{"岱禾會員點數儲值系統", "Member points and stored value"};
inline constexpr Message versionLabel{"版本:", "Version:"};
inline constexpr Message designLabel{"設計:", "Design:"};
inline constexpr Message phoneLabel{"電話:", "Phone:"};

// Refusals of tiles.
inline constexpr Message noRight{"S 使用權限不足,不可使用此功能",
                                 "S You have no right to use this function"};
inline constexpr Message cloudPoints{"S 已啟動雲端點數,故無法使用此功能",
                                     "S Cloud points are on, so this function is not available"};
inline constexpr Message noCourseClass{"S 前台沒有處理課程類別，不可使用此功能",
                                       "S The counter keeps no course classes; this function is "
                                       "not available"};
// %1 is the module's name.
inline constexpr Message switchModuleOn{"S 尚未啟動「%1」,請先至參數設定啟動此模組",
                                        "S %1 is not switched on; switch the module on in the "
                                        "settings first"};

// Staff and member panels.
inline constexpr Message staffNumber{"員工編號", "Staff no."};
inline constexpr Message staffName{"員工姓名", "Name"};
inline constexpr Message shift{"班　　別", "Shift"};
inline constexpr Message loginTime{"登入時間", "Logged in"};
inline constexpr Message logout{"登出", "Log out"};
inline constexpr Message changeShift{"換班", "Shift"};
inline constexpr Message memberNumber{"會員編號", "Member no."};
inline constexpr Message memberName{"會員姓名", "Name"};
inline constexpr Message sex{"性　　別", "Sex"};
inline constexpr Message male{"男", "Male"};
inline constexpr Message female{"女", "Female"};
inline constexpr Message company{"公司", "Company"};
inline constexpr Message birthday{"生　　日", "Birthday"};
inline constexpr Message mobile{"手　　機", "Mobile"};
inline constexpr Message phone{"電　　話", "Phone"};
inline constexpr Message address{"地　　址", "Address"};
inline constexpr Message history{"消費記錄", "Purchases"};

// Buttons of the search bar and the images beside it (captions when no picture is there).
inline constexpr Message search{"搜尋", "Find"};
inline constexpr Message help{"說明", "Help"};
inline constexpr Message reindex{"索引", "Index"};
inline constexpr Message keyboard{"鍵盤", "Keys"};
inline constexpr Message clearMember{"清除", "Clear"};
inline constexpr Message mainPage{"主頁", "Main"};
inline constexpr Message functionPage{"功能", "Func"};
inline constexpr Message modulePage{"模組", "Mods"};
inline constexpr Message userPage{"自訂", "User"};
inline constexpr Message companyHeader{"抬頭", "Title"};
inline constexpr Message adjust{"調整", "Adjust"};

// The adjust button.
inline constexpr Message compileNow{"S請按確定鈕開始編譯程式!",
                                    "SPress OK to compile the program!"};
// %1 is the program's path.
inline constexpr Message programMissing{"S欄位名稱調整檔(%1),不存在",
                                        "SThe adjust program (%1) does not exist"};

// The about box.
inline constexpr Message aboutCaption{"關於岱禾ERP管理系統", "關於岱禾ERP管理系統"};
inline constexpr Message softwareLabel{"軟體名稱", "Software"};
inline constexpr Message softwareName{"岱禾會員點數儲值系統", "岱禾會員點數儲值系統"};
inline constexpr Message versionRow{"版        序", "Version"};
inline constexpr Message licensedTo{"授權公司", "Licensed to"};
inline constexpr Message webLabel{"岱禾網站", "Web site"};
inline constexpr Message webTip{"點此可連結岱禾ERP全球資訊網", "點此可連結岱禾ERP全球資訊網"};
inline constexpr Message mailLabel{"與我們聯絡", "Contact us"};
inline constexpr Message mailTip{"點此可以email連絡岱禾", "點此可以email連絡岱禾"};
inline constexpr Message webFailed{"W網路無法連接或網路未設定完成,請洽硬體管理人員",
                                   "WThe network cannot be reached or is not set up; ask your "
                                   "hardware administrator"};
inline constexpr Message mailFailed{"W電子郵件服務程式未安裝完整,請洽硬體資訊人員",
                                    "WThe mail program is not fully installed; ask your "
                                    "hardware administrator"};
inline constexpr Message exit{"離開", "Exit"};

} // namespace memberpos::menu::msg
