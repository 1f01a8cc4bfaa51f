#pragma once
// The loans of the lending board, kept on the goods' `goodsext` row of the tiles' database:
// `lendmk` 1 puts the item on the board, `ctmno`, `btradeno` and `bedate` hold its current
// loan (all blank while it is free). A loan takes its number from the one-row counter
// `tlseqno` inside the transaction that writes it, so a loan that fails uses no number.
#include "platform/db/connection.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace memberpos::tiles {

// One item of the board as the store holds it.
struct LendItem {
    QString goodno, goodname;
    QString ctmno, ctmname; // the member who holds it; the name empty when not in `ctm`
    QString btradeno;
    QDate bedate; // null when free
    bool free() const { return ctmno.trimmed().isEmpty(); }
};

// Every item marked for lending whose goods item exists, in goods-code order.
std::vector<LendItem> lendingItems(db::Connection& c);
// The goods item of `goodno` with its loan fields (blank without a `goodsext` row);
// nullopt when the goods master has no such item.
std::optional<LendItem> lendItem(db::Connection& c, const QString& goodno);
// The member's name, empty when `ctm` has no such member.
QString memberName(db::Connection& c, const QString& ctmno);

enum class LoanOutcome {
    Recorded,
    AlreadyLent, // another workstation lent it meanwhile: nothing written
    NotOnBoard,  // no lending row for the item: nothing written
    Changed,     // (a return) the loan is no longer the one shown: nothing written
    NoNumber,    // the counter is used up or its lock was not had (the reason shown)
};
struct LoanResult {
    LoanOutcome outcome = LoanOutcome::NotOnBoard;
    QString btradeno; // the loan's number when recorded
};

// Lends the free item to the member until `until`, in one transaction with the number.
LoanResult recordLoan(db::Connection& c, const QString& goodno, const QString& ctmno,
                      const QDate& until);
// Clears the loan `btradeno` of the item, in one transaction.
LoanResult recordReturn(db::Connection& c, const QString& goodno, const QString& btradeno);

} // namespace memberpos::tiles
