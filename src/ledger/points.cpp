#include "ledger/points.h"

#include "core/docnumbers.h"
#include "sync/outbox.h"

#include <stdexcept>

namespace memberpos::ledger {

namespace {

std::string key(const QString& s)
{
    return s.trimmed().toStdString();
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
        if (!change.points.isZero() &&
            c.exec("UPDATE goodpoint SET pointqty = pointqty + ? WHERE vipno = ? AND goodno = ?",
                   {points, vipno, goodno}) > 0) {
            result.changed = true;
            return result;
        }
        if (c.scalar("SELECT 1 FROM goodpoint WHERE vipno = ? AND goodno = ?", {vipno, goodno})) {
            // A change of 0 to a row that is there, or a row another workstation committed
            // since the update above found none: the change goes to it now.
            if (!change.points.isZero())
                result.changed =
                    c.exec("UPDATE goodpoint SET pointqty = pointqty + ? WHERE vipno = ? AND "
                           "goodno = ?",
                           {points, vipno, goodno}) > 0;
            return result;
        }
        if (!change.createMissing)
            return result;
        // The first row of a (card, goods) pair: the card's own row is locked first (a
        // write that changes nothing), so a second workstation adding the same pair waits
        // for this transaction and then finds the row instead of adding another.
        c.exec("UPDATE vipcnast SET pointqty = pointqty WHERE vipno = ?", {vipno});
        if (c.exec("UPDATE goodpoint SET pointqty = pointqty + ? WHERE vipno = ? AND goodno = ?",
                   {points, vipno, goodno}) > 0) {
            result.changed = true;
            return result;
        }
        c.exec("INSERT INTO goodpoint (vipno, goodno, pointqty) VALUES (?, ?, ?)",
               {vipno, goodno, points});
        result.changed = result.added = true;
        return result;
    }
    case Balance::Cloud: {
        sync::PointChange p;
        p.vipno = change.vipno.trimmed();
        p.ctmno = core::storedNumber(change.ctmno);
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

} // namespace memberpos::ledger
