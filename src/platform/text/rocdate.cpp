/*
 * Writes and reads dates as text in the order and separator that one date-type character selects.
 * dateLayout alone turns the character into a layout; formatDate builds its text from it, while
 * parseDate takes only the field order from it. The two year helpers subtract the Republic of
 * China offset and do not use the layout. No function keeps state.
 */
#include "platform/text/rocdate.h"

namespace memberpos::text {

namespace {

bool isSeparator(QChar c)
{
    return c == u'/' || c == u'.' || c == u'-';
}

// Digits of one part of a date; -1 unless it has between minLen and maxLen digits.
int readPart(QStringView s, qsizetype minLen, qsizetype maxLen)
{
    // Callers ask for at least one and at most four digits, so an empty part is refused here and
    // the sum below cannot overflow.
    if (s.size() < minLen || s.size() > maxLen)
        return -1;
    int v = 0;
    for (QChar c : s) {
        // Only ASCII digits pass: a sign, an inner blank or a full-width digit makes the whole
        // part -1.
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c.unicode() - u'0');
    }
    return v;
}

} // namespace

DateLayout dateLayout(QChar dateType)
{
    switch (dateType.unicode()) {
    case u'1':
        return {DateOrder::MonthDayYear, u'/'};
    case u'2':
        return {DateOrder::YearMonthDay, u'/'};
    case u'3':
        return {DateOrder::DayMonthYear, u'/'};
    default:
        return {DateOrder::YearMonthDay, u'.'};
    }
}

QString formatDate(const QDate& date, QChar dateType)
{
    if (!date.isValid())
        return QString();
    const DateLayout layout = dateLayout(dateType);
    const QString y = QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
    const QString m = QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'));
    const QString d = QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'));
    const QChar s = layout.separator;
    switch (layout.order) {
    case DateOrder::MonthDayYear:
        return m + s + d + s + y;
    case DateOrder::DayMonthYear:
        return d + s + m + s + y;
    case DateOrder::YearMonthDay:
        break;
    }
    return y + s + m + s + d;
}

std::optional<QDate> parseDate(QStringView text, QChar dateType)
{
    text = text.trimmed();
    bool blank = true;
    for (QChar c : text)
        if (c != u' ' && !isSeparator(c))
            blank = false;
    if (blank)
        return QDate();

    QStringView parts[3];
    int n = 0;
    qsizetype start = 0;
    // Runs one step past the last character so that the end of the text closes the last part:
    // "2024/1/5" is cut at 4, 6 and 8. The size test comes first to keep text[i] in range.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || isSeparator(text[i])) {
            if (n == 3)
                return std::nullopt;
            parts[n++] = text.mid(start, i - start);
            start = i + 1;
        }
    }
    if (n != 3)
        return std::nullopt;

    int y = -1;
    int m = -1;
    int d = -1;
    switch (dateLayout(dateType).order) {
    case DateOrder::YearMonthDay:
        y = readPart(parts[0], 4, 4);
        m = readPart(parts[1], 1, 2);
        d = readPart(parts[2], 1, 2);
        break;
    case DateOrder::MonthDayYear:
        m = readPart(parts[0], 1, 2);
        d = readPart(parts[1], 1, 2);
        y = readPart(parts[2], 4, 4);
        break;
    case DateOrder::DayMonthYear:
        d = readPart(parts[0], 1, 2);
        m = readPart(parts[1], 1, 2);
        y = readPart(parts[2], 4, 4);
        break;
    }
    // A refused part arrives as -1. Year 0 is refused as well, and QDate::isValid drops days the
    // month lacks, such as 2023/2/29.
    if (y < 1 || m < 0 || d < 0 || !QDate::isValid(y, m, d))
        return std::nullopt;
    return QDate(y, m, d);
}

QString yearForDateType(int year, QChar dateType)
{
    const int shown = dateType == u'0' ? rocYear(year) : year;
    // Years before 1911 come out negative; the sign takes one of the four places, so 1910 gives
    // "-001".
    if (shown < 0)
        return QStringLiteral("-%1").arg(-shown, 3, 10, QLatin1Char('0'));
    return QStringLiteral("%1").arg(shown, 4, 10, QLatin1Char('0'));
}

QString rocYearMonth(const QDate& date)
{
    if (!date.isValid())
        return QString();
    return QString::number(rocYear(date.year())) +
           QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'));
}

} // namespace memberpos::text
