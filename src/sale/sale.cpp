/*
 * Works on a bill held as rows of three buffered views, with the header row as the shared state:
 * line key counter, tenders, change and totals are header fields, so one method reads what another
 * wrote there. Lines are appended, removed or copied first; applyTotals then turns them into
 * header figures, and settleChange and settleCashDue compare the tenders with the total.
 * prepareForSave comes last, because it takes the amount, total and change from the header as they
 * stand. A snapshot taken beforehand lets restore put the rows back. Several methods move the
 * current row of the line and share views, so callers should not count on it staying put.
 */
#include "sale/sale.h"

#include "core/capital.h"
#include "core/docnumbers.h"
#include "core/globals.h"
#include "core/markon.h"
#include "core/settings_catalogue.h"
#include "core/settings_values.h"
#include "framework/linekeys.h"
#include "ledger/billrules.h"
#include "platform/db/view.h"
#include "sale/salerules.h"
#include "sale/save_rules.h"
#include "sale/settings_positions.h"

#include <algorithm>

namespace memberpos::sale {

namespace marks = core::marks;
using db::Value;
using text::Decimal;

namespace {

// Values are listed in field order, the order setRow writes them back in, so a copied row fits
// only a view with the same fields.
std::vector<Value> rowValues(const db::View& v)
{
    std::vector<Value> out;
    out.reserve(std::size_t(v.fieldCount()));
    for (int f = 0; f < v.fieldCount(); ++f)
        out.push_back(v.value(f));
    return out;
}

// Reading whole rows means walking the view's current row, so the starting position is noted in
// `current` and set again at the end. A negative position means there was no current row, and then
// none is set.
std::vector<std::vector<Value>> copyRows(db::View& v, int& current)
{
    std::vector<std::vector<Value>> rows;
    current = v.position();
    const int n = v.rowCount();
    for (int i = 0; i < n; ++i) {
        v.moveTo(i);
        rows.push_back(rowValues(v));
    }
    if (current >= 0)
        v.moveTo(current);
    return rows;
}

// Writes to the current row, so the caller has to append or move first. `values` must hold at
// least one value per field of the view; the index is not checked.
void setRow(db::View& v, const std::vector<Value>& values)
{
    for (int f = 0; f < v.fieldCount(); ++f)
        v.setValue(f, values[std::size_t(f)], db::Fit::Cut);
}

// The lines and shares of an open sale are rows appended and not yet stored: they are
// dropped and appended again as they were.
void restoreRows(db::View& v, const std::vector<std::vector<Value>>& rows, int current)
{
    // Removing row 0 until none is left needs no index bookkeeping, as the rows behind move up
    // after each removal.
    while (v.rowCount() > 0) {
        v.moveTo(0);
        v.remove();
    }
    for (const auto& row : rows) {
        v.append();
        setRow(v, row);
    }
    // The rows went back in their copied order, so the old position points at the same row again.
    if (current >= 0)
        v.moveTo(current);
}

// Entry i stands for row i of the view. removeLine relies on this match to write new numbers back
// by index.
std::vector<framework::LinePosition> linePositions(db::View& lines)
{
    const int key = lines.fieldIndex("pkno");
    const int lineNo = lines.fieldIndex("line_no");
    std::vector<framework::LinePosition> positions;
    const int n = lines.rowCount();
    positions.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i)
        positions.push_back(
            {db::asInt(lines.valueAt(i, key)), db::asDecimal(lines.valueAt(i, lineNo))});
    return positions;
}

} // namespace

// ------------------------------------------------------------------ typed state

TaxKind taxKindOfMark(int taxmark)
{
    switch (taxmark) {
    case 1:
        return TaxKind::Added;
    case 2:
        return TaxKind::Included;
    case 3:
        return TaxKind::Exempt;
    // Marks outside 1 to 3, 0 among them, give a sale without a tax kind.
    default:
        return TaxKind::None;
    }
}

int storedTaxmark(TaxKind kind)
{
    // The way back is not exact: None is stored as 2, and taxKindOfMark(2) gives Included. The
    // other kinds keep their own number.
    return kind == TaxKind::None ? 2 : int(kind);
}

