#include "invoice/backoutp_return.h"

#include "core/capital.h"
#include "core/docnumbers.h"
#include "core/globals.h"
#include "core/heldlock.h"
#include "core/markon.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "database/sys_tables.h"
#include "invoice/settings_positions.h"
#include "ledger/billno.h"
#include "ledger/billrules.h"
#include "ledger/points.h"
#include "ledger/stock.h"
#include "platform/db/insertrow.h"
#include "platform/db/view.h"

#include <QDateTime>

#include <optional>

namespace memberpos::invoice {

namespace marks = core::marks;

namespace {

int digits(core::MarkPos at)
{
    return std::max(0, core::markChar(at).digitValue());
}

std::string s(const QString& v)
{
    return v.trimmed().toStdString();
}

// A goods, card, staff or store number as its master (and the sold bill) holds it: a
// blank head is part of the number, so a trimmed copy would no longer match its master.
std::string number(const QString& v)
{
    return core::storedNumber(v).toStdString();
}

QString q(const db::Value& v)
{
    return QString::fromStdString(db::asText(v));
}

std::string isoDate(const QDate& d)
{
    return d.isValid() ? d.toString(Qt::ISODate).toStdString() : std::string();
}

// A write of one of the six tables refused: its position in the flags.
struct TableFailed {
    int table;
};

struct Header {
    Decimal tax, discount, moneypay, taxrate, tamount, amount, addpoint;
    int taxmark = 0;
    QString vipno;
};

Header soldHeader(db::Connection& c, const QString& tradeno)
{
    Header h;
    auto cur = c.query("SELECT tax, taxmark, discount, moneypay, taxrate, tamount, amount, "
                       "addpoint, vipno FROM outp WHERE tradeno = ?",
                       {s(tradeno)});
    if (cur->next()) {
        h.tax = db::asDecimal(cur->value(0));
        h.taxmark = int(db::asDecimal(cur->value(1)).toInt());
        h.discount = db::asDecimal(cur->value(2));
        h.moneypay = db::asDecimal(cur->value(3));
        h.taxrate = db::asDecimal(cur->value(4));
        h.tamount = db::asDecimal(cur->value(5));
        h.amount = db::asDecimal(cur->value(6));
        h.addpoint = db::asDecimal(cur->value(7));
        h.vipno = core::storedNumber(q(cur->value(8)));
    }
    return h;
}

} // namespace

int listReturnable(db::Connection& c, const std::string& work, ReturnList list, const QString& key,
                   const QDate& from, const QDate& to)
{
    const db::TableDef* opitem = c.table("opitem");
    if (!opitem)
        throw db::DbError(db::DbError::Kind::NotFound, "opitem");
    const auto& d = c.dialect();
    std::string cols, picks;
    for (const db::FieldDef& f : opitem->fields) {
        if (f.name == "recpno")
            continue; // the bill's number, below
        cols += d.quoteIdent(f.name) + ", ";
        picks += "i." + d.quoteIdent(f.name) + ", ";
    }
    cols += "recpno, goodname, tradeqty2, chomark, deptno, salesno, schno, discount, tamount, "
            "taxmark, recpno2";
    // What the live return bills of a sold bill took back, per goods: their lines hold
    // negative quantities, so the sum is 0 or below.
    picks += "o.recpno, COALESCE(g.goodname, ''), i.tradeqty + COALESCE(b.back, 0), " +
             std::string(list == ReturnList::Bill ? "1" : "0") +
             ", o.deptno, o.salesno, o.schno, o.discount, o.tamount, " +
             std::string(list == ReturnList::Date ? "o.taxmark" : "0") + ", o.recpno";
    std::string where;
    std::vector<db::Value> params;
    switch (list) {
    case ReturnList::Goods:
        where = "i.goodno = ?";
        params.emplace_back(s(key));
        break;
    case ReturnList::Date:
        where = "i.tradedate >= ? AND i.tradedate <= ?";
        params.emplace_back(isoDate(from));
        params.emplace_back(isoDate(to));
        break;
    case ReturnList::Bill:
        where = "i.tradeno = ?";
        params.emplace_back(s(key));
        break;
    }
    c.exec("DELETE FROM " + work);
    // Return bills are never sold lines: their own lines are negative, and a sold line
    // fully returned leaves nothing.
    return int(c.exec(
        "INSERT INTO " + work + " (" + cols + ") SELECT " + picks +
            " FROM opitem i JOIN outp o ON o.tradeno = i.tradeno"
            " LEFT JOIN goods g ON g.goodno = i.goodno"
            " LEFT JOIN (SELECT r.mtradeno, ri.goodno, SUM(ri.tradeqty) AS back FROM outp r"
            " JOIN opitem ri ON ri.tradeno = r.tradeno WHERE r.mtradeno <> '' AND r.outmark = 0"
            " GROUP BY r.mtradeno, ri.goodno) b ON b.mtradeno = i.tradeno AND b.goodno = i.goodno"
            " WHERE " +
            where +
            " AND o.outmark <> 1 AND o.mtradeno = '' AND i.tradeqty + COALESCE(b.back, 0) > 0",
        params));
}

std::vector<ReturnLine> tickedLines(db::Connection& c, const std::string& work)
{
    std::vector<ReturnLine> out;
    auto cur = c.query("SELECT tradeno, pkno, goodno, goodno2, ctmno, recpno, saleprice, "
                       "tradeqty2, pointqty, taxrate, taxamt, taxmark FROM " +
                       work +
                       " WHERE chomark = 1 AND goodno <> '' ORDER BY tradedate DESC, tradeno, "
                       "line_no, pkno");
    while (cur->next()) {
        ReturnLine l;
        l.tradeno = q(cur->value(0)).trimmed();
        l.pkno = db::asInt(cur->value(1));
        l.goodno = core::storedNumber(q(cur->value(2)));
        l.goodno2 = core::storedNumber(q(cur->value(3)));
        l.ctmno = core::storedNumber(q(cur->value(4)));
        l.recpno = q(cur->value(5)).trimmed();
        l.saleprice = db::asDecimal(cur->value(6));
        l.qty = db::asDecimal(cur->value(7));
        l.pointqty = db::asDecimal(cur->value(8));
        l.taxrate = db::asDecimal(cur->value(9));
        l.taxamt = db::asDecimal(cur->value(10));
        l.taxmark = int(db::asDecimal(cur->value(11)).toInt());
        out.push_back(l);
    }
    return out;
}

namespace {

// What a return reads of the settings, once, before anything is written.
struct ReturnSettings {
    int qtyDec = digits(marks::qty_decimals);
    int amoDec = digits(marks::amount_decimals);
    bool perGoods = core::markChar(marks::point_balance_by) == u'1';
    bool cloud = core::markOn(marks::cloud_point_wizard);
    bool chip = core::markOn(marks::chip_card_wizard) &&
                core::markChar(marks::counter_card_machine) == u'0';
    QChar mode = returnNumberMode();

