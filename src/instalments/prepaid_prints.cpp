/*
 * Turns one stored row of st_preout into a standard invoice, a roll invoice or a receipt, and
 * opens the cash drawer. Both invoice prints check the current roll first, then take a number
 * where the tax setting calls for one and write it into the row, and only then read the row, so
 * the number printed is the one stored. The receipt print takes no number and reads the row as it
 * finds it. Small helpers turn the row's values into trimmed text, decimals and dates, with blanks
 * and zeros for what is absent. Nothing is kept here between prints: the row on the server links
 * an invoice with the receipt printed after it.
 */
#include "instalments/prepaid_prints.h"

#include "core/capital.h"
#include "core/central_settings.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "framework/reportrun.h"
#include "framework/showgrid.h"
#include "instalments/messages.h"
#include "instalments/settings_positions.h"
#include "ledger/billread.h"
#include "ledger/invoiceno.h"
#include "ledger/prepaid.h"
#include "platform/db/connection.h"
#include "platform/device/kvmscom.h"
#include "platform/device/rawprinter.h"
#include "platform/odbc/link.h"
#include "platform/text/big5.h"
#include "sale/afterprint_serial.h"
#include "sale/afterprint_standard.h"
#include "sale/checkout_messages.h"
#include "sale/checkout_rules.h"
#include "sale/poledisplay.h"
#include "sale/salerules.h"
#include "sale/settings_positions.h"

#include <QDate>
#include <QDateTime>
#include <QSqlRecord>

