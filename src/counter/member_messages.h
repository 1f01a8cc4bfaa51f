#pragma once
// The counter's messages of member identification, the card actions and the side
// buttons, Chinese and English side by side (core::text picks the language).
#include "core/messages.h"

namespace memberpos::counter::msg {

using core::Message;

// Nothing found locally and the central server not offered.
inline constexpr Message noSuchCard{"S 無止卡號,請重新輸入", "S No such card, please re-enter"};
inline constexpr Message noSuchMemberCard{"S 無止會員卡號,請重新輸入",
                                          "S No card of that member, please re-enter"};
inline constexpr Message nothingFound{"S 查無資料,請重新輸入", "S Nothing found, please re-enter"};
// An expired card.
inline constexpr Message cardExpired{"W此卡號已過期，請確認!",
                                     "WThis card has expired, please check!"};
inline constexpr Message memberExpired{"W此會員已過期，請確認!",
                                       "WThis member has expired, please check!"};
// The questions that offer the central server.
inline constexpr Message askCloudCard{"Y 本地無此卡號資料,是否找雲端資料庫(將採完整比對)？",
                                      "Y No such card here; search the central server (whole "
                                      "values only)?"};
inline constexpr Message askCloudMember{"Y 本地無此會員資料,是否找雲端資料庫(將採完整比對)？",
                                        "Y No such member here; search the central server "
                                        "(whole values only)?"};
inline constexpr Message askCloudOther{"Y 本地無此資料,是否找雲端資料庫(將採完整比對)？",
                                       "Y Nothing found here; search the central server (whole "
                                       "values only)?"};
inline constexpr Message askCloudExpired{"Y 本地卡號資料已失效,是否找雲端資料庫(將採完整比對)？",
                                         "Y The card here has expired; search the central "
                                         "server (whole values only)?"};
inline constexpr Message noCloudData{"S 查無雲端資料", "S Nothing found on the central server"};

// The card actions.
inline constexpr Message notManager{"S 非管理者權限,無法進入後檯",
                                    "S Not a manager account: access refused"};
inline constexpr Message chipCardsOn{"S 因啟動晶片精靈,故此功能不適用",
                                     "S Not available while the chip-card wizard is on"};
inline constexpr Message cloudPointsOn{"S 已啟動雲端點數,故無法使用此功能",
                                       "S Not available while points are kept on the central "
                                       "server"};
inline constexpr Message badBuyerNumber{"S 統一編號有誤,請重新輸入",
                                        "S The unified business number is not valid, please "
                                        "re-enter"};

// The goods-point balances.
inline constexpr Message cloudDown{"S 雲端主機連線失敗!", "S The central server is not connected!"};
inline constexpr Message ledgerFailed{"S 無法建立通道,請重新進入系統mindata",
                                      "S The connection cannot be established, please log in "
                                      "again (mindata)"};
inline constexpr Message noCloudPoints{"S 查無雲端點數!", "S No points on the central server!"};
inline constexpr Message cardQueryFailed{"S 無法建立通道,請重新進入系統vipcnast",
                                         "S The connection cannot be established, please log "
                                         "in again (vipcnast)"};

// The card pickers.
inline constexpr Message lookcardsr2Title{"會員卡號選擇視窗", "Member card choice"};
inline constexpr Message lookgoodpointTitle{"品項點數餘額查詢視窗", "Goods point balances"};
inline constexpr Message delivery2Title{"會員課程處理視窗", "Course members"};
inline constexpr Message lblKind{"會員類別", "Member kind"};
inline constexpr Message lblPhone{"電話", "Phone"};
inline constexpr Message search{"查詢", "Search"};
inline constexpr Message pickKind{"選類別", "Kinds"};
inline constexpr Message noData{"S 查無資料", "S No data found"};
// %1 how many cards the list shows.
inline constexpr Message shortSearchCut{
    "S 少於三個字的電話搜尋只列出前 %1 張卡，請多輸入幾個字以找出全部。",
    "S A phone search of fewer than three characters lists only the first %1 cards: type more "
    "to find them all."};
inline constexpr Message keyKeyboardTouch{"鍵盤", "Keyboard"};
inline constexpr Message moveFirst{"最前", "First"};
inline constexpr Message movePageUp{"上頁", "Page up"};
inline constexpr Message movePageDown{"下頁", "Page down"};
inline constexpr Message moveLast{"最後", "Last"};
inline constexpr Message okKey{"確定", "OK"};
inline constexpr Message cancelKey{"取消", "Cancel"};

} // namespace memberpos::counter::msg
