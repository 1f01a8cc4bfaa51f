/*
 * Keeps the process-wide option set and switches option sets between their working and teardown
 * values. The apply functions change the object they are given and leave some fields alone, so the
 * result depends on what it held before. formatDate() reads the year length and date order from
 * such a set.
 */
#include "core/runtime_options.h"

namespace memberpos::core {

RuntimeOptions& runtimeOptions()
{
    // Created on first use with the member defaults, not the working values.
    static RuntimeOptions options;
    return options;
}

void applyWorkingOptions(RuntimeOptions& o)
{
    o.deletedHidden = true;
    o.openShared = true;
    o.exactCompare = true;
    o.multiLocks = true;
    o.notices = false;
    o.echo = false;
    o.lockRetries = RuntimeOptions::kRetryForever;
    o.confirmOverwrite = false;
    // Raises the decimals but never lowers them: 2 becomes 5, while 7 stays 7.
    if (o.decimals < 5)
        o.decimals = 5;
    o.hours24 = true;
}

void applyTeardownOptions(RuntimeOptions& o)
{
    // Fields are copied one by one, as assigning the whole set would also reset those that must
    // survive.
    const RuntimeOptions d = RuntimeOptions::runtimeDefaults();
    o.deletedHidden = d.deletedHidden;
    o.openShared = d.openShared;
    o.exactCompare = d.exactCompare;
    o.notices = d.notices;
    o.statusBar = true;
    o.echo = d.echo;
    o.lockRetries = d.lockRetries;
    o.confirmOverwrite = d.confirmOverwrite;
    o.fourDigitYears = false;
    o.nullAsBlank = d.nullAsBlank;
    // several record locks, decimals, the clock and the date order stay as they are
}

DateOrder dateOrderOf(QChar dateType)
{
    switch (dateType.unicode()) {
    case '1':
        return DateOrder::MonthDayYear;
    case '2':
        return DateOrder::YearMonthDay;
    case '3':
        return DateOrder::DayMonthYear;
    default:
        // Any other character, a blank included, selects the dotted form.
        return DateOrder::YearMonthDayDot;
    }
}

QString formatDate(const QDate& date, const RuntimeOptions& o)
{
    if (!date.isValid())
        return {};
    // The short form keeps the last two digits, so 2005 becomes "05".
    const QString y = o.fourDigitYears
                          ? QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'))
                          : QStringLiteral("%1").arg(date.year() % 100, 2, 10, QLatin1Char('0'));
    const QString m = QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'));
    const QString d = QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'));
    switch (o.dateOrder) {
    case DateOrder::MonthDayYear:
        return m + u'/' + d + u'/' + y;
    case DateOrder::YearMonthDay:
        return y + u'/' + m + u'/' + d;
    case DateOrder::DayMonthYear:
        return d + u'/' + m + u'/' + y;
    case DateOrder::YearMonthDayDot:
        break;
    }
    // Reached by the dotted order, which leaves the switch through its break.
    return y + u'.' + m + u'.' + d;
}

} // namespace memberpos::core
