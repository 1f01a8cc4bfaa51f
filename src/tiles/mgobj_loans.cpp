/*
 * Reads the board's items and writes or clears their loans. The item reads share one column list
 * and one row converter, and numbers given by the caller pass through `key()` before they reach a
 * query. `recordLoan` takes the counter's lock, opens its transaction, checks the row, draws a
 * number and writes the loan; `recordReturn` needs no counter and clears the row directly. Both
 * judge success by the number of rows their UPDATE changed, and a refusal returns its
 * `LoanOutcome` before the commit.
 */
#include "tiles/mgobj_loans.h"

#include "core/docnumbers.h"
#include "core/heldlock.h"
#include "ledger/numbers.h"
#include "platform/db/view.h"
#include "platform/text/big5.h"

namespace memberpos::tiles {

namespace {

QString textOf(const db::Value& v)
{
    return QString::fromStdString(db::asText(v));
}

// A blank text, as a free item has for `bedate`, gives an invalid date, which the tile shows as an
// empty box.
QDate dateOf(const db::Value& v)
{
    return QDate::fromString(textOf(v), Qt::ISODate);
}

// A goods, member or loan number as its table stores it: a blank head is part of it.
std::string key(const QString& s, std::size_t width)
{
    return text::big5Cut(core::storedNumber(s).toStdString(), width);
}

// `itemOf` reads these columns by position, so the two must change together. The left joins keep
// goods that have no `goodsext` row or no member, with blanks in place of nulls. The `<> ''` test
// stops a free item from matching a member row whose number is blank.
const char* const kItemColumns =
    "SELECT g.goodno, g.goodname, coalesce(e.ctmno, ''), coalesce(e.btradeno, ''), "
    "coalesce(e.bedate, ''), coalesce(c.ctmname, '') FROM goods g LEFT JOIN goodsext e ON "
    "e.goodno = g.goodno LEFT JOIN ctm c ON c.ctmno = e.ctmno AND e.ctmno <> '' ";

LendItem itemOf(const db::Cursor& cur)
{
    LendItem i;
    i.goodno = textOf(cur.value(0));
    i.goodname = textOf(cur.value(1)).trimmed();
    i.ctmno = textOf(cur.value(2));
    i.btradeno = textOf(cur.value(3));
    i.bedate = dateOf(cur.value(4));
    i.ctmname = textOf(cur.value(5)).trimmed();
    return i;
}

} // namespace

std::vector<LendItem> lendingItems(db::Connection& c)
{
    std::vector<LendItem> out;
    // The condition on `e.lendmk` also drops goods without a `goodsext` row, which the left join
    // alone would keep.
    auto cur = c.query(std::string(kItemColumns) + "WHERE e.lendmk = 1 ORDER BY " +
                       c.dialect().machineOrder("g.goodno"));
    while (cur->next())
        out.push_back(itemOf(*cur));
    return out;
}

std::optional<LendItem> lendItem(db::Connection& c, const QString& goodno)
{
    auto cur = c.query(std::string(kItemColumns) + "WHERE g.goodno = ?", {key(goodno, 20)});
    if (!cur->next())
        return std::nullopt;
    return itemOf(*cur);
}

QString memberName(db::Connection& c, const QString& ctmno)
{
    if (ctmno.trimmed().isEmpty())
        return {};
    auto cur = c.query("SELECT ctmname FROM ctm WHERE ctmno = ?", {key(ctmno, 10)});
    return cur->next() ? textOf(cur->value(0)).trimmed() : QString();
}

LoanResult recordLoan(db::Connection& c, const QString& goodno, const QString& ctmno,
                      const QDate& until)
{
    LoanResult r;
    // The counter's lock first, as every take of a bound number: two workstations lending
    // at once wait for each other here, never inside the transaction.
    core::HeldLock lock(c, QStringLiteral("tlseqno"));
    if (!lock.held()) {
        r.outcome = LoanOutcome::NoNumber;
        return r;
    }
    // Declared after the lock, so on every way out the transaction object is destroyed before the
    // lock object.
    db::SaveTransaction save(c);
    auto cur =
        c.query("SELECT ctmno FROM goodsext WHERE goodno = ? AND lendmk = 1", {key(goodno, 20)});
    if (!cur->next()) {
        r.outcome = LoanOutcome::NotOnBoard;
        return r;
    }
    if (!textOf(cur->value(0)).trimmed().isEmpty()) {
        r.outcome = LoanOutcome::AlreadyLent;
        return r;
    }
    // Ends the read before the counter and the row are written on the same connection.
    cur.reset();
    const QString number = ledger::getbotno(save, lock, QStringLiteral("tlseqno"),
                                            QStringLiteral("botno"), QStringLiteral("B"));
    if (number.isEmpty()) {
        r.outcome = LoanOutcome::NoNumber;
        return r;
    }
    // Written only over a free item: a loan another workstation made since the read above
    // is never overwritten.
    const auto changed = c.exec("UPDATE goodsext SET ctmno = ?, btradeno = ?, bedate = ? WHERE "
                                "goodno = ? AND lendmk = 1 AND ctmno = ''",
                                {key(ctmno, 10), number.toStdString(),
                                 until.toString(Qt::ISODate).toStdString(), key(goodno, 20)});
    if (changed != 1) {
        r.outcome = LoanOutcome::AlreadyLent;
        return r;
    }
    save.commit();
    r.outcome = LoanOutcome::Recorded;
    r.btradeno = number;
    return r;
}

// The loan number in the condition ties the return to the loan the caller saw. If the item has
// since come back and gone out under another number, or the same return is sent twice, no row
// matches and the outcome is `Changed`.
LoanResult recordReturn(db::Connection& c, const QString& goodno, const QString& btradeno)
{
    LoanResult r;
    db::Transaction tx(c);
    const auto changed =
        c.exec("UPDATE goodsext SET ctmno = '', btradeno = '', bedate = '' WHERE goodno = ? AND "
               "btradeno = ? AND ctmno <> ''",
               {key(goodno, 20), key(btradeno, 10)});
    if (changed != 1) {
        r.outcome = LoanOutcome::Changed;
        return r;
    }
    tx.commit();
    r.outcome = LoanOutcome::Recorded;
    r.btradeno = btradeno.trimmed();
    return r;
}

} // namespace memberpos::tiles
