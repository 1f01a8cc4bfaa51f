/*
 * Produces the counter's invoices, for a stored bill or for the sale still open on the screen.
 * printInvoice picks one format from the settings and reads the bill by its number. prnbtn works
 * on the counter's header and line views: it writes payment, tax kind and currency, checks the
 * invoice roll, takes invoice numbers and then a bill number, and prints last. That order matters,
 * because a number once taken stays used even when a later step refuses. Both ways share the
 * standard layout and the serial program udf_recppr3, chosen by the same connection setting.
 */
#include "counter/afterprint.h"

#include "core/docnumbers.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "counter/afterprint_roll.h"
#include "counter/afterprint_serial.h"
#include "counter/afterprint_standard.h"
#include "counter/checkout_messages.h"
#include "counter/checkout_rules.h"
#include "counter/output4.h"
#include "invoice/einvoice_print.h"
#include "ledger/invoiceno.h"
#include "platform/db/connection.h"
#include "platform/db/session.h"
#include "platform/db/view.h"

#include <QLineEdit>
#include <algorithm>

namespace memberpos::counter {

namespace marks = core::marks;

namespace {

// Only the character '1' counts as on; a blank or any other character is off.
bool on(core::MarkPos at)
{
    return core::markChar(at) == u'1';
}

int decimalsOf(core::MarkPos at)
{
    // A setting that is not a digit, such as a blank, gives 0 decimals.
    const QChar c = core::markChar(at);
    return c.isDigit() ? c.digitValue() : 0;
}

void printRoll(Output4& counter, const QString& tradeno)
{
    db::Connection& c = db::defaultConnection();
    RollBill bill;
    std::vector<RollLine> lines;
    // A bill that cannot be loaded ends here, before anything is sent to the port.
    if (!loadRollBill(c, tradeno, bill, lines))
        return;
    const RollText text = rollInvoiceText(bill, lines, decimalsOf(marks::price_decimals),
                                          decimalsOf(marks::qty_decimals));
    const QByteArray bytes = rollInvoiceBytes(text, counter.pmachtype, loadRollStore(c));
    sendRollInvoice(counter.kvmscom(), counter.pcomport, bytes);
}

int taxKindOfBox(const QString& kindText)
{
    // The number returned is stored as the sale's taxmark and steers prnbtn: 1 and 2 take invoice
    // numbers. Any other text, a blank one included, gives 3, which takes none.
    if (kindText == u"三聯")
        return 1;
    if (kindText == u"二聯")
        return 2;
    return 3;
}

// The bill number of a sale by the numbering mode, each taken in a transaction of its
// own; empty when the mode numbers nothing (the number typed stays).
QString saleBillNumber(db::Connection& c, const QDate& date)
{
    // Mode '1' and unknown modes match no branch and reach the empty result, which showBill
    // ignores, so the number in the box stays.
    const QChar mode = core::markChar(marks::sale_no_mode);
    const QString prefix = core::mark(marks::sale_no_prefix);
    if (mode == u'0')
        return core::getbotno(c, QStringLiteral("seqno"), QStringLiteral("outseqno"), prefix, u'1');
    // The day mode passes an empty prefix, unlike the other modes: the number is built from the
    // day period and a two-digit counter.
    if (mode == u'2')
        return core::getbotn(c, QStringLiteral("oseqno"), QStringLiteral("seqno"), {}, u'1', {},
                             core::billDayPeriod(date), 2, u'0');
    if (mode == u'3')
        return core::getbotn(c, QStringLiteral("oseqno"), QStringLiteral("seqno"), prefix, u'1', {},
                             core::billMonthPeriod(date), 4, u'1');
    return {};
}

// A zero-tax sale's bill number: modes '0', '2' and above only.
QString zeroTaxBillNumber(db::Connection& c, const QDate& date)
{
    // Shares the counters of saleBillNumber, but the day mode here passes the prefix, another day
    // period and a width of 3 instead of 2. Modes 3 to 9 all number by month.
    const QChar mode = core::markChar(marks::sale_no_mode);
    const QString prefix = core::mark(marks::sale_no_prefix);
    if (mode == u'0')
        return core::getbotno(c, QStringLiteral("seqno"), QStringLiteral("outseqno"), prefix, u'1');
    if (mode == u'2')
        return core::getbotn(c, QStringLiteral("oseqno"), QStringLiteral("seqno"), prefix, u'1', {},
                             core::zeroTaxBillDayPeriod(date), 3, u'1');
    if (mode.isDigit() && mode.digitValue() >= 3)
        return core::getbotn(c, QStringLiteral("oseqno"), QStringLiteral("seqno"), prefix, u'1', {},
                             core::billMonthPeriod(date), 4, u'1');
    return {};
}

} // namespace

// Returns false before any change when there is no header row or the sale is neither being added
// nor edited. Later refusals come after the payment fields have been written to the header, and
// possibly after numbers have been taken.
bool prnbtn(Output4& counter)
{
    db::View& header = counter.header();
    db::View& lines = counter.lines();
    if (!header.hasRow() ||
        (counter.pcondflag() != framework::kAdding && counter.pcondflag() != framework::kEditing))
        return false;
    const auto boxOf = [&counter](const char* name) {
        return counter.findChild<QLineEdit*>(QString::fromLatin1(name));
    };
    // A box that is not found reads as blank. The tax kind then becomes 3, the date comes from the
    // header and the payment is zero.
    const auto boxText = [&](const char* name) {
        QLineEdit* b = boxOf(name);
        return b ? b->text().trimmed() : QString();
    };

    // Text that is no number converts to 0, so a blank, zero or negative setting falls back to 8
    // lines; this also keeps the division below from dividing by zero.
    const int perPage = [] {
        const int l = core::mark(marks::inv_lines_per_page).trimmed().toInt();
        return l <= 0 ? 8 : l;
    }();
    // Only lines that lineOnSale accepts count towards the pages, rounded up: 17 lines at 8 a page
    // give (17 + 7) / 8 = 3 pages.
    int kept = 0;
    for (int i = 0; i < lines.rowCount(); ++i)
        kept += lineOnSale(lines, i) ? 1 : 0;
    const int pages = (kept + perPage - 1) / perPage;

    const int taxKind = taxKindOfBox(boxText("Getkey11"));
    // The date typed in the box goes first; the header's tradedate, written with dashes, is used
    // only when the box holds no valid date.
    QDate date = QDate::fromString(boxText("Getkey1"), QStringLiteral("yyyy/MM/dd"));
    if (!date.isValid())
        date = QDate::fromString(QString::fromStdString(header.text("tradedate")),
                                 QStringLiteral("yyyy-MM-dd"));
    // The thousands separators must go before parsing: "1,250" is read as 1250. Text that still
    // does not parse is written as zero.
    const auto total = text::Decimal::parse(boxText("Stextbox3").remove(u',').toStdString());
    header.setValue("moneypay", total ? *total : text::Decimal(), db::Fit::Cut);
    header.setValue("taxmark", text::Decimal(taxKind));
    header.setValue("curtype", std::string("NTD"), db::Fit::Cut);
    header.setValue("exrate", text::Decimal(1));

    db::Connection& c = db::defaultConnection();
    // Keeps the header's tradeno and the number box the same; an empty number changes neither.
    const auto showBill = [&](const QString& number) {
        if (number.isEmpty())
            return;
        header.setValue("tradeno", number.toStdString(), db::Fit::Cut);
        if (QLineEdit* b = boxOf("Fgetkey1"))
            b->setText(number);
    };

    // Kind 3 leaves before the roll is read, so it needs no valid roll and prints nothing. A sale
    // being edited keeps its bill number.
    if (taxKind == 3) {
        if (counter.pcondflag() == framework::kAdding)
            showBill(zeroTaxBillNumber(c, date));
        return true;
    }

    // The roll is checked as the checkout checks it, with its messages in its order.
    const QString serial = currentRollSerial();
    // The same serial is passed to getrecp below, so the numbers are asked for on the roll that
    // was checked.
    const auto roll = readRollRow(c, serial);
    // This test comes first because the checks after it dereference the roll. A missing roll gets
    // the rollConfigOwn message.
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
    // A three-part invoice takes one number a page, and at least one even when no line counts; a
    // two-part invoice takes one however many pages there are. A roll with rfixmark 1 makes the
    // sale three-part even when the box says two-part.
    const int count = threePart ? std::max(pages, 1) : 1;
    QString rem;
    for (int i = 0; i < count; ++i) {
        const auto number =
            ledger::getrecp(c, QStringLiteral("recpseq"),
                            threePart ? QStringLiteral("nowcount3") : QStringLiteral("nowcount2"),
                            threePart ? QStringLiteral("rphead3") : QStringLiteral("rphead2"),
                            QStringLiteral("1"), {}, threePart ? 1 : 2, serial);
        // No value ends the print without a message from here; a used-up roll comes back as
        // kNoData and is reported below.
        if (!number)
            return false;
        // The roll can run out between pages. With three pages and the second refused, rem keeps
        // the first number and its slash, so the number already used stays visible on the sale.
        if (*number == ledger::kNoData) {
            if (threePart)
                header.setValue("rem", rem.toStdString(), db::Fit::Cut);
            core::msgbox(core::text(msg::rollUsedUp));
            return false;
        }
        // Each turn overwrites recpno, so it ends as the last number taken, while rem gathers them
        // all, each followed by a slash.
        header.setValue("recpno", number->toStdString(), db::Fit::Cut);
        rem += *number + u'/';
    }
    if (threePart)
        header.setValue("rem", rem.toStdString(), db::Fit::Cut);

    // Taken only after all invoice numbers were obtained, so a refused roll uses up no bill
    // number.
    showBill(saleBillNumber(c, date));

    if (core::markChar(marks::inv3_connect) == u'0')
        return printStandardInvoice(header, lines);
    report::VectorRows rows;
    QVariantMap values;
    if (!standardInvoiceData(header, lines, rows, values))
        return false;
    // Tells the serial program the name under which it finds the line table.
    values[QStringLiteral("cTalias")] = QStringLiteral("rows");
    runSerialProgram(QStringLiteral("udf_recppr3"), counter.kvmscom(), counter.pcomport, rows,
                     values);
    return true;
}

// The e-invoice needs both of its switches; with only one on, the choice moves on to the printer
// settings. With none of them on, nothing is printed.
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
            // The program runs only when the stored bill yielded its data.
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