int invoiceTaxmark(TaxKind kind)
{
    // Differs from storedTaxmark only for None, which gives 3 here and 2 there, so the two cannot
    // stand in for each other.
    return kind == TaxKind::None ? 3 : int(kind);
}

QString taxKindText(TaxKind kind)
{
    switch (kind) {
    case TaxKind::Added:
        return QStringLiteral("三聯");
    case TaxKind::Included:
        return QStringLiteral("二聯");
    case TaxKind::Exempt:
        return QStringLiteral("零稅");
    case TaxKind::None:
        break;
    }
    return {};
}

// ------------------------------------------------------------------ the views

Sale::Sale(db::View& header, db::View& lines, db::View& shares)
    : header_(header), lines_(lines), shares_(shares)
{
}

QDate Sale::billDate() const
{
    // Text that is not in this form, an empty field included, gives an invalid date.
    return QDate::fromString(headerText("tradedate"), QStringLiteral("yyyy-MM-dd"));
}

void Sale::setBillDate(const QDate& date)
{
    setHeader("tradedate", date.toString(QStringLiteral("yyyy-MM-dd")).toStdString());
}

void Sale::setHeader(const char* field, const Value& value)
{
    header_.setValue(field, value, db::Fit::Cut);
}

QString Sale::headerText(const char* field) const
{
    return QString::fromStdString(header_.text(field));
}

Decimal Sale::headerNumber(const char* field) const
{
    return db::asDecimal(header_.value(field));
}

QString Sale::lineText(int row, const char* field) const
{
    // The row is passed in, so loops can read a line without moving the view to it first.
    return QString::fromStdString(db::asText(lines_.valueAt(row, lines_.fieldIndex(field))));
}

Decimal Sale::lineNumber(int row, const char* field) const
{
    return db::asDecimal(lines_.valueAt(row, lines_.fieldIndex(field)));
}

int Sale::lineCount() const
{
    return lines_.rowCount();
}

// ------------------------------------------------------------------ tenders

const char* tenderField(TenderKind kind)
{
    // Discount leaves the switch and gets its field from the return below. A new kind without a
    // case here would land on the discount field as well; it also needs its place in kTenderKinds
    // and in tenders().
    switch (kind) {
    case TenderKind::Cash:
        return "cashpay";
    case TenderKind::Card:
        return "crdpay";
    case TenderKind::Other3:
        return "othpay3";
    case TenderKind::Voucher:
        return "billpay";
    case TenderKind::PrepaidCard:
        return "pcardpay";
    case TenderKind::Charge:
        return "debtamt";
    case TenderKind::Other1:
        return "othpay1";
    case TenderKind::Other2:
        return "othpay2";
    case TenderKind::Discount:
        break;
    }
    return "discount";
}

ledger::Tenders Sale::tenders() const
{
    ledger::Tenders t;
    t.cashpay = tender(TenderKind::Cash);
    t.crdpay = tender(TenderKind::Card);
    t.othpay3 = tender(TenderKind::Other3);
    t.billpay = tender(TenderKind::Voucher);
    t.pcardpay = tender(TenderKind::PrepaidCard);
    t.debtamt = tender(TenderKind::Charge);
    t.othpay1 = tender(TenderKind::Other1);
    t.othpay2 = tender(TenderKind::Other2);
    t.discount = tender(TenderKind::Discount);
    return t;
}

Decimal Sale::tender(TenderKind kind) const
{
    return headerNumber(tenderField(kind));
}

void Sale::setTender(TenderKind kind, Decimal amount)
{
    setHeader(tenderField(kind), amount);
}

Decimal Sale::paidSum() const
{
    Decimal sum;
    for (const TenderKind kind : kTenderKinds)
        sum += tender(kind);
    return sum;
}

Decimal Sale::change() const
{
    return headerNumber("retcash");
}

void Sale::settleChange()
{
    // The change is a stored figure, not a live one: after a tender or the total changes, change()
    // gives the old value until this runs again.
    setHeader("retcash", ledger::changeGiven(tenders(), headerNumber("tamount")));
}

