#pragma once
// Whether a switch setting is on.
#include "core/settings_catalogue.h"

namespace memberpos::core {

// A switch setting is on when its first character is '1'.
inline bool markOn(MarkPos at)
{
    return markChar(at) == u'1';
}

} // namespace memberpos::core
