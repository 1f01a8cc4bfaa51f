#pragma once
// The texts of the points desk and its service bill.
#include "core/messages.h"

namespace memberpos::points::msg {

using core::Message;

// The table itself is desk_messages.tsv, which the configure writes out as this include.
#include "points/desk_messages.tsv.h"

} // namespace memberpos::points::msg
