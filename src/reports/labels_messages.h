#pragma once
// The label forms' and the label print services' own messages, Chinese and English side
// by side (core::text picks the language).
#include "core/messages.h"

namespace memberpos::reports::labelmsg {

using core::Message;

// The table itself is labels_messages.tsv, which the configure writes out as this include.
#include "reports/labels_messages.tsv.h"

} // namespace memberpos::reports::labelmsg