namespace memberpos::instalments {

namespace marks = core::marks;
using text::Decimal;

namespace {

bool on(core::MarkPos at)
{
    return core::markChar(at) == u'1';
}

void say(const core::Message& m)
{
    core::msgbox(core::text(m));
}

// The cloud-prepaid link opened anew into its handle; kNoLink (and the message) when it
// cannot be opened.
int openPrepaidLink()
{
    const int h = core::openLinkBlock(core::links::cloudpreconn);
    // Any handle of 0 or below counts as a failure, which is why the prints test for h <= 0 and
    // then leave without a message of their own.
    if (h <= 0) {
        say(msg::linkDown);
        return odbc::kNoLink;
    }
    return h;
}

QString text(const QVariantMap& row, const char* column)
{
    // A column that is absent and one that is null both read as empty text, so a layout gets a
    // blank instead of an error.
    const QVariant v = row.value(QString::fromLatin1(column));
    return v.isNull() ? QString() : v.toString().trimmed();
}

Decimal number(const QVariantMap& row, const char* column)
{
    // Text that does not parse as a number, such as that of a null column, counts as 0.
    return Decimal::parse(text(row, column).toStdString()).value_or(Decimal());
}

// A date column as the server gives it, in 'yyyymmdd'.
QString dateText(const QVariantMap& row, const char* column)
{
    const QVariant v = row.value(QString::fromLatin1(column));
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDate || v.metaType().id() == QMetaType::QDateTime)
        return v.toDate().toString(QStringLiteral("yyyyMMdd"));
    // A date that comes as text loses its dashes and whatever follows the day: '2024-03-05
    // 10:20:00' becomes '20240305 10:20:00' and then '20240305'.
    QString t = v.toString().trimmed();
    t.remove(u'-');
    return t.left(8);
}

std::string u8(const QString& s)
{
    return s.toStdString();
}

// A number in a field of `width` characters with `decimals` places, its blanks trimmed;
// asterisks when it does not fit.
QString fitted(const Decimal& v, int width, int decimals)
{
    // The width counts the decimal point: width 6 with 2 decimals gives the picture '999.99', and
    // with none '999999'.
    const QString picture =
        decimals > 0 ? QString(width - decimals - 1, u'9') + u'.' + QString(decimals, u'9')
                     : QString(width, u'9');
    return framework::pictureText(v, picture).trimmed();
}

// `left`, blanks, `right`: `right` ends at the line's last column.
std::string alignedRight(const std::string& left, const std::string& right)
{
    // Widths are counted in Big5 bytes, not characters, because a Chinese character fills two
    // columns of the roll. The test before the subtraction keeps the unsigned difference from
    // wrapping when both texts already fill the line; they are then joined without a blank.
    const std::size_t used = text::big5Width(left) + text::big5Width(right);
    const auto width = std::size_t(sale::kRollLineBytes);
    return left + std::string(used < width ? width - used : 0, ' ') + right;
}

// The roll in use, its store, and the tests both invoices run; false (with the message)
// when the invoice cannot be given a number.
std::optional<sale::RollRow> currentRoll(db::Connection& c)
{
    // Holds nothing when no row is read for the current serial. The standard invoice then goes on
    // with a blank roll row, while the roll invoice stops with a message.
    return sale::readRollRow(c, sale::currentRollSerial());
}

// Writes the invoice number into the receipt's row: false (with the message) when the
// row did not take it, so no invoice prints whose number the receipt and its void lack.
bool storeInvoiceNumber(int h, const QString& cashino, const QString& recpno)
{
    const auto r = odbc::runStatement(
        h, QStringLiteral("UPDATE st_preout SET recpno = ? WHERE cashino = ?"), {recpno, cashino});
    // Exactly one row must have changed: a statement that ran well but found no receipt with this
    // cashino is a failure too.
    if (r.ok && r.rowsAffected == 1)
        return true;
    core::msgbox(core::text(msg::invoiceNumberNotStored).arg(recpno));
    return false;
}

int portOrOne(core::MarkPos at)
{
    // toInt gives 0 for blank or unreadable text as well, so a setting that was never filled in
    // also means port 1.
    const int p = core::mark(at).trimmed().toInt();
    return p == 0 ? 1 : p;
}

// The store of a roll by its titleno, into the values the invoice layouts read.
void storeValues(db::Connection& c, const QString& titleno, QVariantMap& v)
{
    QString name, idno, tel, address;
    Decimal chkrpno, recpform;
    try {
        auto q = c.query("SELECT titlename, idno, tel1, addresss, chkrpno, recpform FROM "
                         "company WHERE titleno = ?",
                         {titleno.trimmed().toStdString()});
        if (q->next()) {
            name = QString::fromStdString(db::asText(q->value(0))).trimmed();
            idno = QString::fromStdString(db::asText(q->value(1))).trimmed();
            tel = QString::fromStdString(db::asText(q->value(2))).trimmed();
            address = QString::fromStdString(db::asText(q->value(3))).trimmed();
            chkrpno = db::asDecimal(q->value(4));
            recpform = db::asDecimal(q->value(5));
        }
    } catch (const db::DbError&) {
        // Without the store table the store values stay blank.
    }
    // These are set even when no store was found, so the layouts meet every name, with empty text
    // or 0 in it. Each text goes in under two names.
    v[QStringLiteral("cNowtitlename")] = v[QStringLiteral("lcTitlename")] = name;
    v[QStringLiteral("cNowidno")] = v[QStringLiteral("lcTidno")] = idno;
    v[QStringLiteral("cNowtel1")] = v[QStringLiteral("lcTtel1")] = tel;
    v[QStringLiteral("cNowaddresss")] = v[QStringLiteral("lcTaddresss")] = address;
    v[QStringLiteral("nChkrpno")] = chkrpno.toDouble();
    v[QStringLiteral("nRecpform")] = recpform.toDouble();
}

QString lookup(db::Connection& c, const char* sql, const QString& key)
{
    // An empty key asks the database nothing. No row and a database error both give empty text as
    // well, so a name that cannot be found leaves a blank on the paper and does not stop the
    // print.
    if (key.trimmed().isEmpty())
        return {};
    try {
        const auto v = c.scalar(sql, {db::Value{key.trimmed().toStdString()}});
        return v ? QString::fromStdString(db::asText(*v)).trimmed() : QString();
    } catch (const db::DbError&) {
        return {};
    }
}

} // namespace

int prepaidDrawerPort()
{
    return portOrOne(marks::drawer_port);
}

