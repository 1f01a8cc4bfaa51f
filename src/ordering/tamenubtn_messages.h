#pragma once
// The messages and captions of the simplified edition's taste grid and flavour picker.
#include "core/messages.h"

namespace memberpos::ordering::msg {

// The table itself is tamenubtn_messages.tsv, which the configure writes out as this include.
#include "ordering/tamenubtn_messages.tsv.h"

} // namespace memberpos::ordering::msg
