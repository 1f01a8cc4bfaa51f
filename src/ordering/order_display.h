#pragma once
// What the guest sees of the line just ordered: the pole display's text lines (by its
// kind and text mode), the eight-digit display's frame, and the second screen's summary.
// Widths count display columns (a double-byte character takes two) and every cut falls on
// a character boundary; a layout narrower than its texts is cut to the width, never padded
// by a negative count.
#include "ordering/order_totals.h"
#include "platform/device/secondscreen.h"
#include "platform/text/decimal.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace memberpos::ordering {

// The line shown and the order's figures.
struct DisplayLine {
    QString goodname2, rem;
    text::Decimal qty, price;
    text::Decimal total; // the order's amount plus tax
    int qtyDecimals = 0, priceDecimals = 0, amountDecimals = 0;
};

// The line `lines` stands on (nothing when it stands on none) with the order's total and the
// screen's decimals.
DisplayLine displayLine(db::View& lines, const OrderTotals& totals, const OrderDecimals& d);

// The second screen's row of the line `lines` stands on: its key, name, remark, quantity,
// price and group (the kind, note and print mark are the caller's).
device::SecondScreen::Line screenRow(db::View& lines);

// The display columns of a text.
int displayColumns(const QString& text);
// The text cut on a character boundary to at most `columns`, then filled with blanks to
// exactly `columns` (a double-byte character that would cross the edge gives a blank).
QString fitColumns(const QString& text, int columns);
// `count` blanks, none for a count below 1.
QString blanks(int count);

// The pole display's lines, before they are encoded: `kind` '0' the text lines of
// `textMode` ('0', '1', '2'; any other: none), '1' the PRICE/TOTAL lines; `width` the
// columns of a line (0: 30).
QStringList poleLines(QChar kind, QChar textMode, int width, const DisplayLine& line);
// The bytes sent: the form feed and the lines in code page 950.
QByteArray poleBytes(const QStringList& lines);
// The eight-digit display: the unit price with lamp 1 when `showTotal` is '0', else the
// total with lamp 2.
QByteArray disp8Bytes(QChar showTotal, const DisplayLine& line);
// The second screen's summary of the line: its name and remark; its quantity " X " its
// price "=" its amount; the order's total; `itemcount` as the screen counts; cash 0.
device::SecondScreen::Summary screenSummary(const DisplayLine& line, int itemcount);

} // namespace memberpos::ordering