void Sale::settleCashDue()
{
    setHeader("muamt", ledger::cashDue(tenders(), headerNumber("tamount")));
}

void Sale::clearTenders(bool withRemarks)
{
    // Only the tender fields, the change and the card number are reset here; `muamt`, `prepay` and
    // `cardtype` keep what they held.
    for (const TenderKind kind : kTenderKinds)
        setTender(kind, Decimal());
    setHeader("retcash", Decimal());
    setCardNumber({});
    if (withRemarks)
        for (int i = 1; i <= 6; ++i)
            setTenderRemark(i, {});
}

QString Sale::cardNumber() const
{
    return headerText("crdno");
}

void Sale::setCardNumber(const QString& masked)
{
    setHeader("crdno", masked.toStdString());
}

void Sale::setCardKind(int kind)
{
    setHeader("cardtype", std::int64_t(kind));
}

QString Sale::tenderRemark(int tender) const
{
    // The joined name is a temporary that lives until the call returns, so its c_str() must not be
    // kept any longer.
    return headerText(("payrem" + std::to_string(tender)).c_str());
}

void Sale::setTenderRemark(int tender, const QString& remark)
{
    setHeader(("payrem" + std::to_string(tender)).c_str(), remark.toStdString());
}

Decimal Sale::prepaidOffset() const
{
    return headerNumber("prepay");
}

void Sale::settlePrepaidOffset()
{
    setHeader("prepay", tender(TenderKind::Other3));
}

// ------------------------------------------------------------------ lines

void Sale::appendGoodsLine(const masters::GoodsRow& r)
{
    // The new number is one above the largest in use, not the line count plus one: lines numbered
    // 1, 2 and 5 are followed by 6. With no lines the maximum stays 0 and the first line gets 1.
    const int lineNoField = lines_.fieldIndex("line_no");
    Decimal maxLine;
    const int count = lines_.rowCount();
    for (int i = 0; i < count; ++i)
        maxLine = std::max(maxLine, db::asDecimal(lines_.valueAt(i, lineNoField)));
    // Keys come from a counter on the header, not from the lines, so removing a line does not free
    // its key. The counter must go back to the header, or the next line would start from the same
    // value.
    std::int64_t imaxno = db::asInt(header_.value("imaxno"));
    const std::int64_t pkno = framework::takeLineKey(imaxno);
    setHeader("imaxno", imaxno);
    lines_.append();
    const auto set = [this](const char* f, const Value& v) { lines_.setValue(f, v, db::Fit::Cut); };
    set("line_no", maxLine + 1);
    set("goodno", r.goodno.toStdString());
    set("tradeqty", Decimal(1));
    set("saleprice", r.listprice);
    set("saleprice2", r.listprice);
    set("pkno", pkno);
    set("cost", core::markChar(marks::cost_method) == u'1' ? r.scost : r.cost);
    set("pointqty", signedPoints(r.pointtype, r.pointqty));
    set("goodno2", r.pgoodno.toStdString());
}

void Sale::appendDiscountLine(const QString& goodno, const QString& okind, const QString& rem,
                              Decimal price, Decimal quantity, Decimal points)
{
    // Number and key both come from framework::appendLine, working on a copy of the positions;
    // only the counter and the new line's own values are carried over to the views.
    std::vector<framework::LinePosition> lines = linePositions(lines_);
    std::int64_t imaxno = db::asInt(header_.value("imaxno"));
    const framework::LinePosition line = framework::appendLine(lines, imaxno);
    setHeader("imaxno", imaxno);
    lines_.append();
    const auto set = [this](const char* f, const Value& v) { lines_.setValue(f, v, db::Fit::Cut); };
    set("goodno", goodno.toStdString());
    set("rem", rem.toStdString());
    set("saleprice", price);
    set("saleprice2", price);
    set("tradeqty", quantity);
    set("line_no", line.lineNo);
    set("pkno", line.pkno);
    set("okind", okind.toStdString());
    set("pointqty", points);
}

