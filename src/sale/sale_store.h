#pragma once
// Storing a sale that a desk made without the counter screen (a service bill, a class
// attendance): its numbers' locks, one transaction, the sale's one save.
#include "platform/db/session.h"
#include "platform/db/view.h"
#include "sale/sale.h"

#include <QString>

#include <functional>

namespace memberpos::counter {

// A check that guards the save's write, run inside its transaction before anything is
// written (it reads what it guards through ledger::heldBalance, under the record's hold
// until the commit). What it throws refuses the save: nothing is stored.
using SaveGuard = std::function<void(db::Connection&)>;

// A new sale of a desk over a session of its own on the sale's views: the header appended,
// the lines and their shares read (none yet).
struct DeskSale {
    explicit DeskSale(db::Connection& c);
    // Stores the sale (storeSale) as a desk's sale of `kind` printing no receipt, its number
    // of the day `numberDate` (invalid: the bill's date). Answers the bill number.
    // `guard` (when set) runs first inside the transaction.
    QString store(db::Connection& c, SaleKind kind, const QDate& numberDate = QDate(),
                  const SaveGuard& guard = {});

    db::Session session;
    db::View& header;
    db::View& lines;
    db::View& shares;
    Sale sale;
};

// Stores `sale` as `decision` says and answers its bill number; `guard` (when set) runs
// first inside the transaction. Throws what the save or the guard throws
// (counter::SaleRefused when no number was had); nothing is stored then.
QString storeSale(db::Connection& c, Sale& sale, const CheckoutDecision& decision,
                  const SaveGuard& guard = {});

} // namespace memberpos::counter
