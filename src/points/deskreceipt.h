#pragma once
// The receipt and labels of a points-desk bill, printed after its commit from the stored
// lines: the layout rpoutfmtg7 over the merged receipt lines with the receipt's named
// values, once per copy, on the printer the settings name, or, with a receipt port set,
// the serial receipt program prg/rptset1.js once per copy with the port control
// `oMscomm1`; then one goods label per unit through rpoutfmtlb on the label printer. A
// missing layout, program or printer is said by name; the bill stays stored either way.
#include "platform/db/connection.h"
#include "platform/report/rowsource.h"
#include "platform/text/decimal.h"

#include <QString>
#include <QVariantMap>

namespace memberpos::points {

struct DeskReceiptRequest {
    QString tradeno;
    QString vipno;
    QString ctmno;
    QString ctmname;   // the name the desk showed when the button was touched
    QString pgoodno;   // the line's points item
    bool chip = false; // chip mode: the balance is the one written to the card
    text::Decimal chipBalance;
};

// The named values the layout reads (cVipno … nMaxline_no) and the receipt lines (every
// field of the stored lines and goodname, lines of one goods merged), from the stored bill.
struct DeskReceipt {
    QVariantMap values;
    report::VectorRows lines;
};
DeskReceipt buildDeskReceipt(db::Connection& connection, const DeskReceiptRequest& request);

// The label rows, the counter's: for each stored line of a positive quantity n =
// whole(quantity + 0.999) copies with lotno "k/n", n written with the quantity decimals.
report::VectorRows buildDeskLabels(db::Connection& connection, const QString& tradeno);

// The receipt step after a stored bill, through the counter's print road
// (sale::printReceiptJob) with the desk's own receipt settings and layout.
void printDeskReceipt(db::Connection& connection, const DeskReceiptRequest& request);

} // namespace memberpos::points
