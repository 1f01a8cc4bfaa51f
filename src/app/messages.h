#pragma once
// The start-up program's own texts, Chinese and English side by side (core::text picks
// one by english_ui).
#include "core/messages.h"

namespace memberpos::app::msg {

using core::Message;

// The login.
inline constexpr Message noSuchAccount{"W無此帳號,請重新輸入",
                                       "WNo such account, please enter it again"};
inline constexpr Message wrongPassword{"W密碼不符;請重新輸入",
                                       "WThe password does not match; please enter it again"};

// The main window's caption: the program's name, then "system" and the company, then the
// version.
inline constexpr Message programName{"岱禾會員點數儲值", "Korvane Member Points and Stored Value"};
inline constexpr Message captionCompany{"系統 公司名稱:", " System  Company:"};
inline constexpr Message captionVersion{"   軟體版本:V", "   Version:V"};

} // namespace memberpos::app::msg