void openPrepaidDrawer(device::Kvmscom& com, int boxPort)
{
    if (!on(marks::drawer_on))
        return;
    // Only '0' takes the serial route; any other character, a blank included, goes on to receipt
    // printer 1 below.
    if (core::markChar(marks::drawer_via_printer) == u'0') {
        // The port is tried first: a drawer that is not there stays closed without a word.
        if (com.portOpen())
            com.setPortOpen(false);
        if (!com.setCommPort(prepaidDrawerPort()) || !com.setPortOpen(true))
            return;
        // The opening above was only a trial. The port is released again before sendToPort is
        // given the same device object with the port to send to.
        com.setPortOpen(false);
        sale::sendToPort(com, boxPort, kDrawerKick);
        return;
    }
    // The printer route needs both a printer name and receipt1_on at '1'; without either of them
    // nothing is sent and nothing is said.
    const QString printer = core::mark(marks::receipt1_printer).trimmed();
    if (!printer.isEmpty() && on(marks::receipt1_on))
        device::rawPrinter().send(printer, kDrawerKick, QStringLiteral("drawer"));
}

namespace {

// Takes the roll's next number of the three-part track (or the two-part one) and stores it
// on the receipt `cashino`; false, the user told where there is something to tell, when
// either fails.
bool numberReceipt(db::Connection& c, int h, const QString& cashino, const QString& roll,
                   bool three)
{
    // The flag picks the counter column, the head column and the track argument together: true
    // gives nowcount3, rphead3 and 1, false gives nowcount2, rphead2 and 2. The three must change
    // together, or a number would be built from one track's counter and the other's head.
    const std::optional<QString> number =
        ledger::getrecp(c, QStringLiteral("recpseq"),
                        three ? QStringLiteral("nowcount3") : QStringLiteral("nowcount2"),
                        three ? QStringLiteral("rphead3") : QStringLiteral("rphead2"),
                        QStringLiteral("1"), {}, three ? 1 : 2, roll);
    // Two failures are told apart: no value at all ends here without a message, while kNoData
    // means the roll is used up and is reported below.
    if (!number)
        return false;
    if (*number == ledger::kNoData) {
        say(sale::msg::rollUsedUp);
        return false;
    }
    return storeInvoiceNumber(h, cashino, *number);
}

} // namespace

std::optional<QVariantMap> readPreout(int handle, const QString& cashino)
{
    // Callers must tell two results apart: nullopt means the statement failed, while an empty map
    // means that it ran and found no receipt, which the helpers then read as blanks and zeros.
    const auto r = odbc::runStatement(
        handle, QStringLiteral("SELECT * FROM st_preout WHERE cashino = ?"), {cashino}, 1);
    if (!r.ok)
        return std::nullopt;
    QVariantMap row;
    // The column names are put in lower case because the other functions look them up in lower
    // case and the map's keys are case-sensitive.
    if (!r.rows.empty())
        for (int i = 0; i < r.record.count(); ++i)
            row[r.record.fieldName(i).toLower()] = r.rows.front().value(i);
    return row;
}

sale::RollText prepaidRollText(const QVariantMap& row, int priceDecimals, int qtyDecimals,
                               int amountDecimals)
{
    // The amount is rounded once, before any line is built, so the item line and the total start
    // from the same figure.
    const Decimal billed = number(row, "taxamount").round(amountDecimals);
    sale::RollText t;
    // Every line is first cut and then padded to kRollLineBytes, both in Big5 bytes, so each one
    // fills the roll's width exactly whatever the row holds.
    const auto add = [&t](const std::string& line) {
        t.lines.push_back(
            text::big5Pad(text::big5Cut(line, sale::kRollLineBytes), sale::kRollLineBytes));
    };
    add(u8(dateText(row, "datadate")) + ' ' + u8(text(row, "tradetime")) + std::string(10, ' '));
    // The buyer's number is both cut and padded to 8 bytes, so the salesperson's label starts in
    // the same column with or without one. The salesperson's number is cut to 5.
    add("統編:" + text::big5Pad(text::big5Cut(u8(text(row, "ctmidno")), 8), 8) +
        " 人員:" + text::big5Cut(u8(text(row, "salesno")), 5));
    add("序:" + text::big5Pad(u8(text(row, "cashino")), 10) + " 頁:1/1");
    add(u8(core::mark(marks::prepaid_invoice_item)));
    // The quantity is fixed at 1, so the unit price and the line amount are both the billed
    // figure. With 500 billed and no decimals the left part is '$500*1' and the right part
    // '500TX'.
    add(alignedRight("$" + u8(fitted(billed, 6, priceDecimals)) + "*" +
                         u8(fitted(Decimal(1), 3, qtyDecimals)),
                     u8(fitted(billed, 6, amountDecimals)) + "TX"));
    add(alignedRight("合計:", "$" + u8(fitted(billed, 8, amountDecimals))));
    // The six lines make up one form, so its only end is the index of the last line, 5. This must
    // be set after the last add, since it is taken from the size.
    t.formEnds = {t.lines.size() - 1};
    t.feedToFormEnd = false;
    return t;
}

