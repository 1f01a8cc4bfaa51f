#pragma once
// What the report and query forms share around their fields: a typed date read in either
// form, today as the date fields show it, the calendar, picker and value-list buttons
// beside a field, and the code ranges with their start values.
#include "platform/db/db_fwd.h"

#include <QDate>
#include <QString>
#include <QVariantList>

#include <initializer_list>
#include <string>

class QLineEdit;
class QWidget;

namespace memberpos::framework {

class Fgetkey;
class Getkey;
class Pchoice_w;
class Prtseter;

// A date field's text as a date: the stored form (YYYY-MM-DD) or the layout of the
// date-type setting; the null date for a blank text or one that is no date.
QDate typedDate(const QString& typed);
// A date as stored: YYYY-MM-DD, the empty text for the null date.
QString isoText(const QDate& date);
// A date field's text as stored ('' when it is no date).
std::string isoDate(const QString& typed);
// A date as the date fields show it (the date-type setting's layout).
QString shownDate(const QDate& date);
// Today as the date fields show it: the program's business date, else the clock's.
QString shownToday();

// A bound of a range of codes as the store compares it: cut to `width` Big5 bytes and
// padded with blanks to that width.
std::string paddedKey(const QString& typed, int width);
// The condition that `field`, padded with blanks to `width`, lies between two bound
// parameters (paddedKey), compared in machine order on either engine.
std::string keyWithin(const db::Dialect& dialect, const std::string& field, int width);

// What a button beside a field does to it when its dialog gave no choice.
enum class WhenClosed { Keep, Empty };

// The calendar over a date field, opened on the field's date: the picked date goes in,
// and no date leaves the field (Keep) or empties it (Empty).
void calendarInto(QLineEdit* field, QWidget* parent, WhenClosed closed = WhenClosed::Keep);
// The picker opened by name with a blank key of `keyWidth` positions (and the arguments
// `more` after it): its choice goes in, none leaves the field or empties it; the field
// takes the focus back either way.
void pickerInto(QLineEdit* field, const QString& picker, int keyWidth, QWidget* parent,
                WhenClosed closed = WhenClosed::Keep, const QVariantList& more = {});
// The values of `column` in use in `table`, listed by the picker `picker`: the chosen one
// goes in trimmed and the field takes the focus; none leaves it as it was. Throws
// db::DbError when the table cannot be read.
void pickDistinctInto(QLineEdit* field, db::Session& session, const QString& table,
                      const QString& column, const QString& picker, QWidget* parent);

// The same for the key fields of the record forms: the answer goes in without its
// trailing blanks and the field's box takes the focus (a code picker's focus whatever it
// answers, a value list's only on a choice).
void pickCodeInto(Fgetkey* field, const QString& picker, int keyWidth, QWidget* parent,
                  const QVariantList& more = {});
void pickValueInto(Getkey* field, db::Session& session, const QString& table, const QString& column,
                   const QString& picker, QWidget* parent);

// A range of codes of `table` by `key` (ordered by `tag`, picked by `picker`) whose
// fields start at `from` and `to` (0 blank, 1 the smallest, 2 the largest code on file).
Pchoice_w* codeRange(QWidget* form, const char* name, const QString& caption, const char* table,
                     const char* key, const char* tag, const char* picker, int from, int to);
// Sets the start values of ranges already placed on their form.
void startRanges(std::initializer_list<Pchoice_w*> ranges);

// The report toolbar "prtseter1" of a report form, printing with the layout `layout`.
Prtseter* reportToolbar(QWidget* form, const char* layout);
// The foot of a report form from `y` down: its pictures side by side (68 by 48), then the
// toolbar across the form; the form takes its fixed size `width` by the height reached.
void placeReportFoot(QWidget* form, std::initializer_list<QWidget*> pictures, Prtseter* toolbar,
                     int x, int y, int width);

} // namespace memberpos::framework
