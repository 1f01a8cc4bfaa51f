#include "ledger/points.h"

#include "core/docnumbers.h"
#include "sync/outbox.h"

#include <optional>
#include <stdexcept>

namespace memberpos::ledger {

namespace {

// A card or points goods number of the local tables as its master stores it: a blank
// head is part of the number, so a trimmed copy would miss the card's row (and add a
// second goods row). The central ledger keeps its numbers trimmed (the Cloud change).
std::string key(const QString& number)
{
    return core::storedNumber(number).toStdString();
}

} // namespace

PointsResult changePoints(db::Connection& c, const PointsChange& change)
{
    if (c.transactionDepth() == 0)
        throw std::logic_error("a point balance changes only inside the caller's transaction");
    PointsResult result;
    const std::string vipno = key(change.vipno);
    const db::Value points{change.points};
    switch (change.balance) {
    case Balance::Card:
        if (change.points.isZero())
            return result;
        result.changed = c.exec("UPDATE vipcnast SET pointqty = pointqty + ? WHERE vipno = ?",
                                {points, vipno}) > 0;
        return result;
    case Balance::Goods: {
        const std::string goodno = key(change.goodno);
        const auto rowThere = [&] {
            return c
                .scalar("SELECT 1 FROM goodpoint WHERE vipno = ? AND goodno = ?", {vipno, goodno})
                .has_value();
        };
        // A change of 0 to a row that is there, or to a row that is not to be made, writes
        // nothing and holds nothing.
        if (change.points.isZero() && (!change.createMissing || rowThere()))
            return result;
        // Every change of a card's goods balance holds the card's own row first (a write
        // that changes nothing), before the goods row, and every writer of a card's balances
        // takes the two in this order (a sale changes the card's balance before its goods
        // balances, a recomputation rewrites vipcnast before goodpoint). Two workstations
        // changing the same card therefore follow each other instead of each holding one
        // of the rows and waiting for the other's (the shared store would end one of them
        // as a deadlock). Holding the card row also settles who adds the first row of a
        // (card, goods) pair: the second workstation waits here, and its next statement
        // sees the row the first one committed instead of adding another, or missing it
        // between two statements and leaving its change out.
        c.exec("UPDATE vipcnast SET pointqty = pointqty WHERE vipno = ?", {vipno});
        if (change.points.isZero()) {
            if (rowThere())
                return result;
        } else if (c.exec("UPDATE goodpoint SET pointqty = pointqty + ? WHERE vipno = ? AND "
                          "goodno = ?",
                          {points, vipno, goodno}) > 0) {
            result.changed = true;
            return result;
        }
        if (!change.createMissing)
            return result;
        c.exec("INSERT INTO goodpoint (vipno, goodno, pointqty) VALUES (?, ?, ?)",
               {vipno, goodno, points});
        result.changed = result.added = true;
        return result;
    }
    case Balance::Cloud: {
        sync::PointChange p;
        p.vipno = change.vipno.trimmed();
        p.ctmno = change.ctmno.trimmed();
        p.goodno = change.goodno.trimmed();
        p.byGoods = change.byGoods;
        p.points = change.points;
        result.outboxKey = sync::queuePointChange(c, p, change.tradeno);
        result.changed = true;
        return result;
    }
    }
    return result;
}

text::Decimal heldBalance(db::Connection& c, Balance balance, const QString& vipno,
                          const QString& goodno)
{
    if (c.transactionDepth() == 0)
        throw std::logic_error("a balance that guards a write is read inside its transaction");
    if (balance == Balance::Cloud)
        throw std::logic_error("the central ledger's balance is not held by the local store");
    const std::string card = key(vipno);
    // The card's row is held by a write that changes nothing, as every change of the
    // card's balances holds it first (changePoints): a second workstation checking the
    // same card waits here until the first has committed or rolled back, and then reads
    // what the first one left.
    c.exec("UPDATE vipcnast SET pointqty = pointqty WHERE vipno = ?", {card});
    const std::optional<db::Value> v =
        balance == Balance::Card
            ? c.scalar("SELECT pointqty FROM vipcnast WHERE vipno = ?", {card})
            : c.scalar("SELECT pointqty FROM goodpoint WHERE vipno = ? AND goodno = ?",
                       {card, key(goodno)});
    return v ? db::asDecimal(*v) : text::Decimal();
}

text::Decimal requireBalance(db::Connection& c, Balance balance, const QString& vipno,
                             const QString& goodno, const text::Decimal& points)
{
    const text::Decimal have = heldBalance(c, balance, vipno, goodno);
    if (points.sign() < 0 && (points + have).sign() < 0)
        throw ShortBalance(have);
    return have;
}

} // namespace memberpos::ledger
