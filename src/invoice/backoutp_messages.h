#pragma once
// The captions and messages of the return screen and its refund dialog, Chinese and
// English side by side (core::text picks the language).
#include "core/messages.h"

namespace memberpos::invoice::msg {

using core::Message;

// The table itself is backoutp_messages.tsv, which the configure writes out as this include.
#include "invoice/backoutp_messages.tsv.h"

} // namespace memberpos::invoice::msg
