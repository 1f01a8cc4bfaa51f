#pragma once
// The simplified ordering screen's messages and captions, Chinese and English side by side.
#include "core/messages.h"

namespace memberpos::ordering::msg {

using core::Message;

// The table itself is tsorder2_messages.tsv, which the configure writes out as this include.
#include "ordering/tsorder2_messages.tsv.h"

} // namespace memberpos::ordering::msg
