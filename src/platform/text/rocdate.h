#pragma once
// Years of the Republic of China and the date layouts the date-type setting chooses.
//
// The date type is one character:
//   '1'  MM/DD/YYYY
//   '2'  YYYY/MM/DD
//   '3'  DD/MM/YYYY
//   '0' and any other value  YYYY.MM.DD
// The layout always carries the AD year; the parts of the system that show a year of
// the Republic of China convert it themselves (rocYear, yearForDateType).
//
// The blank date is a null QDate: it is shown as the empty text and read back from
// empty text, blanks, or blanks with the separators of a layout ("  /  /    ").
#include <QDate>
#include <QString>
#include <QStringView>
#include <optional>

namespace memberpos::text {

inline constexpr int kRocOffset = 1911;

// Year of the Republic of China of an AD year (2024 -> 113).
constexpr int rocYear(int adYear)
{
    return adYear - kRocOffset;
}
// AD year of a year of the Republic of China (113 -> 2024).
constexpr int adYear(int rocYear)
{
    return rocYear + kRocOffset;
}

enum class DateOrder { YearMonthDay, MonthDayYear, DayMonthYear };

struct DateLayout {
    DateOrder order;
    QChar separator;
};

// The layout a date type selects.
DateLayout dateLayout(QChar dateType);

// The date in the layout of the date type; the blank date gives the empty text.
QString formatDate(const QDate& date, QChar dateType);

// Reads a date written in the layout of the date type. Day and month may have one or
// two digits, the year has four; '/', '.' and '-' are all taken as separators.
// A blank text gives the blank date (a null QDate); text that is no date gives nullopt.
std::optional<QDate> parseDate(QStringView text, QChar dateType);

// The year as four digits the way documents write it under the date type: the year of
// the Republic of China zero-padded ("0113") for '0', the AD year for any other type.
QString yearForDateType(int adYear, QChar dateType);

// Year of the Republic of China without leading zeros followed by the two-digit month
// (May 2024 -> "11305"), as invoice periods and roll months are written.
QString rocYearMonth(const QDate& date);

} // namespace memberpos::text
