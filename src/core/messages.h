#pragma once
// The run time's own messages, Chinese and English side by side; text() picks the
// language by english_ui. Each subsystem keeps one such table of its own.
#include "platform/text/message.h"

#include <QString>

namespace memberpos::core {

using Message = memberpos::text::Message;

// True when english_ui is '!'.
bool englishUi();
// The text in the current language.
QString text(const Message& m);

namespace msg {
// The table itself is messages.tsv, which the configure writes out as this include.
#include "core/messages.tsv.h"

} // namespace msg

} // namespace memberpos::core
