#pragma once
// The counter's messages of the checkout, the invoice numbers it takes and the invoice
// printer's troubleshooting window, Chinese and English side by side (core::text picks
// the language).
#include "core/messages.h"

namespace memberpos::sale::msg {

using core::Message;

// The table itself is checkout_messages.tsv, which the configure writes out as this include.
#include "sale/checkout_messages.tsv.h"

} // namespace memberpos::sale::msg
