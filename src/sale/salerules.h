#pragma once
// The sale's rules that need no screen: the dating of a sale, the bill-number preview,
// the tax kind and rate, the e-invoice random code and the signed points of a goods line.
#include <QDate>
#include <QDateTime>
#include <QString>

#include "platform/db/connection.h"
#include "platform/text/decimal.h"
#include <functional>

namespace memberpos::sale {

// --- new-sale defaults ---------------------------------------------------------------
// The clock of the counter; tests set another one (empty: the system clock).
void setCounterClock(std::function<QDateTime()> clock);
QDateTime counterNow();

// The dating rule: the sale's date and 'HH:MM' time at `now`, by the login business date
// and the overnight settings.
struct SaleDating {
    QDate date;
    QString time;
};
SaleDating saleDating(const QDateTime& now);

// The next bill number by sale_no_mode, previewed: nothing is taken or written. Empty in
// mode '1' (typed numbers) or when no number can be given. `mode`: another numbering mode
// than the setting's (a bill that is numbered as another kind of sale).
QString billNumberPreview(db::Connection& connection, const QDate& businessDate,
                          QChar mode = QChar());

// The invoice kind of tax_type: its text and `taxmark`; taxmark 0 for a value that
// changes neither.
struct TaxKindText {
    QString text;
    int taxmark = 0;
};
TaxKindText taxKindOfSettings();
// The tax kind that a kind text stands for (the tax step tests the text).
int taxmarkOfKind(const QString& kindText);
// tax_rate when custom_tax_flag is '!', else 5.
text::Decimal taxRateOfSettings();

// A random whole number 0 to 9999 as four digits, from the system's secure source.
QString randomCheckCode();

// --- goods lines ---------------------------------------------------------------------
// Points per unit of a line by the goods' point type: 1 none, 2 earned, 3 deducted, any
// other type the stored figure.
text::Decimal signedPoints(int pointtype, text::Decimal pointqty);

} // namespace memberpos::sale