void Sale::appendLessonLine(const LessonLine& l, const masters::GoodsRow* goods)
{
    // Unlike the other two append methods, this one takes number and key from the lesson and
    // leaves `imaxno` alone, so the caller has to keep them unique within the bill. Points given
    // as 5 or as -5 are both stored as -5.
    lines_.append();
    const auto set = [this](const char* f, const Value& v) { lines_.setValue(f, v, db::Fit::Cut); };
    set("ctmno", core::storedNumber(memberNo).toStdString());
    set("tradedate", billDate().toString(Qt::ISODate).toStdString());
    set("line_no", l.lineNo);
    set("pkno", l.pkno);
    set("goodno", l.goodno.toStdString());
    set("goodname2", (goods ? goods->goodname : QString()).toStdString());
    set("goodno2", l.pointsGoods.toStdString());
    set("tradeqty", Decimal(1));
    set("pointqty", -l.points.abs());
    set("mpteacher", l.teacher.toStdString());
    set("mpclass", l.room.toStdString());
    set("mpnote", l.span.toStdString());
    set("scno", l.schedule.toStdString());
    set("scpkno", l.scheduleKey);
    set("cost", l.cost);
    set("curtype", std::string("NTD"));
    set("exrate", Decimal(1));
}

void Sale::removeLine(int row)
{
    const int lineNo = lines_.fieldIndex("line_no");
    // The positions are copied before the row goes, so that `row` means the same line in the list
    // and in the view. After both removals entry i matches row i again.
    std::vector<framework::LinePosition> lines = linePositions(lines_);
    lines_.moveTo(row);
    lines_.remove();
    framework::removeLine(lines, std::size_t(row));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Writing the numbers moves the current row, which ends on the last remaining line.
        lines_.moveTo(int(i));
        lines_.setValue(lineNo, lines[i].lineNo, db::Fit::Cut);
    }
}

bool Sale::copyTicketLines(const QString& tradeno)
{
    db::Connection& c = lines_.connection();
    // The ticket is looked up before anything is touched, which is what leaves the sale unchanged
    // when the number is unknown.
    const auto ticket =
        c.query("SELECT imaxno FROM outp WHERE tradeno = ?", {tradeno.toStdString()});
    if (!ticket->next())
        return false;
    const std::int64_t imaxno = db::asInt(ticket->value(0));
    // Holds the view's field index for each selected column. Because `tradeno` is skipped, column
    // and field indexes drift apart: if it were field 0, column 0 would belong to field 1.
    std::vector<int> copied;
    std::string sql = "SELECT ";
    for (int i = 0; i < lines_.fieldCount(); ++i) {
        const std::string& name = lines_.field(i).name;
        if (name == "tradeno")
            continue;
        sql += (copied.empty() ? "" : ", ") + c.dialect().quoteIdent(name);
        copied.push_back(i);
    }
    // The fixed order gives the copies the ticket's line order, with the key deciding between
    // equal line numbers.
    sql += " FROM opitem WHERE tradeno = ? ORDER BY line_no, pkno";
    while (lines_.rowCount() > 0 && lines_.moveTo(0))
        lines_.remove();
    auto rows = c.query(sql, {tradeno.toStdString()});
    while (rows->next()) {
        lines_.append();
        for (std::size_t k = 0; k < copied.size(); ++k)
            lines_.setValue(copied[k], rows->value(int(k)), db::Fit::Cut);
    }
    // With the ticket's counter on the header, a line added later gets a key beyond those the
    // ticket has handed out.
    setHeader("imaxno", imaxno);
    return true;
}

// ------------------------------------------------------------------ totals

