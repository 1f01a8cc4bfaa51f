/*
 * Reads a stored points bill back from the database, turns it into named values, merged receipt
 * lines and label rows, and passes these to the shared receipt printing. The bill's time, lines
 * and points come from the tables, so the bill must already be readable on the connection given;
 * the card, member and chip balance come from the request. printDeskReceipt joins the two
 * builders, and the quantity decimals shape both the figures and the labels.
 */
#include "points/deskreceipt.h"

#include "points/batch_parts.h"

#include "core/globals.h"
#include "core/settings_catalogue.h"
#include "core/settings_values.h"
#include "platform/device/kvmscom.h"
#include "platform/report/layout.h"
#include "platform/report/rowsource.h"
#include "points/desk_messages.h"
#include "points/settings_positions.h"
#include "sale/afterprint_receipt.h"
#include "sale/printcontext.h"
#include "sale/settings_positions.h"

#include <QDir>

#include <algorithm>

namespace memberpos::points {

namespace marks = core::marks;
using text::Decimal;

namespace {

const QString kLayout = QStringLiteral("rpoutfmtg7");
const QString kSerialProgram = QStringLiteral("rptset1");

} // namespace

DeskReceipt buildDeskReceipt(db::Connection& c, const DeskReceiptRequest& r)
{
    DeskReceipt out;
    const std::string no = r.tradeno.toStdString();
    // A bill number without an outp row leaves both texts empty, and the receipt is still built.
    QString time, date;
    if (auto h = c.query("SELECT tradetime, tradedate FROM outp WHERE tradeno = ?", {no});
        h->next()) {
        time = QString::fromStdString(db::asText(h->value(0)));
        date = QString::fromStdString(db::asText(h->value(1)));
    }
    // Lines of one goods merge, their points summed.
    QVariantMap names;
    sale::ReceiptTable table =
        sale::receiptTable(sale::storedLines(c, r.tradeno, names), true, qtyDecimals(), names);
    out.lines = table.lines > 0 ? table.rows : report::VectorRows();
    const Decimal total = table.totalPoints.round(qtyDecimals());
    // The balance has three sources: the request's value in chip mode, the card's own total in
    // vipcnast when the setting is '0', otherwise the goodpoint row of this card and points item.
    // Where no row is found the balance keeps its initial value.
    Decimal balance;
    if (r.chip) {
        balance = r.chipBalance;
    } else if (core::markChar(marks::point_balance_by) == u'0') {
        if (const auto v =
                c.scalar("SELECT pointqty FROM vipcnast WHERE vipno = ?", {r.vipno.toStdString()}))
            balance = db::asDecimal(*v);
    } else if (const auto v =
                   c.scalar("SELECT pointqty FROM goodpoint WHERE vipno = ? AND goodno = ?",
                            {r.vipno.toStdString(), r.pgoodno.toStdString()})) {
        balance = db::asDecimal(*v);
    }
    const int d = qtyDecimals();
    // The layout finds these values by key, so renaming a key here needs the same change in the
    // layout.
    out.values = {{QStringLiteral("cVipno"), r.vipno},
                  {QStringLiteral("cCtmno"), r.ctmno},
                  {QStringLiteral("cTradeno"), r.tradeno},
                  {QStringLiteral("cStno"), QString()},
                  {QStringLiteral("cSalesno"), core::globals()._xnowuser.trimmed()},
                  {QStringLiteral("cCtmname"), r.ctmname},
                  {QStringLiteral("cTradetime"), time},
                  {QStringLiteral("dTradedate"), date},
                  {QStringLiteral("nTotpointqty"), QString::fromStdString(total.toString(d))},
                  {QStringLiteral("nPointqty"), QString::fromStdString(balance.toString(d))},
                  {QStringLiteral("nMaxline_no"), table.lines},
                  {QStringLiteral("pshowpoint"), true}};
    return out;
}

report::VectorRows buildDeskLabels(db::Connection& c, const QString& tradeno)
{
    QVariantMap names;
    return sale::labelTable(sale::storedLines(c, tradeno, names), qtyDecimals(), names);
}

void printDeskReceipt(db::Connection& c, const DeskReceiptRequest& r)
{
    DeskReceipt receipt = buildDeskReceipt(c, r);
    sale::ReceiptJob job;
    job.values = receipt.values;
    job.table.rows = receipt.lines;
    // The line count travels through the values map, so nMaxline_no has to stay convertible to a
    // number.
    job.table.lines = receipt.values.value(QStringLiteral("nMaxline_no")).toInt();
    if (core::mark(marks::label_print_on).trimmed().toInt() == 1)
        job.labels = buildDeskLabels(c, r.tradeno);
    const sale::ReceiptOutput receipts[] = {{marks::point_receipt_on, marks::point_receipt_printer,
                                             marks::point_receipt_port, marks::point_receipt_copies,
                                             kLayout, kSerialProgram, 1}};
    const QString dir = core::workDir().isEmpty() ? QDir::currentPath() : core::workDir();
    // The serial control and the context are locals lent by pointer, so they serve for the length
    // of the print call and must not be kept beyond it.
    device::Kvmscom serial(dir);
    sale::PrintContext context;
    context.connection = &c;
    context.serial = &serial;
    sale::printReceiptJob(receipts, job, context);
}

} // namespace memberpos::points
