#pragma once
// Amounts in Chinese capital numerals and the billing month of a date.
#include <QChar>
#include <QDate>
#include <QString>

#include "platform/text/decimal.h"

namespace memberpos::core {

// The amount in capital numerals ending in "圓整", as the total in words of a
// standard-format invoice: the amount rounded to a whole number (halves upwards),
// groups of 兆, 億 and 萬, and one 零 wherever places are skipped inside the number
// (1005 壹仟零伍圓整, 100500 壹拾萬零伍佰圓整). Zero gives "圓整"; a negative
// amount gets "＜負＞" in front.
QString capprice(text::Decimal amount);

// Billing month of `date` for a closing day (0 or 31: the last day of the month; a
// day past the month's end counts as its last day; a negative day counts as 0): the
// date's own month when it falls on or before that month's closing date, else the next
// month. Six characters: the year as four digits (the year of the Republic of China,
// zero-padded, when the date type is '0'; else the AD year) and the month. The blank
// date gives the empty text.
QString getdebtm(int closingDay, const QDate& date, QChar dateType);
// The same under the date type of the settings (date_type).
QString getdebtm(int closingDay, const QDate& date);

} // namespace memberpos::core