SaleTotals Sale::applyTotals(int first, int last)
{
    // Steps outside first to last are not worked out, but their figures are still returned, read
    // from the header. The line count is filled in for any range.
    const auto step = [&](int s) { return s >= first && s <= last; };
    SaleTotals t;
    t.count = lines_.rowCount();
    if (step(2) || step(3)) {
        const int qty = lines_.fieldIndex("tradeqty");
        const int price = lines_.fieldIndex("saleprice");
        const int points = lines_.fieldIndex("pointqty");
        std::vector<ledger::BillLine> bill;
        bill.reserve(std::size_t(t.count));
        for (int i = 0; i < t.count; ++i)
            bill.push_back({db::asDecimal(lines_.valueAt(i, qty)),
                            db::asDecimal(lines_.valueAt(i, price)),
                            db::asDecimal(lines_.valueAt(i, points))});
        // Steps 2 and 3 share the lines gathered above, while points and amount are written
        // separately, so one can be refreshed without the other.
        if (step(2)) {
            t.points = ledger::billPoints(bill, decimals.qty);
            setHeader("addpoint", t.points);
        }
        if (step(3)) {
            Decimal amount;
            // Each line goes through lineAmount with the amount decimals before it is added, the
            // same call that fills `gamount` in prepareForSave, so the sum agrees with the stored
            // line amounts.
            for (const auto& l : bill)
                amount += ledger::lineAmount(l.quantity, l.price, decimals.amount);
            setHeader("amount", amount);
        }
    }
    t.points = headerNumber("addpoint");
    t.amount = headerNumber("amount");
    // Tax and total by the bill-totals rule, from the header's amount.
    const ledger::BillTotals bill = ledger::billTotals(t.amount, storedTaxmark(taxKind),
                                                       headerNumber("taxrate"), decimals.amount);
    // The tax is worked out on every call but written only when step 4 is asked for. A sale of no
    // kind goes into the rule as tax included, through storedTaxmark.
    if (step(4))
        setHeader("tax", bill.tax);
    t.tax = headerNumber("tax");
    // Adds the tax just read back from the header, so running step 5 alone uses the stored tax. An
    // amount of 1000 with a tax of 50 gives a total of 1050.
    if (step(5))
        setHeader("tamount", t.amount + t.tax);
    t.tamount = headerNumber("tamount");
    return t;
}

// ------------------------------------------------------------------ the save's preparation

