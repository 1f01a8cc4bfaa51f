/*
 * Turns a bill into a row table and a map of named values and prints both through the layout
 * rprecps. A bill comes either from the stored tables or from the open sale's views, and each
 * source has its own standardInvoiceData. Both readers fill a BillHead, pass it through
 * fillValues, append the goods lines and pad them to whole pages, so a change to one usually needs
 * the same change in the other. The print functions stop before the report when the reader finds
 * no bill.
 */
#include "sale/afterprint_standard.h"

#include "core/capital.h"
#include "core/settings_catalogue.h"
#include "framework/reportrun.h"
#include "ledger/billread.h"
#include "platform/db/connection.h"
#include "platform/db/lookups.h"
#include "platform/db/session.h"
#include "platform/db/view.h"
#include "sale/settings_positions.h"

namespace memberpos::sale {

namespace marks = core::marks;
using text::Decimal;

namespace {

// A look-up that finds nothing, or a table this installation does not hold, leaves the
// value blank.
QString lookup(db::Connection& c, const QString& key, const char* alias, const char* keyField,
               const char* field)
{
    // A blank key answers at once, so a bill without a customer or salesperson costs no statement.
    if (key.trimmed().isEmpty())
        return {};
    try {
        return ledger::textOf(
                   db::getfldname(c, db::Value(ledger::storedKey(key)), alias, keyField, field))
            .trimmed();
    } catch (const db::DbError&) {
        return {};
    }
}

} // namespace

int standardPadding(int rows, int perPage)
{
    const int l = perPage <= 0 ? 8 : perPage;
    // 10 rows at 8 per page leave 2 on the last page and need 6 more; 16 rows need none. Zero rows
    // also give 0, so a bill without lines gets no padding at all.
    const int k = rows % l;
    return k > 0 ? l - k : 0;
}

TaxShown taxTakenOut(Decimal amount, Decimal ratePercent, int decimals)
{
    const Decimal factor = Decimal(1) + ratePercent / Decimal(100);
    // The net amount is rounded and the tax is what remains, so the two add up to the amount
    // exactly. 100 at 5 percent with 0 decimals gives 95.24, rounded to 95, and a tax of 5.
    const Decimal tax = amount - (amount / factor).round(decimals);
    return {amount - tax, tax};
}

namespace {

// The header values a bill's invoice shows, as stored or as the open sale holds them.
struct BillHead {
    // Filled and read by index: the order must match the names in fillValues, the columns of the
    // outp query and the field list of the open sale's reader.
    QString texts[8]; // tradeno, recpno, ctmno, salesno, idno, sendtype, remark, addresss
    QString tradedate;
    Decimal amount, tax, rate, kind;
};

void fillValues(db::Connection& c, const BillHead& h, QVariantMap& v)
{
    const char* texts[] = {"cTradeno", "cRecpno",   "cCtmno",  "cSalesno",
                           "cIdno",    "cSendtype", "cRemark", "cAddresss"};
    // Runs before the name look-ups, which read cSalesno and cCtmno back from the map.
    for (int i = 0; i < 8; ++i)
        v[QLatin1String(texts[i])] = h.texts[i].trimmed();
    v[QStringLiteral("cAreano")] = QString();
    v[QStringLiteral("dTradedate")] = h.tradedate.trimmed();
    Decimal amount = h.amount;
    Decimal tax = h.tax;
    // For a sale of kind 2 with the setting on, the computed tax replaces the stored one. The
    // total below then equals the stored amount: 105 at 5 percent shows as 100 plus 5.
    if (h.kind == Decimal(2) && core::markChar(marks::inv2_tax_shown) == u'1') {
        const TaxShown shown =
            taxTakenOut(amount, h.rate, ledger::markDigit(marks::amount_decimals));
        amount = shown.amount;
        tax = shown.tax;
    }
    v[QStringLiteral("nAmount")] = amount.toDouble();
    v[QStringLiteral("nTax")] = tax.toDouble();
    // Amount and tax are added as decimals and converted afterwards, so the total carries no error
    // from adding doubles.
    v[QStringLiteral("nTamount")] = (amount + tax).toDouble();
    v[QStringLiteral("nTaxrate")] = h.rate.toDouble();
    v[QStringLiteral("nTaxmark")] = h.kind.toDouble();
    v[QStringLiteral("cCapprice")] = core::capprice(amount + tax);
    const QString salesname =
        lookup(c, v.value(QStringLiteral("cSalesno")).toString(), "sales", "salesno", "salesname");
    // A missing salesperson name becomes ten spaces, while a missing customer name stays empty.
    v[QStringLiteral("cSalesname")] = salesname.isEmpty() ? QString(10, u' ') : salesname;
    v[QStringLiteral("cCtmname")] =
        lookup(c, v.value(QStringLiteral("cCtmno")).toString(), "ctm", "ctmno", "ctmname");
    // All five are set blank first, so the layout finds each name even when the company table has
    // no row or cannot be read. Their order is that of the columns selected below.
    const char* names[] = {"lcTitleno", "lcTitlename", "lcTaddresss", "lcTtel1", "lcTidno"};
    for (const char* n : names)
        v[QLatin1String(n)] = QString();
    try {
        auto s = c.query("SELECT titleno, titlename, addresss, tel1, idno FROM company");
        if (s->next()) {
            for (int i = 0; i < 5; ++i)
                v[QLatin1String(names[i])] = ledger::textOf(s->value(i)).trimmed();
        }
    } catch (const db::DbError&) {
        // No store table here: the store values stay blank.
    }
    v[QStringLiteral("nTotpage")] = -1;
}

// Fixes the column order: every row appended to the table must give goods number, name, quantity
// and price in this sequence.
report::VectorRows lineTable()
{
    return report::VectorRows({QStringLiteral("goodno"), QStringLiteral("goodname2"),
                               QStringLiteral("tradeqty"), QStringLiteral("saleprice")});
}

// `n` is the number of lines already appended. Only the first padding row carries the marker text,
// so a bill that exactly fills its pages shows none. Quantity and price stay unset rather than 0.
// A setting that is not a number reads as 0 and so means 8 lines.
void padToPages(report::VectorRows& rows, int n)
{
    const int pad = standardPadding(n, core::mark(marks::inv_lines_per_page).trimmed().toInt());
    for (int i = 0; i < pad; ++i)
        rows.append({QString(), i == 0 ? QString::fromUtf8(kBlankBelow) : QString(), QVariant(),
                     QVariant()});
}

bool print(report::VectorRows& rows, framework::ReportCall& call)
{
    // The call keeps only a pointer, so the rows must live until the report has run.
    call.cursor = &rows;
    call.nTotpage = -1;
    return framework::xReport2(1, QStringLiteral("rprecps"), 0, 0, {}, call);
}

} // namespace

bool standardInvoiceData(db::Connection& c, const QString& tradeno, report::VectorRows& rows,
                         QVariantMap& v)
{
    auto h = c.query("SELECT tradeno, recpno, ctmno, salesno, idno, sendtype, remark, addresss, "
                     "tradedate, amount, tax, taxrate, taxmark FROM outp WHERE tradeno = ?",
                     {ledger::storedKey(tradeno)});
    // Leaves before `rows` and `v` are touched, so the caller's data is unchanged when there is no
    // bill.
    if (!h->next())
        return false;
    BillHead head;
    for (int i = 0; i < 8; ++i)
        head.texts[i] = ledger::textOf(h->value(i));
    head.tradedate = ledger::textOf(h->value(8));
    head.amount = db::asDecimal(h->value(9));
    head.tax = db::asDecimal(h->value(10));
    head.rate = db::asDecimal(h->value(11));
    head.kind = db::asDecimal(h->value(12));
    // Lets go of the header's result before fillValues runs further statements on the same
    // connection.
    h.reset();
    fillValues(c, head, v);

    rows = lineTable();
    // The left join keeps a line whose goods number is no longer in goods; an inner join would
    // drop it from the invoice.
    auto r = c.query("SELECT i.goodno, g.goodname, i.tradeqty, i.saleprice FROM opitem "
                     "i LEFT JOIN goods g ON g.goodno = i.goodno WHERE i.tradeno = ? "
                     "ORDER BY i.line_no",
                     {ledger::storedKey(tradeno)});
    int n = 0;
    while (r->next()) {
        rows.append({ledger::textOf(r->value(0)).trimmed(), ledger::textOf(r->value(1)).trimmed(),
                     QVariant::fromValue(db::asDecimal(r->value(2))),
                     QVariant::fromValue(db::asDecimal(r->value(3)))});
        ++n;
    }
    padToPages(rows, n);
    return true;
}

// Only a quantity of exactly zero is turned away, so a line with a negative quantity still goes
// onto the bill.
bool lineOnSale(db::View& lines, int position)
{
    return !db::asDecimal(lines.valueAt(position, lines.fieldIndex("tradeqty"))).isZero() &&
           !ledger::textOf(lines.valueAt(position, lines.fieldIndex("goodno"))).trimmed().isEmpty();
}

bool standardInvoiceData(db::View& header, db::View& lines, report::VectorRows& rows,
                         QVariantMap& v)
{
    if (!header.hasRow())
        return false;
    db::Connection& c = header.connection();
    const char* fields[] = {"tradeno", "recpno",   "ctmno",  "salesno",
                            "idno",    "sendtype", "remark", "addresss"};
    BillHead head;
    for (int i = 0; i < 8; ++i)
        head.texts[i] = ledger::textOf(header.value(fields[i]));
    head.tradedate = ledger::textOf(header.value("tradedate"));
    head.amount = db::asDecimal(header.value("amount"));
    head.tax = db::asDecimal(header.value("tax"));
    head.rate = db::asDecimal(header.value("taxrate"));
    head.kind = db::asDecimal(header.value("taxmark"));
    fillValues(c, head, v);

    rows = lineTable();
    const int goodno = lines.fieldIndex("goodno");
    const int qty = lines.fieldIndex("tradeqty");
    const int price = lines.fieldIndex("saleprice");
    int n = 0;
    for (int i = 0; i < lines.rowCount(); ++i) {
        if (!lineOnSale(lines, i))
            continue;
        const QString no = ledger::textOf(lines.valueAt(i, goodno)).trimmed();
        // The name comes from a look-up per line, which leaves it blank for unknown goods instead
        // of dropping the line.
        rows.append({no, lookup(c, no, "goods", "goodno", "goodname"),
                     QVariant::fromValue(db::asDecimal(lines.valueAt(i, qty))),
                     QVariant::fromValue(db::asDecimal(lines.valueAt(i, price)))});
        // Counts the lines kept, not those in the view: of 10 lines with 2 cleared, 8 remain and
        // fill a page of 8 without padding.
        ++n;
    }
    padToPages(rows, n);
    return true;
}

bool printStandardInvoice(db::View& header, db::View& lines)
{
    report::VectorRows rows;
    framework::ReportCall call;
    if (!standardInvoiceData(header, lines, rows, call.values))
        return false;
    return print(rows, call);
}

bool printStandardInvoice(db::Connection& c, const QString& tradeno)
{
    report::VectorRows rows;
    framework::ReportCall call;
    if (!standardInvoiceData(c, tradeno, rows, call.values))
        return false;
    return print(rows, call);
}

} // namespace memberpos::sale