    // Typed numbers have no entry here: returns then take the serial numbers.
    static QChar returnNumberMode()
    {
        const QChar mode = core::markChar(marks::sale_no_mode);
        return mode == u'0' || mode == u'2' || mode == u'3' ? mode : QChar(u'0');
    }
};

// What each return bill holds, worked out before anything is written.
struct Bill {
    QString sold, vipno, ctmno;
    Decimal amount, tax, tamount, moneypay, discount, addpoint, taxrate;
    int taxmark = 0;
    RefundSplit tenders;
    std::vector<const ReturnLine*> lines;
    Decimal cardPoints; // the card's change
};

// The positions of the six tables in the result's flags.
enum Table { Outp, Opitem, Goods, Dgoods, Vipcnast, Goodpoint };

// What every step of a return reads: the request, what it decided and what it wrote.
struct Run {
    Run(db::Connection& connection, const ReturnRequest& request, ReturnResult& out)
        : c(connection), r(request), result(out)
    {
    }

    db::Connection& c;
    const ReturnRequest& r;
    ReturnResult& result;
    ReturnSettings set;
    QDateTime now = QDateTime::currentDateTime();
    std::string date = isoDate(r.tradedate);
    std::string monthsec = s(core::getdebtm(0, r.tradedate));
    std::string schno = s(r.schno.left(10));
    std::vector<Bill> bills;

