#pragma once
// The counter's rules that need no screen: the layout of `setscreen`, the device ports,
// the dating of a sale, the bill-number preview, the tax kind and rate, the e-invoice
// random code, the signed points of a goods line and the order of the catalogue pages.
#include <QDate>
#include <QDateTime>
#include <QSize>
#include <QString>

#include "platform/db/connection.h"
#include "platform/text/decimal.h"
#include <functional>
#include <vector>

namespace memberpos::sale {

// --- setscreen -----------------------------------------------------------------------
struct ScreenLayout {
    QSize size;
    bool maximised = false; // the main window maximised and centred
};
// '1' 1366 x 768, '2' 1280 x 800, '3' 1024 x 768, each in a normal window; any other
// value maximised, with the size of the start-up's screen-width class (1: 1366 x 768,
// 4: 1280 x 800, any other class 1024 x 768).
ScreenLayout screenLayout(QChar screenMode, int checkmode);
// The layout of the settings and globals in force.
ScreenLayout setscreen();

// A device port setting: its number, 1 for 0 or blank.
int devicePort(const QString& setting);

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

// --- catalogue pages -----------------------------------------------------------------
struct CataloguePage {
    QString thno;
    QString tindex;
    QString thname;
    // The paging key: trimmed tindex followed by trimmed thno.
    QString pagingKey() const { return tindex.trimmed() + thno.trimmed(); }
};
// Every page of posgset in page order (tindex, then thno, MACHINE order).
std::vector<CataloguePage> cataloguePages(db::Connection& connection);
// True when page a comes before page b in page order.
bool pageBefore(const CataloguePage& a, const CataloguePage& b);

} // namespace memberpos::sale
