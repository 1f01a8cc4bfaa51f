#pragma once
// The messages of the selling road's shared takes, Chinese and English side by side.
#include "core/messages.h"

namespace memberpos::ledger::msg {

using core::Message;

// The table itself is messages.tsv, which the configure writes out as this include.
#include "ledger/messages.tsv.h"

} // namespace memberpos::ledger::msg