void prepaidStandardData(db::Connection& c, const QVariantMap& row, report::VectorRows& rows,
                         QVariantMap& v)
{
    const int amountDecimals = ledger::markDigit(marks::amount_decimals);
    const Decimal billed = number(row, "taxamount").round(amountDecimals);
    v[QStringLiteral("cTradeno")] = text(row, "cashino");
    v[QStringLiteral("cRecpno")] = text(row, "recpno");
    v[QStringLiteral("cCtmno")] = text(row, "ctmno");
    v[QStringLiteral("cIdno")] = text(row, "ctmidno");
    v[QStringLiteral("cTradetime")] = text(row, "tradetime");
    v[QStringLiteral("cSalesno")] = text(row, "salesno");
    v[QStringLiteral("nCashpay")] = number(row, "cashpay").toDouble();
    v[QStringLiteral("nPreamt")] = number(row, "preamt").toDouble();
    // The same billed amount goes in under three names and the tax as 0, so the layouts see one
    // untaxed line whose subtotal equals its total.
    v[QStringLiteral("nTaxamount")] = billed.toDouble();
    v[QStringLiteral("nAmount")] = billed.toDouble();
    v[QStringLiteral("nTamount")] = billed.toDouble();
    v[QStringLiteral("nTax")] = 0;
    const QChar taxType = core::markChar(marks::tax_type);
    // tax_type '1' gives 2, '2' gives 3 and everything else, a blank included, gives 1.
    // printPrepaidStandardInvoice maps the setting in the same way to decide on the number, so the
    // two must stay in step.
    v[QStringLiteral("lnTaxmark")] = taxType == u'1' ? 2 : taxType == u'2' ? 3 : 1;
    // What the counter's standard invoice layout shows besides.
    const QString d = dateText(row, "datadate");
    // Eight characters are split into year, month and day, so '20240305' becomes '2024-03-05'; a
    // text of another length, such as an empty one, is passed on unchanged.
    v[QStringLiteral("dTradedate")] =
        d.size() == 8 ? d.left(4) + u'-' + d.mid(4, 2) + u'-' + d.mid(6, 2) : d;
    v[QStringLiteral("cCtmname")] =
        lookup(c, "SELECT ctmname FROM ctm WHERE ctmno = ?", text(row, "ctmno"));
    v[QStringLiteral("cSalesname")] =
        lookup(c, "SELECT salesname FROM sales WHERE salesno = ?", text(row, "salesno"));
    v[QStringLiteral("cCapprice")] = core::capprice(billed);
    v[QStringLiteral("nTotpage")] = -1;

    // This replaces whatever the caller's table held. Each row appended below must give its values
    // in this column order, as they are matched by place and not by name.
    rows = report::VectorRows({QStringLiteral("goodno"), QStringLiteral("goodname2"),
                               QStringLiteral("tradeqty"), QStringLiteral("saleprice")});
    rows.append({text(row, "cashino"), core::mark(marks::prepaid_invoice_item).trimmed(), 1.0,
                 billed.toDouble()});
    // The invoice has a single goods line, hence the 1. A lines-per-page setting that is blank or
    // unreadable is passed as 0.
    const int pad =
        sale::standardPadding(1, core::mark(marks::inv_lines_per_page).trimmed().toInt());
    // Only the first filler row carries the text that marks the rest as blank; the quantity and
    // price are null in all of them, not 0.
    for (int i = 0; i < pad; ++i)
        rows.append({QString(), i == 0 ? QString::fromUtf8(kPrepaidBlankBelow) : QString(),
                     QVariant(), QVariant()});
}

