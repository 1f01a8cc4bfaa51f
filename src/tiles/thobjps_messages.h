#pragma once
// The messages of the picture tiles and their forms.
#include "core/messages.h"

namespace memberpos::tiles::msg::pics {

using core::Message;

// The table itself is thobjps_messages.tsv, which the configure writes out as this include.
#include "tiles/thobjps_messages.tsv.h"

} // namespace memberpos::tiles::msg::pics
