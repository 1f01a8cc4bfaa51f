#pragma once
// The one save sequence of a sale, whichever desk made it (the counter, the points desk's
// service bill, the class attendances): its numbers' locks, one transaction, the guard,
// the sale's one save and the commit, checked when its answer was lost with the
// connection. Once it has returned the bill is stored: whatever the desk does afterwards
// (prints, the screen's refresh, the next sale) cannot make it not stored.
#include "ledger/savecheck.h"
#include "platform/db/session.h"
#include "platform/db/view.h"
#include "sale/sale.h"

#include <QString>

#include <functional>

namespace memberpos::sale {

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

// A sale whose commit answer was lost and whose store did not come back in time to say:
// it may be stored under `tradeno`. Before the sale is saved again, `token` is looked up
// (ledger::saveStored).
class SaleUnconfirmed : public ledger::SaveUnconfirmed {
public:
    SaleUnconfirmed(const ledger::SaveUnconfirmed& e, QString tradeno)
        : ledger::SaveUnconfirmed(e), tradeno(std::move(tradeno))
    {
    }
    QString tradeno;
};

// Stores `sale` as `decision` says and answers its bill number; `guard` (when set) runs
// first inside the transaction. Throws what the save or the guard throws
// (sale::SaleRefused when no number was had); nothing is stored then. Throws
// SaleUnconfirmed when the commit's answer was lost and the store did not say.
QString storeSale(db::Connection& c, Sale& sale, const CheckoutDecision& decision,
                  const SaveGuard& guard = {});

} // namespace memberpos::sale
