#pragma once
// Settings read as the values they stand for. The settings strings start as the fill of
// their set (set M blanks, every other set '0'), so a position never saved holds the fill
// rather than a value. A text setting (a name, a path, a code, a greeting) that holds only
// the fill reads as empty, and an empty text is stored as the fill again, so a stored
// string keeps its meaning for every reader. A number setting reads as the program
// applies it, with the value that stands in for 0 where there is one.
#include "core/settings_catalogue.h"
#include "platform/text/decimal.h"

#include <QChar>
#include <QString>
#include <optional>

namespace memberpos::core {

// What the unset positions of `set` hold.
QChar markFill(char set);
// True when `stored` holds nothing but the fill of `set` and blanks.
bool holdsOnlyFill(char set, const QString& stored);

// A text setting: empty while it holds only its fill, else the text without leading and
// trailing blanks.
QString settingText(char set, const QString& stored);
QString markText(MarkPos at);
// The `at.len` characters that store `text` (cut to the width in Big5 bytes and padded
// with blanks): the fill of the set when the text is blank. `keepLeading` keeps the
// leading blanks of a text typed with them.
QString storedSettingText(MarkPos at, const QString& text, bool keepLeading = false);

// The number a setting holds, read as the program reads numbers from text: leading blanks
// skipped, an optional sign, digits with one decimal point; no digits give 0.
text::Decimal settingNumber(const QString& stored);
// The value the program applies for a number setting: its number, or the value that
// stands in for it where the setting has one (the quick-add keys' own amounts for 0 or
// less, 1 for a redemption rate of 0, 22 for a probe code of 0, 8 invoice lines a page for
// 0 or less).
text::Decimal appliedNumber(MarkPos at, const QString& stored);
text::Decimal appliedNumber(MarkPos at);
// True for a setting whose 0 the program replaces by another value.
bool hasStandInForZero(MarkPos at);

// The tax rate in percent of a new sale: the number in `tax_rate` when `custom_tax_flag`
// is '!', else 5.
text::Decimal appliedTaxRate();

} // namespace memberpos::core
