/*
 * Maps an input mode to its caption and tells member searches from goods entry, from the enum
 * value alone.
 */
#include "counter/inputmode.h"

#include "counter/messages.h"
#include "members/lookup_messages.h"

namespace memberpos::counter {

const core::Message& inputModeCaption(InputMode mode)
{
    switch (mode) {
    case InputMode::NewItem:
        return msg::modeNewItem;
    case InputMode::MemberSearch:
        return members::msg::modeMemberSearch;
    case InputMode::IdnoSearch:
        return members::msg::modeIdnoSearch;
    case InputMode::TelSearch:
        return members::msg::modeTelSearch;
    case InputMode::AddressSearch:
        return members::msg::modeAddressSearch;
    // Leaves the switch for the return below, which also serves a value outside the enum.
    case InputMode::CardSearch:
        break;
    }
    return members::msg::modeCardSearch;
}

bool isMemberSearch(InputMode mode)
{
    return mode != InputMode::NewItem;
}

} // namespace memberpos::counter
