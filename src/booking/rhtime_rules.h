#pragma once
// The rules of the peak periods, free of widgets. A month (rhtime) holds one line per
// date (rhtimei) with that date's peak window; the door monitor reads the window of a
// visit's date, whatever month the line is filed under.
//
//   month key  the year in four characters as the date setting writes years (the year of
//              the Republic of China, zero-filled, under date type '0') and the month in
//              two digits: November 2017 is 010611 or 201711;
//   times      kept as typed (five characters at most); a time must be empty or one the
//              door can read (HHMM or HH:MM), so no window is stored that the door would
//              silently skip;
//   lines      at most 99 a month (the month's line count holds two digits).
#include <QChar>
#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace memberpos::booking {

inline constexpr int kMonthKeyWidth = 6;
inline constexpr int kPeakTimeWidth = 5;
inline constexpr int kMaxMonthLines = 99;

// The month key of a date under the date type.
QString peakMonthKey(const QDate& date, QChar dateType);

// The days of the month a key names, in order; none when the key names no month (blank,
// not a number, a month outside 01 to 12).
std::vector<QDate> peakMonthDays(const QString& key, QChar dateType);

// Whether a typed time may be stored: empty, or a time of day the door reads.
bool storablePeakTime(const QString& text);

// The first of two times that may not be stored, if any.
std::optional<QString> unstorablePeakTime(const QString& start, const QString& end);

} // namespace memberpos::booking
