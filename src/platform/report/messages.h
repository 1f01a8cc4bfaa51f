#pragma once
// The report library's captions, Chinese and English side by side; the caller says which
// language (this library does not read the settings).
#include "platform/text/message.h"

namespace memberpos::report::msg {

using text::Message;

// The table itself is messages.tsv, which the configure writes out as this include.
#include "platform/report/messages.tsv.h"

} // namespace memberpos::report::msg
