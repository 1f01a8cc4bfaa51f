#pragma once
// The work of the invoice-roll screens, apart from their widgets: entering a bought roll
// with its period rows, making a roll the one in use, and setting the two-part current
// number by hand. Each shows its refusals through msgbox and tells the screen whether it
// may close.
#include "platform/db/connection.h"

#include <QDate>
#include <QString>
#include <optional>

namespace memberpos::invoice {

// The roll in use (invoice_serial), trimmed.
QString invoiceSerial();
// Makes `serial` the roll in use and saves the settings file at once. A failed save puts
// the setting back and says so; false then.
bool setInvoiceSerial(const QString& serial);

// Enters a roll typed or fetched in the entry dialog: refuses an incomplete entry, numbers
// that are not eight digits, a first number above the last and a range that meets a
// stored roll of the same track in the period, all before a serial is taken; then takes
// the serial, stores the roll and its period rows, says which serial it got and makes it
// the roll in use. The new serial, or nullopt when nothing was stored.
std::optional<QString> enterRoll(db::Connection& connection, const QString& track,
                                 const QString& first, const QString& last,
                                 const QDate& businessDate);

// The adjustment of "調整使用發票": `typed` becomes the two-part current number of the roll
// in use, so its next two-part invoice is typed + 1. Refused (false, after the message)
// unless it is eight digits from the roll's first number - 1 to its last, and while any
// stored sale carries a number of that track above it up to the last, which a later take
// would hand out again. True when the window may close (also when no roll is in use:
// nothing is changed then). Throws std::logic_error inside an open transaction.
bool adjustTwoPartNumber(db::Connection& connection, const QString& typed);

// The two-part track letters and current number of the roll in use, trimmed, while the
// roll is open; the empty text otherwise.
QString currentTwoPartNumber(db::Connection& connection);

} // namespace memberpos::invoice
