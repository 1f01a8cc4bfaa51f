#pragma once
// What the prepaid receipt window does once a receipt is stored: the cash drawer, the
// uniform invoice (standard or roll format) and the prepaid receipt. Each stands alone: a
// failure shows its message and ends that print only, so the receipt still prints after
// a failed invoice. The invoices and the receipt are built from the receipt's row on the
// central server (st_preout), read on the cloud-prepaid link; an invoice bills the money
// received (taxamount), never the bonus.
#include "platform/db/db_fwd.h"
#include "platform/report/rowsource.h"
#include "platform/text/decimal.h"
#include "sale/afterprint_roll.h"

#include <QString>
#include <QVariantMap>

#include <optional>
namespace memberpos::device {
class Kvmscom;
}

namespace memberpos::instalments {

// The six bytes that open the drawer.
inline const QByteArray kDrawerKick("\x1b\x70\x30\x20\x32\xfa", 6);
// The text of the first blank line that pads the standard invoice.
inline constexpr char kPrepaidBlankBelow[] = "     ----- 以下空白 -----";

// The window's serial port of the drawer: drawer_port, 0 read as 1.
int prepaidDrawerPort();

// Opens the drawer when drawer_on is '1': on the serial port `boxPort` (a port that does
// not open leaves it closed without a word), or through receipt printer 1.
void openPrepaidDrawer(device::Kvmscom& com, int boxPort);

// The receipt row (st_preout) of `cashino` by column name on the cloud-prepaid link's
// handle; nullopt when the query failed.
std::optional<QVariantMap> readPreout(int handle, const QString& cashino);

// The roll invoice's six text lines of a receipt row.
sale::RollText prepaidRollText(const QVariantMap& row, int priceDecimals, int qtyDecimals,
                               int amountDecimals);

// The standard invoice's line table and named values of a receipt row.
void prepaidStandardData(db::Connection& c, const QVariantMap& row, report::VectorRows& rows,
                         QVariantMap& values);

// The three prints, each opening the cloud-prepaid link first.
void printPrepaidStandardInvoice(db::Connection& c, device::Kvmscom& com, const QString& cashino);
void printPrepaidRollInvoice(db::Connection& c, device::Kvmscom& com, const QString& cashino);
void printPrepaidReceipt(db::Connection& c, const QString& cashino);

} // namespace memberpos::instalments