void printPrepaidStandardInvoice(db::Connection& c, device::Kvmscom& com, const QString& cashino)
{
    const int h = openPrepaidLink();
    if (h <= 0)
        return;
    const QChar taxType = core::markChar(marks::tax_type);
    const int taxKind = taxType == u'1' ? 2 : taxType == u'2' ? 3 : 1;
    // A roll the settings do not find counts as a roll of blank fields.
    const sale::RollRow roll = currentRoll(c).value_or(sale::RollRow{});
    // All tests of the roll stand before numberReceipt, so a roll that is refused here does not
    // use up a number.
    if (sale::rollMisconfigured(roll))
        return say(roll.rfixmark == 1 ? sale::msg::rollConfigRfix : sale::msg::rollConfigOwn);
    if (sale::rollUsedUp(roll))
        return say(sale::msg::rollUsedUp);
    const QDate today = sale::counterNow().date();
    if (!sale::rollServesMonth(roll, today))
        return say(sale::msg::rollNotThisMonth);

    // Only tax_type '2' on a roll whose rfixmark is not 1 skips this block and prints with the
    // recpno already in the row. tax_type '1' with rfixmark 0 gives kind 2 and takes a two-part
    // number, while kind 1 or an rfixmark of 1 takes a three-part one.
    if (taxKind == 1 || roll.rfixmark == 1 || taxKind == 2) {
        const bool three = taxKind == 1 || roll.rfixmark == 1;
        if (!numberReceipt(c, h, cashino, roll.tradeno.trimmed(), three))
            return;
    }
    // The row is read after the number was stored, because cRecpno is filled from it; an earlier
    // read would print the old value.
    const std::optional<QVariantMap> row = readPreout(h, cashino);
    if (!row)
        return say(msg::channelFailed02);
    // The report call below holds the address of rows, so the table must stay alive until that
    // call has returned.
    report::VectorRows rows;
    framework::ReportCall call;
    prepaidStandardData(c, *row, rows, call.values);
    storeValues(c, roll.titleno, call.values);
    if (core::markChar(marks::inv3_connect) == u'0') {
        // Every page, without the page question: the user's page-range setting is left
        // as it is for every later report.
        call.cursor = &rows;
        call.nTotpage = -1;
        framework::xReport2(1, QStringLiteral("rprecps"), 0, 0, {}, call);
    } else {
        call.values[QStringLiteral("cTalias")] = QStringLiteral("rows");
        sale::runSerialProgram(QStringLiteral("udf_recppr3"), com, portOrOne(marks::inv2_port),
                               rows, call.values);
    }
}

void printPrepaidRollInvoice(db::Connection& c, device::Kvmscom& com, const QString& cashino)
{
    const int h = openPrepaidLink();
    if (h <= 0)
        return;
    // The roll is needed here for its titleno, tradeno and limits, so without a row there is
    // nothing to number from and the print ends.
    const std::optional<sale::RollRow> roll = currentRoll(c);
    if (!roll)
        return say(msg::rollMissing);
    // The store's values are read under the counter's store setting (empty without it); the
    // heading itself is this invoice's own choice: those values, or the model's blank heading.
    sale::RollStore store = sale::loadRollStore(c);
    store.on = core::markChar(marks::invoice_header_cont) == u'1';
    store.blankValueLines = false;
    store.addressFirstChars = 22;
    if (!sale::rollServesMonth(*roll, sale::counterNow().date()))
        return say(sale::msg::rollNotThisMonth);
    // The two tests below run on a copy whose rfixmark is cleared, and the number is then taken
    // with three set to false. This invoice therefore uses the two-part track whatever the roll's
    // own mark says, and the row that was read stays unchanged.
    sale::RollRow bothTracks = *roll;
    bothTracks.rfixmark = 0;
    if (sale::rollMisconfigured(bothTracks))
        return say(sale::msg::rollConfig);
    if (sale::rollUsedUp(bothTracks))
        return say(sale::msg::rollUsedUp);
    if (!numberReceipt(c, h, cashino, roll->tradeno.trimmed(), false))
        return;
    const std::optional<QVariantMap> row = readPreout(h, cashino);
    if (!row)
        return say(msg::channelFailed01);
    const sale::RollText t = prepaidRollText(*row, ledger::markDigit(marks::price_decimals),
                                             ledger::markDigit(marks::qty_decimals),
                                             ledger::markDigit(marks::amount_decimals));
    // The setting counts models from 0 and rollInvoiceBytes gets them counted from 1: '0' becomes
    // 1, and so does a blank setting.
    const int model = core::mark(marks::inv2_model).trimmed().toInt() + 1;
    sale::sendRollInvoice(com, portOrOne(marks::inv2_port),
                          sale::rollInvoiceBytes(t, model, store));
}

