#pragma once
// The receipt of a points-desk bill, printed after its commit from the stored lines: the
// layout rpoutfmtg7 over the merged receipt lines with the receipt's named values, once
// per copy, on the printer the settings name. A missing layout or printer is said by name;
// the bill stays stored either way.
#include "platform/db/connection.h"
#include "platform/report/renderer.h"
#include "platform/text/decimal.h"

#include <QString>
#include <QVariantMap>
#include <functional>

class QWidget;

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

// The named values the layout reads (cVipno … nMaxline_no) and the receipt lines as
// (goodno, goodname, pointqty, line_no) rows, from the stored bill.
struct DeskReceipt {
    QVariantMap values;
    std::vector<QVariantList> lines;
};
DeskReceipt buildDeskReceipt(db::Connection& connection, const DeskReceiptRequest& request);

// Where the rendered copies go: the printer named (tests write PDFs). Returns false when
// the printer is not there.
using ReceiptSink = std::function<bool(const report::Document& doc, const QString& printer)>;
ReceiptSink setReceiptSink(ReceiptSink sink);

// The receipt step after a stored bill.
void printDeskReceipt(db::Connection& connection, const DeskReceiptRequest& request,
                      QWidget* parent);

} // namespace memberpos::points
