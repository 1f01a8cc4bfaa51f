#pragma once
// Every change of a point balance: a card's `vipcnast.pointqty`, a card's balance of one
// points goods (`goodpoint`), or the card's row of the central points ledger (an outbox
// row, sent after the commit). A change is always relative (`pointqty = pointqty + ?`),
// so workstations changing one balance at the same moment end at the sum of their
// changes, and it is always written inside the caller's transaction, together with the
// row that carries the change (a bill line, a point-change note, a return), so the two
// are stored or vanish together.
#include "platform/db/connection.h"
#include "platform/text/decimal.h"

#include <QString>

#include <stdexcept>

namespace memberpos::ledger {

// Which balance a change goes to.
enum class Balance {
    Card,  // vipcnast.pointqty of the card
    Goods, // goodpoint.pointqty of (card, points goods)
    Cloud, // the central points ledger: an outbox row
};

struct PointsChange {
    Balance balance = Balance::Card;
    QString vipno;
    QString goodno;            // points goods code: Goods, and Cloud per points goods
    text::Decimal points;      // signed: positive adds
    bool createMissing = true; // Goods: add the (card, goods) row when there is none
    // Cloud only: the ledger row of (card, `goodno`) rather than the card's one row
    // (balances per points goods), the member of the ledger's first row and the
    // document sent with it.
    bool byGoods = false;
    QString ctmno;
    QString tradeno;
};

struct PointsResult {
    bool changed = false; // a row was changed, added or queued
    bool added = false;   // Goods: the row was added by this change
    QString outboxKey;    // Cloud: the outbox row's key
};

// Applies one change inside the caller's open transaction on `connection`. Throws
// std::logic_error outside a transaction (the change would stand alone, without the row
// that carries it) and db::DbError when a write fails. A card that is not in `vipcnast`
// changes nothing (Card); a missing goods row is added with the change when
// `createMissing`, else nothing changes. A change of 0 to an existing row writes
// nothing; a Cloud change of 0 is queued all the same (the ledger row is made).
PointsResult changePoints(db::Connection& connection, const PointsChange& change);

// A deduction that the balance it draws on does not cover, found inside the save that
// would have written it; `balance` is the balance as read there, for the refusal's text.
class ShortBalance : public std::runtime_error {
public:
    explicit ShortBalance(const text::Decimal& balance)
        : std::runtime_error("the balance does not cover the deduction"), balance(balance)
    {
    }
    text::Decimal balance;
};

// The card's balance (Card) or its balance of points goods `goodno` (Goods), read inside
// the caller's open transaction with the card's row held until that transaction ends, so
// no other workstation can move it between this read and the caller's commit. A check
// that guards a deduction reads the balance here, never before the transaction: a
// balance read in the window may have been spent by another workstation meanwhile. A
// card or goods row that is not there reads 0. Throws std::logic_error outside a
// transaction and for a Cloud balance (the central ledger is not held by a local lock).
text::Decimal heldBalance(db::Connection& connection, Balance balance, const QString& vipno,
                          const QString& goodno = {});

// Holds and reads the balance as heldBalance does and throws ShortBalance when the
// deduction `points` (negative) would take it below 0; answers the balance read. A
// change that adds (or is 0) is never short.
text::Decimal requireBalance(db::Connection& connection, Balance balance, const QString& vipno,
                             const QString& goodno, const text::Decimal& points);

} // namespace memberpos::ledger