Sale::Prepared Sale::prepareForSave(
    const std::function<const std::optional<masters::GoodsRow>&(const QString&)>& goods)
{
    Prepared out;
    const int amountDec = decimals.amount, priceDec = decimals.price;
    const QDate date = billDate();
    const std::string billDay = date.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    const auto& g = core::globals();
    // The global day counts when it is valid, and the counter's clock only otherwise. It goes into
    // `editdate`, while the lines and `tradedate2` carry the bill date.
    const QDate today = g._xtoday.isValid() ? g._xtoday : counterNow().date();
    // Read once, before the lines are touched, and used below for the tax amount, the settled
    // money and the default staff share. The amount is not summed from the lines again here, so
    // applyTotals must have run after the last line change.
    const Decimal total = headerNumber("tamount");
    const QString ctmno = core::storedNumber(memberNo);
    const QString idno = headerText("idno");
    const int taxmark = storedTaxmark(taxKind);

    setHeader("monthsec", core::getdebtm(0, date).toStdString());
    setHeader("tkname", std::string("前台收銀"));
    setHeader("tradedate2", billDay);

    // The discount lines spread over the goods lines before them.
    const QString discountGoods = core::markText(marks::discount_goodno);
    {
        std::vector<SpreadLine> spread;
        spread.reserve(std::size_t(lines_.rowCount()));
        // The check for an empty setting matters: without it, lines with a blank goods code would
        // equal an empty discount code and be spread as discounts.
        for (int i = 0; i < lines_.rowCount(); ++i)
            spread.push_back(
                {!discountGoods.isEmpty() && lineText(i, "goodno").trimmed() == discountGoods,
                 lineNumber(i, "saleprice"),
                 lineNumber(i, "tradeqty"),
                 {}});
        spreadDiscounts(spread, amountDec);
        // Row i still matches entry i, because the empty lines are removed only after this loop.
        for (int i = 0; i < lines_.rowCount(); ++i) {
            lines_.moveTo(i);
            lines_.setValue("disprice", spread[std::size_t(i)].disprice, db::Fit::Cut);
        }
    }

    setHeader("taxamount", total);
    setHeader("curtype", std::string("NTD"));
    setHeader("exrate", Decimal(1));
    setHeader("moneypay", ledger::settledAmount(tenders(), total));
    setHeader("taxmark", Decimal(taxmark));
    setHeader("editdate", today.toString(QStringLiteral("yyyy-MM-dd")).toStdString());
    // Uses the stored change, so settleChange has to come before the preparation.
    setHeader("remark", ledger::saleRemark(change(), amountDec));

    // The lines: empty ones go, the others get the bill's fields and the goods'.
    for (int i = lines_.rowCount() - 1; i >= 0; --i) {
        // The loop runs from the last row up, so a removal shifts only rows that were already
        // checked. Either a zero quantity or a blank code is enough to drop a line.
        if (lineNumber(i, "tradeqty").isZero() || lineText(i, "goodno").trimmed().isEmpty()) {
            lines_.moveTo(i);
            lines_.remove();
        }
    }
    const bool costByStandard = core::markChar(marks::cost_method) == u'1';
    const Decimal rate = headerNumber("taxrate");
    const bool einvoice =
        core::markOn(marks::einvoice_wizard) && core::markOn(marks::einvoice_format);
    // Prices are turned into net prices only for a tax-included bill that carries an `idno`. A
    // sale of no kind also qualifies, since its taxmark is 2 here.
    const bool netPrices = taxmark == 2 && !idno.trimmed().isEmpty();
    const std::string member = ctmno.toStdString();
    for (int i = 0; i < lines_.rowCount(); ++i) {
        lines_.moveTo(i);
        const Decimal qty = lineNumber(i, "tradeqty");
        const Decimal price = lineNumber(i, "saleprice");
        // The code may have no goods. The line then stays on the bill with a blank name, a list
        // price of 0 and a cost of 0, unless it already had a cost.
        const auto& r = goods(lineText(i, "goodno"));
        lines_.setValue("ctmno", member, db::Fit::Cut);
        lines_.setValue("tradedate", billDay);
        lines_.setValue("gamount", ledger::lineAmount(qty, price, amountDec));
        lines_.setValue("curtype", std::string("NTD"));
        lines_.setValue("exrate", Decimal(1));
        lines_.setValue("goodname2", (r ? r->goodname : QString()).toStdString(), db::Fit::Cut);
        // A cost set when the line was appended is kept, so a later change of the goods' cost does
        // not alter it.
        if (lineNumber(i, "cost").isZero())
            lines_.setValue("cost", r ? (costByStandard ? r->scost : r->cost) : Decimal());
        const Decimal list = r ? r->listprice : Decimal();
        lines_.setValue("saleprice2", list);
        // The selling price as a percentage of the list price: 90 against 120 gives 75. A list
        // price of zero gives 0, which avoids the division.
        lines_.setValue("discrate",
                        list.isZero() ? Decimal() : (price / list * Decimal(100)).round(2));
        if (einvoice) {
            // The rate is a percentage, so it is scaled by 0.01 first: a price of 105 at rate 5
            // becomes 105 / 1.05 = 100. Rounding to the price decimals happens per unit, before
            // the quantity is applied.
            const Decimal net =
                netPrices ? (price / (Decimal(1) + rate * Decimal::fromRaw(Decimal::kOne / 100)))
                                .round(priceDec)
                          : price;
            lines_.setValue("dtype", std::string());
            lines_.setValue("tax2price", net);
            // The net sum is left unrounded until the whole bill is added up, whereas the gross
            // sum rounds line by line. Three units at 105 with rate 5 add 300 here and 315 to the
            // gross sum.
            out.tax2Sum += net * qty;
            out.grossSum += (qty * price).round(amountDec);
        }
        // Only points above zero count towards upPoints: 2 points at quantity 3 add 6, and a line
        // with -5 adds nothing.
        const Decimal points = lineNumber(i, "pointqty");
        if (points.sign() > 0)
            out.upPoints += qty * points;
    }

    // Tax and total by the same rule the screen shows them by; the e-invoice amounts.
    const SaleTotals t = applyTotals(4, 5);
    const Decimal percent = Decimal::fromRaw(Decimal::kOne / 100);
    Decimal tax3, saleamo;
    if (einvoice) {
        // With net prices the tax is what remains of the total, so net and tax add up to it
        // exactly: 315 less 300 leaves 15. With tax added it comes from the gross sum: 1000 at
        // rate 5 gives 50. In other cases it stays 0.
        if (netPrices)
            tax3 = total - out.tax2Sum.round(amountDec);
        else if (taxmark == 1)
            tax3 = (out.grossSum * rate * percent).round(amountDec);
        saleamo = out.tax2Sum.round(amountDec);
    }
    // Both fields are written without the e-invoice too, as 0, so no figure from an earlier
    // preparation remains.
    setHeader("tax3", tax3);
    setHeader("saleamo", saleamo);
    setHeader("freeamo", Decimal());
    setHeader("zeroamo", Decimal());

    // Staff shares: blank ones go; without any, the operator takes the whole total.
    for (int i = shares_.rowCount() - 1; i >= 0; --i) {
        shares_.moveTo(i);
        if (QString::fromStdString(shares_.text("salesno")).trimmed().isEmpty())
            shares_.remove();
    }
    // Tested after the blank shares are gone, so a sale holding nothing but blank shares also gets
    // the default one.
    if (shares_.rowCount() == 0) {
        shares_.append();
        shares_.setValue("salesno", header_.text("salesno"), db::Fit::Cut);
        shares_.setValue("comm", total);
    }
    // Keys are given anew from 1 without gaps; numbering before the removal would leave holes.
    for (int i = 0; i < shares_.rowCount(); ++i) {
        shares_.moveTo(i);
        shares_.setValue("pkno", std::int64_t(i + 1));
    }

    // The bonus kind from the first line's goods when the sale has none.
    out.bonusFromFirstLine = headerText("bonkind").trimmed().isEmpty() && lines_.rowCount() > 0;
    // Row 0 is the first line that survived the removal of empty ones. If its code has no goods,
    // the kind is written blank.
    if (out.bonusFromFirstLine) {
        const auto& r = goods(lineText(0, "goodno"));
        setHeader("bonkind", (r ? r->kindno : QString()).toStdString());
    }
    (void)t;
    return out;
}

