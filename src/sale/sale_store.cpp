#include "sale/sale_store.h"

#include "core/msgbox.h"
#include "database/sys_tables.h"
#include "platform/db/view.h"
#include "sale/sale.h"
#include "sale/sale_save.h"

namespace memberpos::sale {

namespace {

// The header of a new sale, once the sale's views are ready for it.
db::View& appended(db::View& header, db::View& lines)
{
    header.append();
    lines.requery();
    return header;
}

} // namespace

DeskSale::DeskSale(db::Connection& c)
    : session(c), header(db::View::open(session, "outp_v", db::Buffering::Row)),
      lines(db::View::open(session, "opitem_v", db::Buffering::Table)),
      shares(db::View::open(session, "opitems_v", db::Buffering::Table)),
      sale(appended(header, lines), lines, shares)
{
}

QString storeSale(db::Connection& c, Sale& sale, const CheckoutDecision& decision,
                  const SaveGuard& guard)
{
    // Declared before the locks: a counter used up is told once they are released.
    core::HeldMessages heldMessages;
    database::ensureSysTables(c); // attached outside the transaction
    const SaleLocks locks(c, decision);
    db::SaveTransaction save(c);
    if (guard)
        guard(c);
    QString tradeno = saveSale(save, sale, decision, locks);
    try {
        ledger::commitChecked(save);
    } catch (const ledger::SaveUnconfirmed& e) {
        throw SaleUnconfirmed(e, tradeno);
    }
    return tradeno;
}

QString DeskSale::store(db::Connection& c, SaleKind kind, const QDate& numberDate,
                        const SaveGuard& guard)
{
    CheckoutDecision decision;
    decision.kind = kind;
    decision.receipt = 0;
    decision.numberDate = numberDate;
    return storeSale(c, sale, decision, guard);
}

} // namespace memberpos::sale