    Decimal amountOf(const ReturnLine& l) const
    {
        return ledger::lineAmount(l.qty, l.saleprice, set.amoDec);
    }
    Decimal pointsOf(const ReturnLine& l) const
    {
        return ledger::linePoints(l.qty, l.pointqty, set.qtyDec);
    }
};

// The whole bill comes back as it was sold: its totals, its points and the refund split
// as the operator chose it.
Bill wholeBillBack(Run& run)
{
    const ReturnRequest& r = run.r;
    const Header h = soldHeader(run.c, r.soldBill);
    Bill b;
    b.sold = r.soldBill.trimmed();
    b.vipno = h.vipno;
    b.ctmno = r.lines.front().ctmno;
    b.amount = -h.amount;
    b.tax = -h.tax;
    b.tamount = -h.tamount;
    b.moneypay = -h.moneypay;
    b.discount = -h.discount;
    b.addpoint = -h.addpoint;
    b.taxrate = h.taxrate;
    b.taxmark = h.taxmark;
    b.tenders = r.split;
    for (const ReturnLine& l : r.lines)
        b.lines.push_back(&l);
    b.cardPoints = -h.addpoint;
    return b;
}

// A single line comes back on a bill of its own, refunded in cash.
Bill lineBack(Run& run, const ReturnLine& l)
{
    const Header h = soldHeader(run.c, l.tradeno);
    Bill b;
    b.sold = l.tradeno;
    b.vipno = h.vipno;
    b.ctmno = l.ctmno;
    // The customer gets back what the line cost them: its tax at the rate the sold bill
    // charged. The counter keeps the rate on the bill and leaves the lines' rate 0, and
    // only the by-date list carries the bill's tax kind, so both come from the sold bill.
    const ledger::BillTotals back =
        ledger::billTotals(run.amountOf(l), h.taxmark, h.taxrate, run.set.amoDec);
    b.amount = -back.amount;
    b.tax = -back.tax;
    b.tamount = -back.tamount;
    b.moneypay = b.tamount;
    b.tenders.cashpay = -b.tamount; // negated on the bill with the others
    b.addpoint = -run.pointsOf(l);
    b.taxrate = h.taxrate;
    b.taxmark = h.taxmark;
    b.lines.push_back(&l);
    b.cardPoints = -run.pointsOf(l);
    return b;
}

void planBills(Run& run)
{
    if (run.r.wholeBill) {
        run.bills.push_back(wholeBillBack(run));
        return;
    }
    for (const ReturnLine& l : run.r.lines)
        run.bills.push_back(lineBack(run, l));
}

// Runs one table's writes; a store error there is told as that table's failure.
template <class Step> auto writing(Table table, Step&& step) -> decltype(step())
{
    try {
        return step();
    } catch (const db::DbError&) {
        throw TableFailed{table};
    }
}

// Takes a return-bill number per bill and writes the bills; false when the numbers are
// used up (the reason is shown once the lock is released).
bool writeBills(Run& run, db::SaveTransaction& save, const core::HeldLock& lock)
{
    const ReturnRequest& r = run.r;
    for (const Bill& b : run.bills) {
        const QString no = ledger::getoutpno(save, lock, r.tradedate, run.set.mode);
        if (no.isEmpty())
            return false;
        run.result.bills << no;
        db::insertRow(run.c, "outp",
                      {{"tradeno", s(no)},
                       {"mtradeno", s(b.sold)},
                       {"tradedate", run.date},
                       {"tradedate2", isoDate(run.now.date())},
                       {"tradetime", run.now.toString(QStringLiteral("HH:mm")).toStdString()},
                       {"stno", number(r.stno)},
                       {"schno", run.schno},
                       {"salesno", number(r.salesno)},
                       {"ctmno", number(b.ctmno)},
                       {"vipno", number(b.vipno)},
                       {"curtype", std::string("NTD")},
                       {"exrate", Decimal(1)},
                       {"amount", b.amount},
                       {"tax", b.tax},
                       {"tamount", b.tamount},
                       // What the void list and the invoice query show of the bill.
                       {"taxamount", b.tamount},
                       {"taxmark", Decimal(b.taxmark)},
                       {"taxrate", b.taxrate},
                       {"moneypay", b.moneypay},
                       {"discount", b.discount},
                       {"cashpay", -b.tenders.cashpay},
                       {"billpay", -b.tenders.billpay},
                       {"pcardpay", -b.tenders.pcardpay},
                       {"crdpay", -b.tenders.crdpay},
                       {"othpay3", -b.tenders.othpay3},
                       {"othpay1", -b.tenders.othpay1},
                       {"othpay2", -b.tenders.othpay2},
                       {"addpoint", b.addpoint},
                       {"monthsec", run.monthsec},
                       {"imaxno", Decimal(std::int64_t(b.lines.size()))}});
    }
    return true;
}

void writeLines(Run& run)
{
    const bool wholeBill = run.r.wholeBill;
    for (std::size_t k = 0; k < run.bills.size(); ++k) {
        const Bill& b = run.bills[k];
        int n = 0;
        for (const ReturnLine* l : b.lines) {
            ++n;
            db::insertRow(run.c, "opitem",
                          {{"tradeno", s(run.result.bills[int(k)])},
                           {"pkno", std::int64_t{n}},
                           {"line_no", Decimal(n)},
                           {"goodno", number(l->goodno)},
                           {"goodno2", number(l->goodno2)},
                           {"ctmno", number(l->ctmno)},
                           {"saleprice", l->saleprice},
                           {"saleprice2", l->saleprice},
                           {"discrate", Decimal(100)},
                           {"vipno", number(b.vipno)},
                           {"tradedate", run.date},
                           {"tradeqty", -l->qty},
                           {"gamount", -run.amountOf(*l)},
                           {"curtype", std::string("NTD")},
                           {"exrate", Decimal(1)},
                           // Points per unit, signed, as every line holds them.
                           {"pointqty", -l->pointqty},
                           {"taxrate", wholeBill ? l->taxrate : Decimal()},
                           {"taxamt", wholeBill ? -l->taxamt : Decimal()}});
        }
    }
}

void putGoodsStockBack(Run& run)
{
    for (const ReturnLine& l : run.r.lines)
        ledger::changeGoodsStock(run.c, l.goodno, l.qty);
}

// The store's row moves where it is there; the return makes none.
void putStoreStockBack(Run& run)
{
    for (const ReturnLine& l : run.r.lines)
        ledger::changeStoreStock(run.c, run.r.stno, l.goodno, l.qty, false);
}

// The points leave the balance the sale put them on: the card's, or the central ledger's
// through the outbox (per goods when the points are kept by goods).
void takeCardPointsBack(Run& run)
{
    for (std::size_t k = 0; k < run.bills.size(); ++k) {
        const Bill& b = run.bills[k];
        if (b.vipno.isEmpty())
            continue;
        ledger::PointsChange p;
        p.vipno = b.vipno;
        p.ctmno = b.ctmno;
        p.tradeno = run.result.bills[int(k)];
        if (!run.set.cloud) {
            p.balance = ledger::Balance::Card;
            p.points = b.cardPoints;
            ledger::changePoints(run.c, p);
        } else if (!run.set.perGoods) {
            p.balance = ledger::Balance::Cloud;
            p.points = b.cardPoints;
            if (!p.points.isZero())
                ledger::changePoints(run.c, p);
        } else {
            for (const ReturnLine* l : b.lines) {
                ledger::PointsChange line = p;
                line.balance = ledger::Balance::Cloud;
                line.byGoods = true;
                line.goodno = l->goodno2;
                line.points = -run.pointsOf(*l);
                if (!line.points.isZero())
                    ledger::changePoints(run.c, line);
            }
        }
    }
}

// Points kept by goods locally also leave the card's goods rows; a row the card no longer
// has is not made again.
void takeGoodsPointsBack(Run& run)
{
    if (!run.set.perGoods || run.set.cloud)
        return;
    for (const Bill& bill : run.bills)
        for (const ReturnLine* l : bill.lines) {
            if (bill.vipno.isEmpty())
                continue;
            ledger::PointsChange line;
            line.balance = ledger::Balance::Goods;
            line.vipno = bill.vipno;
            line.goodno = l->goodno2;
            line.points = -run.pointsOf(*l);
            line.createMissing = false;
            ledger::changePoints(run.c, line);
        }
}

// The six tables' writes in their order; false when the bill numbers ran out.
bool writeReturn(Run& run, db::SaveTransaction& save, const core::HeldLock& lock)
{
    if (!writing(Outp, [&] { return writeBills(run, save, lock); }))
        return false;
    writing(Opitem, [&] { writeLines(run); });
    writing(Goods, [&] { putGoodsStockBack(run); });
    writing(Dgoods, [&] { putStoreStockBack(run); });
    writing(Vipcnast, [&] { takeCardPointsBack(run); });
    writing(Goodpoint, [&] { takeGoodsPointsBack(run); });
    return true;
}

// The card in the reader carries the points change of every bill that has one.
void noteChipChanges(Run& run)
{
    if (!run.set.chip)
        return;
    for (const Bill& b : run.bills)
        if (!b.vipno.isEmpty() && !b.cardPoints.isZero())
            run.result.chip.push_back({b.vipno, b.cardPoints});
}

} // namespace

ReturnResult returnSales(db::Connection& c, const ReturnRequest& r)
{
    ReturnResult result;
    if (r.lines.empty())
        return result;
    Run run{c, r, result};
    planBills(run);
    if (run.set.cloud)
        database::ensureSysTables(c); // the outbox, attached outside the transaction
    // Declared before the lock: a counter used up is told once the lock is released.
    core::HeldMessages heldMessages;
    core::HeldLock lock(c, ledger::billCounterTable(run.set.mode));
    if (!lock.held())
        return result;
    QString flags = QStringLiteral("111111");
    try {
        db::SaveTransaction save(c);
        if (!writeReturn(run, save, lock)) {
            result.bills.clear();
            return result;
        }
        save.commit();
    } catch (const TableFailed& f) {
        flags[f.table] = u'0';
        result.flags = flags;
        result.bills.clear();
        return result;
    }
    result.committed = true;
    result.flags = flags;
    noteChipChanges(run);
    return result;
}

} // namespace memberpos::invoice
