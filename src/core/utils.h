#pragma once
// Small shared procedures: number pictures and texts with thousands separators, month
// lengths, the English date text, object and rights tests, checksums of identity and
// business numbers, the cost code, chart data, the line joiner and the Enter key aid.
//
// Procedures that read a setting take its value as a parameter; the overloads without
// it read the setting from the strings in memory.
#include <QChar>
#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>
#include <functional>

#include "platform/db/db_fwd.h"
#include "platform/text/decimal.h"

class QWidget;

namespace memberpos::core {

class RightsArray;

// A number written in a field of `width` characters with `decimals` places, rounded
// half away from zero and right-aligned; when it does not fit, fewer decimals are
// written, and when not even the whole number fits, `width` asterisks.
QString strn(text::Decimal value, int width, int decimals);

// Display picture with thousands separators, `width` characters long including the
// point and the decimals (at most 7): (14, 2) gives "999,999,999.99".
QString getpiccomma(int width, int decimals);

// The value rounded to `decimals`, with thousands separators and a "-" directly before
// the digits when it is negative and does not round to zero, right-aligned in
// width + (width - decimals - 2) / 3 characters (a longer text is not cut).
QString getcomma(text::Decimal value, int width, int decimals);

// Input mask: `length` 9s for decimals "0" or blank, else (length - decimals - 1) 9s,
// a point and `decimals` 9s.
QString getimk(int length, QStringView decimals);

// Days of the month (two-digit text "01".."12") of the year (four-digit text) as the
// date type reads them; 0 when the year or month is no date.
int GetMmaxday(QChar dateType, QStringView year, QStringView month);
int GetMmaxday(QStringView year, QStringView month);

// English date text: "MAY 5 ,2024". The blank date gives neither month, day nor year:
// "  ,".
QString capdate(const QDate& date);

// True when the name before the first dot of `path` (the whole path without a dot)
// resolves to an object that is not null.
bool isnullobj(QStringView path, const std::function<QObject*(QStringView name)>& resolve);
// The same with the top-level windows of the application as the named variables (a
// form's variable is its object name; letter case does not matter).
bool isnullobj(QStringView path);

// True only when rightsCheck is "1" and the rights string at column `col`, row `row`
// of `rights` is set and refuses opening (its first character is '0').
bool isgetright(int col, int row, QStringView rightsCheck, const RightsArray& rights);
// The same with rights_check from the settings and the logged-in user's rights.
bool isgetright(int col, int row);

// Value of a property below `form`: "name" a property of the form itself,
// "control.property", "container.control.property" and so on. Objects are found by
// object name, properties by name, letter case aside. Gives false when there is no
// form or any named object or property is missing.
QVariant isSenabled(QWidget* form, QStringView path);
// The same below the active form (the active modal dialog, else the active window).
QVariant isSenabled(QStringView path);

// Checksum of a business registration number (kind "C": eight digits) or a personal
// identity number (kind "P": a letter, then 1 or 2, then eight digits). Any other kind
// gives false. The number is trimmed first. A business number follows the rule of the
// date it is checked for, the invoice's: its digit sum divisible by 10 before 2023-04-01,
// by 5 from then on; without a date (or an invalid one) the rule in force now. "00000000",
// the consumer of the e-invoice messages, is never a business number.
bool chkid(QStringView kind, QStringView number, const QDate& onDate);
bool chkid(QStringView kind, QStringView number);
bool chkBusinessNo(QStringView number, const QDate& onDate);
bool chkBusinessNo(QStringView number);
bool chkPersonalId(QStringView number);

// The value written in a character code: `code` holds the characters written for the
// digits 0 to 9, then for ".", "+" and "-" (padded with blanks to 13); `decimals` is
// a one-character text.
QString ntop(text::Decimal value, QStringView code, QStringView decimals);

// The text trimmed and its lines joined into one, without line breaks.
QString getmemotrim(QStringView text);

// Chart data for the rows of `rows` (read to the end, in their order): a first line of
// a blank, a tab and the category title, then per row the category field's value and,
// for each of the `series` comma-separated series fields (at most `seriesCount`), a
// tab and the field's value rounded to a whole number; lines end with CR LF.
QString gengraphData(db::Cursor& rows, int seriesCount, const QString& categoryTitle,
                     const QString& categoryField, const QString& seriesFields);

// Enter moves on like Down-arrow while a record is being added (state 1) or edited (3):
// puts one Down-arrow key press into the keyboard queue of the focused control.
void appendkey(int keyCode, int formState);

// Does nothing; the body of event methods that must do nothing.
inline void nothing() {}

} // namespace memberpos::core
