/*
 * Converts between typed clock texts and minutes after midnight; what clockText writes for 0 to
 * 1440, minuteOfDay reads back.
 */
#include "booking/timeofday.h"

namespace memberpos::booking {

std::optional<int> minuteOfDay(const QString& text)
{
    const QString t = text.trimmed();
    QString digits;
    if (t.size() == 4)
        digits = t;
    else if (t.size() == 5 && t.at(2) == u':')
        digits = t.left(2) + t.mid(3);
    else
        return std::nullopt;
    // toInt accepts a sign, so "+930" would otherwise pass as 09:30.
    for (const QChar ch : digits)
        if (ch < u'0' || ch > u'9')
            return std::nullopt;
    const int hours = digits.left(2).toInt();
    const int minutes = digits.mid(2).toInt();
    // 24:00 passes as 1440, 24:01 does not.
    if (minutes > 59 || hours > 24 || (hours == 24 && minutes != 0))
        return std::nullopt;
    return hours * 60 + minutes;
}

QString clockText(int minute)
{
    return QStringLiteral("%1:%2")
        .arg(minute / 60, 2, 10, QLatin1Char('0'))
        .arg(minute % 60, 2, 10, QLatin1Char('0'));
}

} // namespace memberpos::booking
