/*
 * Undoes a stored sale in one transaction: voidSale marks the outp row void, reverses stock, card
 * points and points goods balances, and queues outbox rows for whatever the settings place in the
 * cloud. With the cloud points mark on, queueCloudPointsBack takes over the points and the local
 * card and goods balances are left alone. The changes to the sale are kept only when the final
 * commit is reached, and each early return leaves an outcome that tells the caller why nothing
 * moved.
 */
#include "invoice/voidsale.h"

#include "core/docnumbers.h"
#include "core/markon.h"
#include "core/settings_catalogue.h"
#include "database/sys_tables.h"
#include "ledger/points.h"
#include "ledger/stock.h"
#include "platform/db/view.h"
#include "sync/outbox.h"

namespace memberpos::invoice {

namespace {

using text::Decimal;

// digitValue() gives -1 for a character that is not a digit, so a blank setting counts as 0
// decimals instead of a negative number of them.
int digits(core::MarkPos at)
{
    return std::max(0, core::markChar(at).digitValue());
}

} // namespace

// Its queries do not look at outmark, so it still finds the bill after voidSale has marked it void
// in the same transaction.
int queueCloudPointsBack(db::Connection& c, const QString& tradeno)
{
    const std::string bill = tradeno.trimmed().toStdString();
    auto head = c.query("SELECT vipno, ctmno, addpoint FROM outp WHERE tradeno = ?", {bill});
    if (!head->next())
        return 0;
    ledger::PointsChange p;
    p.vipno = QString::fromStdString(db::asText(head->value(0))).trimmed();
    p.ctmno = core::storedNumber(QString::fromStdString(db::asText(head->value(1))));
    const Decimal addpoint = db::asDecimal(head->value(2));
    p.tradeno = tradeno.trimmed();
    p.balance = ledger::Balance::Cloud;
    if (p.vipno.isEmpty())
        return 0;
    if (core::markChar(core::marks::point_balance_by) != u'1') {
        if (addpoint.isZero())
            return 0;
        // The sign is turned: a bill that earned 12 points queues -12, and one with net points of
        // -5 queues 5.
        p.points = -addpoint;
        ledger::changePoints(c, p);
        return 1;
    }
    const int qtyDec = digits(core::marks::qty_decimals);
    // The lines are collected first, so the cursor is closed by the end of the block before the
    // first change is written on the same connection.
    std::vector<std::pair<QString, Decimal>> lines;
    {
        auto cur = c.query("SELECT goodno2, tradeqty, pointqty FROM opitem WHERE tradeno = ? "
                           "ORDER BY line_no",
                           {bill});
        // Each line is rounded on its own: quantity 3 at 0.4 points with 0 decimals gives 1, not
        // 1.2.
        while (cur->next())
            lines.emplace_back(
                QString::fromStdString(db::asText(cur->value(0))),
                (db::asDecimal(cur->value(1)) * db::asDecimal(cur->value(2))).round(qtyDec));
    }
    int queued = 0;
    for (const auto& [goodno2, q] : lines) {
        if (q.isZero())
            continue;
        // The line's points leave the row the save wrote them to.
        ledger::PointsChange line = p;
        line.byGoods = true;
        line.goodno = goodno2;
        line.points = -q;
        ledger::changePoints(c, line);
        ++queued;
    }
    return queued;
}

VoidResult voidSale(db::Connection& c, const QString& tradeno, const VoidData& data,
                    const QDate& editDate)
{
    namespace marks = core::marks;
    VoidResult result;
    const std::string bill = tradeno.trimmed().toStdString();
    // A blank number leaves with the default outcome, NotFound, before a transaction is opened.
    if (bill.empty())
        return result;
    const bool cloudPoints = core::markOn(marks::cloud_point_wizard);
    const bool cloudPrepaid = core::markOn(marks::cloud_prepaid_wizard);
    const bool perGoods = core::markChar(marks::point_balance_by) == u'1';
    const int qtyDec = digits(marks::qty_decimals);
    const int amountDec = digits(marks::amount_decimals);
    if (cloudPoints || cloudPrepaid)
        database::ensureSysTables(c); // the outbox, attached outside the transaction

    db::SaveTransaction save(c);
    // Existence is tested apart from the update below, because an update that changes no row
    // cannot tell a missing bill from a void one.
    if (!c.scalar("SELECT 1 FROM outp WHERE tradeno = ?", {bill}))
        return result;
    // A return bill took some lines back into stock and off the card already; voiding
    // the sale too would move them twice.
    if (c.scalar("SELECT 1 FROM outp WHERE mtradeno = ? AND outmark <> 1", {bill})) {
        result.outcome = VoidOutcome::HasReturns;
        return result;
    }
    // The mark first: its update locks the bill, so a second workstation voiding the same
    // bill waits here and then finds it void.
    if (c.exec("UPDATE outp SET outmark = 1, stmark = 1, btime = ?, badrem = ?, brecpdate = ?, "
               "editdate = ? WHERE tradeno = ? AND outmark <> 1",
               {data.time.left(5).toStdString(), data.reason.left(50).toStdString(),
                data.date.isValid() ? data.date.toString(Qt::ISODate).toStdString() : "",
                editDate.toString(Qt::ISODate).toStdString(), bill}) == 0) {
        // The bill exists but did not pass the outmark test, so its stock and points must not be
        // moved a second time.
        result.outcome = VoidOutcome::AlreadyVoid;
        return result;
    }
    QString stno, vipno, ctmno;
    Decimal addpoint, prepay;
    {
        auto cur = c.query(
            "SELECT stno, vipno, ctmno, addpoint, prepay FROM outp WHERE tradeno = ?", {bill});
        // The update above matched this row in the same transaction, so there is a row to read.
        cur->next();
        stno = QString::fromStdString(db::asText(cur->value(0)));
        vipno = QString::fromStdString(db::asText(cur->value(1))).trimmed();
        ctmno = core::storedNumber(QString::fromStdString(db::asText(cur->value(2))));
        addpoint = db::asDecimal(cur->value(3));
        prepay = db::asDecimal(cur->value(4));
    }
    result.vipno = vipno;
    result.addpoint = addpoint;
    const bool card = !vipno.isEmpty();

    ledger::PointsChange points;
    points.vipno = vipno;
    points.ctmno = ctmno;
    points.tradeno = tradeno.trimmed();
    // The bill's whole net points leave the card here in one change, even when balances are also
    // kept per goods; the loop below then moves only the goods balances.
    if (!cloudPoints && card) {
        points.balance = ledger::Balance::Card;
        points.points = -addpoint;
        ledger::changePoints(c, points);
    }

    struct Line {
        QString goodno, goodno2;
        Decimal qty, pointqty;
    };
    std::vector<Line> lines;
    {
        auto cur = c.query("SELECT goodno, goodno2, tradeqty, pointqty FROM opitem WHERE "
                           "tradeno = ? ORDER BY line_no",
                           {bill});
        while (cur->next())
            lines.push_back({QString::fromStdString(db::asText(cur->value(0))),
                             QString::fromStdString(db::asText(cur->value(1))),
                             db::asDecimal(cur->value(2)), db::asDecimal(cur->value(3))});
    }
    // Stock moves for every line, with or without a card. The points part needs a card, balances
    // per goods and local points together.
    for (const Line& l : lines) {
        // The store's stock row is moved when it is there; the void makes none.
        ledger::changeStock(c, stno, l.goodno, l.qty, false);
        if (!card || !perGoods || cloudPoints)
            continue;
        const Decimal q = (l.qty * l.pointqty).round(qtyDec);
        ledger::PointsChange line = points;
        // Points are kept under goodno2, while the stock change above used goodno.
        line.goodno = l.goodno2;
        line.points = -q;
        line.balance = ledger::Balance::Goods;
        line.createMissing = false;
        ledger::changePoints(c, line);
    }
    if (cloudPoints)
        result.outboxRows += queueCloudPointsBack(c, tradeno);
    // The tender is tested after rounding, so with 0 decimals a prepay of 0.3 queues nothing.
    // Unlike the points, it is queued with its stored sign, since the member gets it back.
    if (cloudPrepaid && !ctmno.isEmpty() && !prepay.round(amountDec).isZero()) {
        sync::queuePrepaidChange(
            c, {ctmno, core::mark(marks::base_currency).trimmed(), prepay.round(amountDec)},
            tradeno.trimmed());
        ++result.outboxRows;
    }
    save.commit();
    result.outcome = VoidOutcome::Voided;
    return result;
}

} // namespace memberpos::invoice