// ------------------------------------------------------------------ snapshot

Sale::Snapshot Sale::snapshot()
{
    // Covers the three views and the typed bill number only; taxKind, memberNo, pointsMode and the
    // instalment plan are not part of it.
    Snapshot s;
    s.header = rowValues(header_);
    s.lines = copyRows(lines_, s.currentLine);
    s.shares = copyRows(shares_, s.currentShare);
    s.typedNumber = typedNumber;
    return s;
}

void Sale::restore(const Snapshot& s)
{
    // The header row is overwritten in place, while lines and shares are removed and appended
    // again, since their number may have changed since the snapshot.
    setRow(header_, s.header);
    restoreRows(lines_, s.lines, s.currentLine);
    restoreRows(shares_, s.shares, s.currentShare);
    typedNumber = s.typedNumber;
}

const std::optional<masters::GoodsRow>& GoodsCache::operator()(const QString& code)
{
    // Trimming first lets a blank-padded code and its bare form share one entry.
    const QString key = code.trimmed();
    auto it = rows_.find(key);
    if (it == rows_.end()) {
        // A code that is not found is remembered as nullopt, so it is not looked up again either.
        // Goods changed in the store after the first read keep their first answer for the life of
        // the cache.
        const masters::GoodsLookup l = masters::goodsByCode(c_, key);
        it = rows_
                 .emplace(key, l.status == masters::GoodsFound::Found
                                   ? std::optional<masters::GoodsRow>(l.row)
                                   : std::nullopt)
                 .first;
    }
    // The reference stays valid while other codes are added, because a std::map does not move its
    // entries; prepareForSave holds on to it while it fills a line.
    return it->second;
}

} // namespace memberpos::sale
