#pragma once
// Text as the tables keep it: character fields padded with blanks to their width.
#include <QString>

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
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == u' ')
        --n;
    return s.left(n);
}

} // namespace memberpos::core
