#pragma once
// The texts of the e-invoice certificate print.
#include "core/messages.h"

namespace memberpos::invoice::msg {

using core::Message;

// The table itself is einvoice_print_messages.tsv, which the configure writes out as this include.
#include "invoice/einvoice_print_messages.tsv.h"

} // namespace memberpos::invoice::msg
