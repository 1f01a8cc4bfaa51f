#pragma once
// What a message box shows of a message.
#include "core/messages.h"
#include "core/msgbox.h"

#include <QString>

namespace memberpos::test {

// The text a box shows of the message `m` in the current language: without its kind
// letter, trimmed.
inline QString boxText(const core::Message& m)
{
    return core::shownText(core::text(m));
}

} // namespace memberpos::test
