#pragma once
// The card data of an instalment plan (card number and expiry) are kept encrypted with the
// installation's key and shown masked after they were typed: the card number as "*" for
// every character but the last four, the expiry as "*" for every character. The card's
// security code is never kept: nothing after the authorisation needs it.
#include <QString>

#include <optional>

namespace memberpos::instalments {

// The value to store for what was typed: blank stays blank (nothing to protect), anything
// else is encrypted.
QString protectCardData(const QString& plain);
// The clear value of a stored one: blank for blank; nullopt when the value cannot be
// opened (another installation's key, or damaged).
std::optional<QString> revealCardData(const QString& stored);
// The clear value, or blank when it cannot be opened: for comparisons and ordering only.
QString clearCardData(const QString& stored);

// "************1234": every character but the last four replaced by "*".
QString maskCardNumber(const QString& plain);
// Every character replaced by "*".
QString maskAll(const QString& plain);

} // namespace memberpos::instalments
