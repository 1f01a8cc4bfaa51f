#pragma once
// Reading a stored bill for its prints: the key as the store compares it, a stored value
// as text, as a plain value for a layout or as a decimal, and the settings digits that
// give the decimals. One set, so every print reads a bill the same way.
#include "core/settings_catalogue.h"
#include "platform/db/connection.h"
#include "platform/text/decimal.h"

#include <QString>
#include <QVariant>
#include <string>

namespace memberpos::ledger {

// A bill or goods key as stored: trailing blanks cut.
std::string storedKey(const QString& key);
// A stored value as text, untrimmed.
QString textOf(const db::Value& value);
// A stored value for a layout: a number as a double, an integer as itself, a text
// trimmed, anything else null.
QVariant plainValue(const db::Value& value);
// A line field as a decimal: the decimal itself, else its text read as one (0 when not a
// number).
text::Decimal decimalOf(const QVariant& value);
// A one-digit setting (the decimals of prices and quantities): its digit, 0 for any other
// character.
int markDigit(core::MarkPos at);
// A setting holding a whole number: its value, 0 when it holds none.
int markNumber(core::MarkPos at);

} // namespace memberpos::ledger
