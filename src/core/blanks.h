#pragma once
// Text as the tables keep it: character fields padded with blanks to their width.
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
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == u' ')
        --n;
    return s.left(n);
}

// The same for text already in UTF-8.
inline std::string rightTrimmed(std::string s)
{
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// `s` as a text field stores it: without its right padding, in UTF-8.
inline std::string storedText(const QString& s)
{
    return rightTrimmed(s).toStdString();
}

} // namespace memberpos::core
