#pragma once
// The storage layer's messages for the user, Chinese and English side by side; the layers
// that show them pick the language with core::text().
#include "platform/text/message.h"

namespace memberpos::db::msg {

using text::Message;

// The table itself is messages.tsv, which the configure writes out as this include.
#include "platform/db/messages.tsv.h"

} // namespace memberpos::db::msg
