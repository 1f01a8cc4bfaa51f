#pragma once
// The framework's own messages, Chinese and English side by side (core::text picks one).
#include "core/messages.h"

namespace memberpos::framework::msg {

using core::Message;

// An error that broke off what the user asked for. The detail goes to the operation log.
inline constexpr Message storeUnreachable{
    "W無法連上資料庫,請確認網路及資料庫主機後再試一次",
    "WThe store cannot be reached; check the network and the database server, then try again"};
inline constexpr Message storeBusy{"W資料正由其他工作站使用中,請稍後再試一次",
                                   "WThe data is in use at another workstation; try again later"};
inline constexpr Message storeFailed{
    "W資料存取失敗,此項作業未完成,請再試一次(詳細原因已記入作業記錄)",
    "WThe data could not be read or written and the action was not finished; try again (the "
    "detail is in the operation log)"};
inline constexpr Message actionFailed{
    "W此項作業發生錯誤而未完成,請再試一次(詳細原因已記入作業記錄)",
    "WThe action failed and was not finished; try again (the detail is in the operation log)"};

} // namespace memberpos::framework::msg
