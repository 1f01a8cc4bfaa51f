#include "sale/afterprint.h"

#include "core/docnumbers.h"
#include "core/markon.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "invoice/einvoice_print.h"
#include "invoice/settings_positions.h"
#include "ledger/billread.h"
#include "ledger/invoiceno.h"
#include "ledger/settings_positions.h"
#include "platform/db/connection.h"
#include "platform/db/session.h"
#include "platform/db/view.h"
#include "sale/afterprint_roll.h"
#include "sale/afterprint_serial.h"
#include "sale/afterprint_standard.h"
#include "sale/checkout_messages.h"
#include "sale/checkout_rules.h"
#include "sale/settings_positions.h"

#include <algorithm>

namespace memberpos::sale {

namespace marks = core::marks;

namespace {

void printRoll(const QString& tradeno, const PrintContext& context)
{
    db::Connection& c = *context.connection;
    RollBill bill;
    std::vector<RollLine> lines;
    if (!loadRollBill(c, tradeno, bill, lines))
        return;
    const RollText text = rollInvoiceText(bill, lines, ledger::markDigit(marks::price_decimals),
                                          ledger::markDigit(marks::qty_decimals));
    const QByteArray bytes = rollInvoiceBytes(text, context.rollModel, loadRollStore(c));
    sendRollInvoice(*context.serial, context.serialPort, bytes);
}

// The bill number of a sale by the numbering mode, each taken in a transaction of its
// own; empty when the mode numbers nothing (the number typed stays). A zero-tax sale
// numbers by day in mode '2' with the prefix and three digits, and by month in every mode
// from '3' on.
QString billNumber(db::Connection& c, const QDate& date, bool zeroTax)
{
    const QChar mode = core::markChar(marks::sale_no_mode);
    const QString prefix = core::mark(marks::sale_no_prefix);
    if (mode == u'0')
        return core::getbotno(c, QStringLiteral("seqno"), QStringLiteral("outseqno"), prefix, u'1');
    if (mode == u'2' && zeroTax)
        return core::getbotn(c, QStringLiteral("oseqno"), QStringLiteral("seqno"), prefix, u'1', {},
                             core::zeroTaxBillDayPeriod(date), 3, u'1');
    if (mode == u'2')
        return core::getbotn(c, QStringLiteral("oseqno"), QStringLiteral("seqno"), {}, u'1', {},
                             core::billDayPeriod(date), 2, u'0');
    if (zeroTax ? (mode.isDigit() && mode.digitValue() >= 3) : mode == u'3')
        return core::getbotn(c, QStringLiteral("oseqno"), QStringLiteral("seqno"), prefix, u'1', {},
                             core::billMonthPeriod(date), 4, u'1');
    return {};
}

} // namespace

bool prnbtn(const PrintKeySale& sale, const PrintContext& context)
{
    db::View& header = sale.header;
    db::View& lines = sale.lines;
    if (!header.hasRow() || (!sale.adding && !sale.editing))
        return false;

    const int perPage = [] {
        const int l = core::mark(marks::inv_lines_per_page).trimmed().toInt();
        return l <= 0 ? 8 : l;
    }();
    int kept = 0;
    for (int i = 0; i < lines.rowCount(); ++i)
        kept += lineOnSale(lines, i) ? 1 : 0;
    const int pages = (kept + perPage - 1) / perPage;

    const int taxKind = sale.taxKind;
    QDate date = sale.date;
    if (!date.isValid())
        date = QDate::fromString(QString::fromStdString(header.text("tradedate")),
                                 QStringLiteral("yyyy-MM-dd"));
    header.setValue("moneypay", sale.total, db::Fit::Cut);
    header.setValue("taxmark", text::Decimal(taxKind));
    header.setValue("curtype", std::string("NTD"), db::Fit::Cut);
    header.setValue("exrate", text::Decimal(1));

    db::Connection& c = *context.connection;
    const auto showBill = [&](const QString& number) {
        if (number.isEmpty())
            return;
        header.setValue("tradeno", number.toStdString(), db::Fit::Cut);
        if (sale.showBillNumber)
            sale.showBillNumber(number);
    };

    // A sale without an invoice (zero tax, or invoices switched off as the checkout reads
    // the switch) only takes its bill number: a shop without invoices has no roll to check.
    if (taxKind == 3 || !core::markOn(marks::invoice_wizard)) {
        if (sale.adding)
            showBill(billNumber(c, date, true));
        return true;
    }

    // The roll is checked as the checkout checks it, with its messages in its order.
    const QString serial = currentRollSerial();
    const auto roll = readRollRow(c, serial);
    if (!roll || rollMisconfigured(*roll)) {
        core::msgbox(
            core::text(roll && roll->rfixmark == 1 ? msg::rollConfigRfix : msg::rollConfigOwn));
        return false;
    }
    if (rollUsedUp(*roll)) {
        core::msgbox(core::text(msg::rollUsedUp));
        return false;
    }
    if (!rollServesMonth(*roll, date)) {
        core::msgbox(core::text(msg::rollNotThisMonth));
        return false;
    }

    // Each number is taken in a transaction of its own: a number handed out stays used
    // whether or not the sale is ever stored.
    const bool threePart = taxKind == 1 || roll->rfixmark == 1;
    const int count = threePart ? std::max(pages, 1) : 1;
    QString rem;
    for (int i = 0; i < count; ++i) {
        const auto number =
            ledger::getrecp(c, QStringLiteral("recpseq"),
                            threePart ? QStringLiteral("nowcount3") : QStringLiteral("nowcount2"),
                            threePart ? QStringLiteral("rphead3") : QStringLiteral("rphead2"),
                            QStringLiteral("1"), {}, threePart ? 1 : 2, serial);
        if (!number)
            return false;
        if (*number == ledger::kNoData) {
            if (threePart)
                header.setValue("rem", rem.toStdString(), db::Fit::Cut);
            core::msgbox(core::text(msg::rollUsedUp));
            return false;
        }
        header.setValue("recpno", number->toStdString(), db::Fit::Cut);
        rem += *number + u'/';
    }
    if (threePart)
        header.setValue("rem", rem.toStdString(), db::Fit::Cut);

    showBill(billNumber(c, date, false));

    if (core::markChar(marks::inv3_connect) == u'0')
        return printStandardInvoice(header, lines);
    report::VectorRows rows;
    QVariantMap values;
    if (!standardInvoiceData(header, lines, rows, values))
        return false;
    values[QStringLiteral("cTalias")] = QStringLiteral("rows");
    runSerialProgram(QStringLiteral("udf_recppr3"), *context.serial, context.serialPort, rows,
                     values);
    return true;
}

void printInvoice(const QString& tradeno, const PrintContext& context)
{
    db::Connection& c = *context.connection;
    // One format per sale, the first the settings name.
    if (core::markOn(marks::einvoice_wizard) && core::markOn(marks::einvoice_format))
        invoice::printEinvoice(c, tradeno);
    else if (core::markOn(marks::inv3_printer_on)) {
        if (core::markChar(marks::inv3_connect) == u'0') {
            printStandardInvoice(c, tradeno);
        } else {
            // The shop's own writer for a standard-format printer on the serial port.
            report::VectorRows rows;
            QVariantMap values;
            if (standardInvoiceData(c, tradeno, rows, values)) {
                values[QStringLiteral("cTalias")] = QStringLiteral("rows");
                runSerialProgram(QStringLiteral("udf_recppr3"), *context.serial, context.serialPort,
                                 rows, values);
            }
        }
    } else if (core::markOn(marks::inv2_printer_on)) {
        printRoll(tradeno, context);
    }
}

} // namespace memberpos::sale
