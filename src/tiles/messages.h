#pragma once
// The messages of the goods tiles and their test counter.
#include "core/messages.h"

namespace memberpos::tiles::msg {

using core::Message;

// The table itself is messages.tsv, which the configure writes out as this include.
#include "tiles/messages.tsv.h"

} // namespace memberpos::tiles::msg
