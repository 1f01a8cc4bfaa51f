#pragma once
// Month lengths as the date type reads them, and the English date text.
#include <QChar>
#include <QDate>
#include <QString>
#include <QStringView>

namespace memberpos::core {

// Days of the month (two-digit text "01".."12") of the year (four-digit text) as the
// date type reads them; 0 when the year or month is no date.
int GetMmaxday(QChar dateType, QStringView year, QStringView month);
int GetMmaxday(QStringView year, QStringView month);

// English date text: "MAY 5 ,2024". The blank date gives neither month, day nor year:
// "  ,".
QString capdate(const QDate& date);

} // namespace memberpos::core
