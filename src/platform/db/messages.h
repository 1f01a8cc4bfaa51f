#pragma once
// The storage layer's messages for the user, Chinese and English side by side; the layers
// that show them pick the language with core::text().
#include "platform/text/message.h"

namespace memberpos::db::msg {

using text::Message;

// A request failed with DbError::Kind::Connection: the shared store's server is down or
// cut off (the next request tries again), or a lock was lost with it.
inline constexpr Message storeUnreachable{
    "無法連線到共用資料庫,請確認伺服器與網路後再試",
    "The shared store cannot be reached; check the server and the network, then try again"};

// The table and lock helpers' messages, in the language of their options. A lock or busy
// message is led by the Retry/Cancel kind code, so the message box offers a way out of the
// wait.
inline constexpr Message fileLocked{"R目前檔案被鎖定,請重試",
                                    "RThe current file is locked, please try again"};
inline constexpr Message recordLocked{"R目前記錄被鎖定,請重試",
                                      "RThe current record is locked, please try again"};
inline constexpr Message fileInUse{"R檔案使用中", "RFile in use"};
inline constexpr Message noTable{"無此資料檔:", "No such table: "};
inline constexpr Message usedElsewhere{"檔案使用中,無法獨占開啟(其他工作站正在使用資料庫 ",
                                       "File in use, cannot be opened exclusively (another "
                                       "workstation is using database "};
inline constexpr Message heldExclusive{"資料庫由其他工作站獨占使用中,請稍後再試:",
                                       "The database is in exclusive use by another workstation, "
                                       "please try again later: "};
inline constexpr Message noSelection{"目前工作區未開啟檔案",
                                     "No table is open in the current work area"};

} // namespace memberpos::db::msg
