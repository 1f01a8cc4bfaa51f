#pragma once
// The touch-input subsystem's own captions and messages, Chinese and English side by side
// (core::text picks the language).
#include "core/messages.h"

namespace memberpos::input::msg {

using core::Message;

// The table itself is messages.tsv, which the configure writes out as this include.
#include "input/messages.tsv.h"

// The calendar's weekday heads.
inline constexpr Message weekdays[7] = {{"日", "Sun"}, {"一", "Mon"}, {"二", "Tue"}, {"三", "Wed"},
                                        {"四", "Thu"}, {"五", "Fri"}, {"六", "Sat"}};

} // namespace memberpos::input::msg
