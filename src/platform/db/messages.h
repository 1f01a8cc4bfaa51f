#pragma once
// The storage layer's messages for the user, Chinese and English side by side; the layers
// that show them pick the language with core::text().
#include "core/messages.h"

namespace memberpos::db::msg {

using core::Message;

// A request failed with DbError::Kind::Connection: the shared store's server is down or
// cut off (the next request tries again), or a lock was lost with it.
inline constexpr Message storeUnreachable{
    "無法連線到共用資料庫,請確認伺服器與網路後再試",
    "The shared store cannot be reached; check the server and the network, then try again"};

} // namespace memberpos::db::msg
