#pragma once
// What the counter's input box takes: goods codes, or a key to find the member by.
#include "core/messages.h"

namespace memberpos::counter {

enum class InputMode { CardSearch, NewItem, MemberSearch, IdnoSearch, TelSearch, AddressSearch };
const core::Message& inputModeCaption(InputMode mode);
bool isMemberSearch(InputMode mode);

} // namespace memberpos::counter
