#pragma once
// The digits of stored counters and serials: how a counter's text is read as a number and
// how a number is written back at the counter's width.
#include "platform/text/blanks.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace memberpos::ledger {

// A counter's text without the blanks that pad it to its field.
inline std::string_view rtrim(std::string_view s)
{
    return text::rightTrimmed(s);
}

// The value of the leading digits (blanks before them skipped), as VAL reads a counter.
inline std::int64_t leadingValue(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    std::int64_t v = 0;
    for (int n = 0; i < s.size() && s[i] >= '0' && s[i] <= '9' && n < 18; ++i, ++n)
        v = v * 10 + (s[i] - '0');
    return v;
}

inline std::string zeroPadded(std::int64_t value, int digits)
{
    std::string s = std::to_string(value);
    if (static_cast<int>(s.size()) < digits)
        s.insert(0, static_cast<std::size_t>(digits) - s.size(), '0');
    return s;
}

} // namespace memberpos::ledger
