#pragma once
// The texts of what the counter does after a sale is stored: the change and points
// popups and the invoice prints.
#include "core/messages.h"

namespace memberpos::sale::msg {

using core::Message;

// The table itself is afterprint_messages.tsv, which the configure writes out as this include.
#include "sale/afterprint_messages.tsv.h"

} // namespace memberpos::sale::msg
