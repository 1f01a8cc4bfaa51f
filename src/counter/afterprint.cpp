#include "counter/afterprint.h"

#include "core/settings_catalogue.h"
#include "counter/afterprint_roll.h"
#include "counter/afterprint_serial.h"
#include "counter/afterprint_standard.h"
#include "counter/output4.h"
#include "invoice/einvoice_print.h"
#include "platform/db/connection.h"
#include "platform/db/session.h"
#include "platform/db/view.h"

namespace memberpos::counter {

namespace marks = core::marks;

namespace {

bool on(core::MarkPos at)
{
    return core::markChar(at) == u'1';
}

int decimalsOf(core::MarkPos at)
{
    const QChar c = core::markChar(at);
    return c.isDigit() ? c.digitValue() : 0;
}

void printRoll(Output4& counter, const QString& tradeno)
{
    db::Connection& c = db::defaultConnection();
    RollBill bill;
    std::vector<RollLine> lines;
    if (!loadRollBill(c, tradeno, bill, lines))
        return;
    const RollText text = rollInvoiceText(bill, lines, decimalsOf(marks::price_decimals),
                                          decimalsOf(marks::qty_decimals));
    const QByteArray bytes = rollInvoiceBytes(text, counter.pmachtype, loadRollStore(c));
    sendRollInvoice(counter.kvmscom(), counter.pcomport, bytes);
}

void standardOnSerial(Output4& counter, const QString& tradeno)
{
    // The shop's own writer for a standard-format printer on the serial port.
    report::VectorRows rows;
    QVariantMap values;
    if (standardInvoiceData(tradeno, rows, values)) {
        values[QStringLiteral("cTalias")] = QStringLiteral("rows");
        runSerialProgram(QStringLiteral("udf_recppr3"), counter.kvmscom(), counter.pcomport, rows,
                         values);
    }
}

} // namespace

bool printStoredInvoice(Output4& counter)
{
    if (counter.pcondflag() == framework::kAdding || counter.pcondflag() == framework::kEditing ||
        !on(marks::inv3_printer_on) || !counter.header().hasRow())
        return false;
    const QString tradeno = QString::fromStdString(counter.header().text("tradeno")).trimmed();
    if (tradeno.isEmpty() ||
        !db::defaultConnection().scalar("SELECT tradeno FROM outp WHERE tradeno = ?",
                                        {tradeno.toStdString()}))
        return false;
    if (core::markChar(marks::inv3_connect) == u'0')
        return printStandardInvoice(tradeno);
    standardOnSerial(counter, tradeno);
    return true;
}

void printInvoice(Output4& counter, const QString& tradeno)
{
    // One format per sale, the first the settings name.
    if (on(marks::einvoice_wizard) && on(marks::einvoice_format))
        invoice::printEinvoice(tradeno);
    else if (on(marks::inv3_printer_on)) {
        if (core::markChar(marks::inv3_connect) == u'0') {
            printStandardInvoice(tradeno);
        } else {
            // The shop's own writer for a standard-format printer on the serial port.
            report::VectorRows rows;
            QVariantMap values;
            if (standardInvoiceData(tradeno, rows, values)) {
                values[QStringLiteral("cTalias")] = QStringLiteral("rows");
                runSerialProgram(QStringLiteral("udf_recppr3"), counter.kvmscom(), counter.pcomport,
                                 rows, values);
            }
        }
    } else if (on(marks::inv2_printer_on)) {
        printRoll(counter, tradeno);
    }
}

} // namespace memberpos::counter
