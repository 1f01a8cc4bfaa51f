/*
 * Picks a message's language by asking for the english_ui mark on every call.
 */
#include "core/messages.h"

#include "core/settings_catalogue.h"

namespace memberpos::core {

bool englishUi()
{
    return markChar(marks::english_ui) == QLatin1Char('!');
}

QString text(const Message& m)
{
    return memberpos::text::pick(m, englishUi());
}

} // namespace memberpos::core
