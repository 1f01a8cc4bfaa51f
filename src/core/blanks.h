#pragma once
// Text as the tables keep it: character fields padded with blanks to their width.
#include "platform/text/blanks.h"

#include <QString>

#include <string>

namespace memberpos::core {

// True when `s` holds nothing but white space.
inline bool blank(const QString& s)
{
    return s.trimmed().isEmpty();
}

// `s` without the blanks that pad it on the right (leading blanks and other white space
// kept).
inline QString rightTrimmed(const QString& s)
{
    return text::rightTrimmed(s);
}

// The same for text already in UTF-8.
inline std::string rightTrimmed(std::string s)
{
    s.resize(text::rightTrimmed(std::string_view(s)).size());
    return s;
}

// `s` as a text field stores it: without its right padding, in UTF-8.
inline std::string storedText(const QString& s)
{
    return rightTrimmed(s).toStdString();
}

} // namespace memberpos::core