void printPrepaidReceipt(db::Connection& c, const QString& cashino)
{
    const int h = openPrepaidLink();
    if (h <= 0)
        return;
    const std::optional<QVariantMap> found = readPreout(h, cashino);
    if (!found)
        return say(msg::channelFailed);
    const QVariantMap& row = *found;
    const QString member = text(row, "ctmno");
    QVariantMap v;
    v[QStringLiteral("lcCashino")] = text(row, "cashino");
    const QString d = dateText(row, "datadate");
    // The report gets a real date here, not text; a row without a readable date gives an invalid
    // QDate.
    v[QStringLiteral("ldDatadate")] = QDate::fromString(d, QStringLiteral("yyyyMMdd"));
    v[QStringLiteral("lcCtmno")] = member;
    // The member's fields are looked up one by one, so a lookup that fails leaves only its own
    // field blank.
    v[QStringLiteral("lcCtmname")] = lookup(c, "SELECT ctmname FROM ctm WHERE ctmno = ?", member);
    v[QStringLiteral("lcTel1")] = lookup(c, "SELECT tel1 FROM ctm WHERE ctmno = ?", member);
    v[QStringLiteral("lcMobtel")] = lookup(c, "SELECT mobtel FROM ctm WHERE ctmno = ?", member);
    v[QStringLiteral("lnCashpay")] = number(row, "cashpay").toDouble();
    v[QStringLiteral("lnSubpay")] = number(row, "subpay").toDouble();
    v[QStringLiteral("lnPreamt")] = number(row, "preamt").toDouble();
    v[QStringLiteral("lcRemark")] = text(row, "rem");
    v[QStringLiteral("lcSchno")] = text(row, "schno");
    v[QStringLiteral("lcRecpno")] = text(row, "recpno");
    v[QStringLiteral("lcSalesno")] = text(row, "salesno");
    v[QStringLiteral("lcTradetime")] = text(row, "tradetime");
    // The balance that now holds this receipt.
    v[QStringLiteral("lnCprepay")] = ledger::getctmpreout(member).value_or(Decimal()).toDouble();
    v[QStringLiteral("cqtydec")] = ledger::markDigit(marks::qty_decimals);
    v[QStringLiteral("cpridec")] = ledger::markDigit(marks::price_decimals);
    v[QStringLiteral("camodec")] = ledger::markDigit(marks::amount_decimals);

    // Besides the named values the whole row goes along as a one-line table. Names and values are
    // collected in step, so anything added to one list needs its partner at the same place in the
    // other.
    QStringList fields;
    QVariantList values;
    for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
        fields << it.key();
        values << it.value();
    }
    // The text of rem is repeated under the name remark, as the last column of the table.
    fields << QStringLiteral("remark");
    values << row.value(QStringLiteral("rem"));
    report::VectorRows rows(fields);
    rows.append(values);
    framework::ReportCall call;
    call.values = v;
    call.cursor = &rows;
    call.nTotpage = -1;
    framework::xReport2(1, QStringLiteral("rppreout"), 0, 0, {}, call);
}

} // namespace memberpos::instalments
