/*
 * Builds month keys from dates, lists the days a key names and tests typed peak times. No function
 * keeps state, and an unusable date or key gives an empty result instead of an error, so callers
 * test for that.
 */
#include "booking/rhtime_rules.h"

#include "booking/timeofday.h"
#include "platform/text/rocdate.h"

namespace memberpos::booking {

QString peakMonthKey(const QDate& date, QChar dateType)
{
    if (!date.isValid())
        return {};
    return text::yearForDateType(date.year(), dateType) +
           QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'));
}

std::vector<QDate> peakMonthDays(const QString& key, QChar dateType)
{
    std::vector<QDate> days;
    bool yearOk = false;
    bool monthOk = false;
    int year = key.left(4).trimmed().toInt(&yearOk);
    const int month = key.mid(4, 2).trimmed().toInt(&monthOk);
    if (!yearOk || !monthOk || month < 1 || month > 12)
        return days;
    // Under '0' the key 011302 has given 113 so far; adYear() makes it 2024, and the loop below
    // runs to day 29.
    if (dateType == QLatin1Char('0'))
        year = text::adYear(year);
    const QDate first(year, month, 1);
    if (!first.isValid())
        return days;
    for (int d = 1; d <= first.daysInMonth(); ++d)
        days.emplace_back(year, month, d);
    return days;
}

bool storablePeakTime(const QString& text)
{
    return text.trimmed().isEmpty() || minuteOfDay(text).has_value();
}

std::optional<QString> unstorablePeakTime(const QString& start, const QString& end)
{
    for (const QString& t : {start, end})
        if (!storablePeakTime(t))
            return t.trimmed();
    return std::nullopt;
}

} // namespace memberpos::booking
