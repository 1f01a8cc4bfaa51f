#pragma once
// The blanks that pad text: character fields are kept padded with blanks to their width,
// and a typed text is compared and stored without them.
#include <QString>

#include <string_view>

namespace memberpos::text {

// The character that pads a field to its width.
inline constexpr std::string_view kBlank = " ";

// `s` without any of `chars` on the right: by default the blanks that pad a field (leading
// blanks and other white space kept).
std::string_view rightTrimmed(std::string_view s, std::string_view chars = kBlank);

// `s` without any of `chars` at either end: by default blanks only.
std::string_view trimBlanks(std::string_view s, std::string_view chars = kBlank);

// `s` without white space at either end, as std::isspace tells it, for words read from a
// definition rather than from a padded field.
std::string_view trimSpace(std::string_view s);

// The same two blank rules for a QString, blanks only.
QString rightTrimmed(const QString& s);
QString trimBlanks(const QString& s);

// `s` without any white space on the right (tabs and line ends as well as blanks), for
// text typed into a box rather than read from a padded field.
QString rightTrimmedSpace(const QString& s);

} // namespace memberpos::text
