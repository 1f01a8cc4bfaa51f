/*
 * Builds two forms of one typed search text, a LIKE pattern and a regular expression, both ending
 * in a wildcard so that a value may continue after the text.
 */
#include "core/likematch.h"

namespace memberpos::core {

std::string likePattern(const QString& text, bool anywhere)
{
    std::string out = anywhere ? "%" : "";
    for (const char ch : text.toStdString()) {
        if (ch == '\\')
            out += '\\';
        out += ch;
    }
    return out + "%";
}

QRegularExpression likeExpression(const QString& text, bool anywhere)
{
    QString re = anywhere ? QStringLiteral(".*") : QString();
    for (const QChar ch : text) {
        if (ch == u'%')
            re += QStringLiteral(".*");
        else if (ch == u'_')
            re += u'.';
        else
            re += QRegularExpression::escape(QString(ch));
    }
    re += QStringLiteral(".*");
    // Without this option the dots would stop at a line break inside a value.
    return QRegularExpression(QRegularExpression::anchoredPattern(re),
                              QRegularExpression::DotMatchesEverythingOption);
}

} // namespace memberpos::core
