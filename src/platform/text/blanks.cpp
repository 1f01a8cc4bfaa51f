/*
 * Trims padding or white space from the ends of text and leaves the caller's text unchanged. The
 * string_view functions only narrow the view, so a result is valid no longer than the text it
 * points into; the QString functions return strings of their own.
 */
#include "platform/text/blanks.h"

#include <cctype>

namespace memberpos::text {

std::string_view rightTrimmed(std::string_view s, std::string_view chars)
{
    while (!s.empty() && chars.find(s.back()) != std::string_view::npos)
        s.remove_suffix(1);
    return s;
}

std::string_view trimBlanks(std::string_view s, std::string_view chars)
{
    while (!s.empty() && chars.find(s.front()) != std::string_view::npos)
        s.remove_prefix(1);
    return rightTrimmed(s, chars);
}

std::string_view trimSpace(std::string_view s)
{
    // The cast is needed because std::isspace is undefined for negative values, which UTF-8 bytes
    // can be as plain char.
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

QString rightTrimmed(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == u' ')
        --n;
    return s.left(n);
}

QString trimBlanks(const QString& s)
{
    qsizetype from = 0;
    qsizetype to = s.size();
    while (from < to && s.at(from) == u' ')
        ++from;
    // For three blanks from is already 3, so this loop stops at once and the result is empty.
    while (to > from && s.at(to - 1) == u' ')
        --to;
    return s.mid(from, to - from);
}

QString rightTrimmedSpace(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

} // namespace memberpos::text
