#pragma once
// Number pictures and number texts: fixed-width numbers, thousands separators, input
// masks and the cost code.
#include <QString>
#include <QStringView>

#include "platform/text/decimal.h"

namespace memberpos::core {

// The whole number a text begins with (leading blanks skipped, a sign allowed), 0 when it
// begins with none: how counts and decimals given as text are read.
int leadingNumber(QStringView s);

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

// The value written in a character code: `code` holds the characters written for the
// digits 0 to 9, then for ".", "+" and "-" (padded with blanks to 13); `decimals` is
// a one-character text.
QString ntop(text::Decimal value, QStringView code, QStringView decimals);

} // namespace memberpos::core
