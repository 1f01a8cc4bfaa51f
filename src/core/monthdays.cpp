/*
 * Finds a month's length by writing the first day of the following month in the date type's own
 * layout, parsing that text and stepping back one day. A second function writes an English date
 * text.
 */
#include "core/monthdays.h"

#include "core/numberpictures.h"
#include "core/settings_catalogue.h"
#include "platform/text/rocdate.h"

namespace memberpos::core {

int GetMmaxday(QChar dateType, QStringView year, QStringView month)
{
    const int m = leadingNumber(month);
    QString nextYear = year.trimmed().toString();
    QString nextMonth;
    // December rolls into the next year: 2024 and "12" give 2025 and "01", and the day before is
    // the 31st.
    if (m >= 12) {
        nextYear = QString::number(leadingNumber(year) + 1);
        nextMonth = QStringLiteral("01");
    } else {
        nextMonth = QStringLiteral("%1").arg(m + 1, 2, 10, QLatin1Char('0'));
    }
    const text::DateLayout layout = text::dateLayout(dateType);
    const QChar s = layout.separator;
    const QString first = QStringLiteral("01");
    QString written;
    switch (layout.order) {
    case text::DateOrder::YearMonthDay:
        written = nextYear + s + nextMonth + s + first;
        break;
    case text::DateOrder::MonthDayYear:
        written = nextMonth + s + first + s + nextYear;
        break;
    case text::DateOrder::DayMonthYear:
        written = first + s + nextMonth + s + nextYear;
        break;
    }
    const auto date = text::parseDate(written, dateType);
    if (!date || !date->isValid())
        return 0;
    // When the text is read as 1 March 2024 the day before is 29 February, so leap years need no
    // rule here.
    return date->addDays(-1).day();
}

int GetMmaxday(QStringView year, QStringView month)
{
    return GetMmaxday(markChar(marks::date_type), year, month);
}

QString capdate(const QDate& date)
{
    static const char* const months[] = {"JAN.", "FEB.", "MAR.", "APR.", "MAY",  "JUN.",
                                         "JUL.", "AUG.", "SEP.", "OCT.", "NOV.", "DEC."};
    if (!date.isValid())
        return QStringLiteral("  ,");
    // QDate counts months from 1 and the array from 0.
    return QString::fromLatin1(months[date.month() - 1]) + u' ' + QString::number(date.day()) +
           QStringLiteral(" ,") + QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
}

} // namespace memberpos::core
