#pragma once
// What the cashier is told when a serial print program does not print.
#include "core/messages.h"

namespace memberpos::sale::msg {

using core::Message;

// The table itself is serialprogram_messages.tsv, which the configure writes out as this include.
#include "sale/serialprogram_messages.tsv.h"

} // namespace memberpos::sale::msg
