#pragma once
// A typed search text as a LIKE pattern and as the same match with letter case kept.
// '%' and '_' are the user's own wildcards; the pattern is always bound as a parameter.
#include <QRegularExpression>
#include <QString>

#include <string>

namespace memberpos::core {

// The LIKE pattern of `text`, matching from the start (or anywhere when `anywhere`);
// only the escape character is escaped, so both engines read a backslash as a backslash.
std::string likePattern(const QString& text, bool anywhere);

// The same match as an expression over a whole stored value, letters compared with their
// case (the embedded store's LIKE folds ASCII letters).
QRegularExpression likeExpression(const QString& text, bool anywhere);

} // namespace memberpos::core
