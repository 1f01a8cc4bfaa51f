#include "points/sale_store.h"

#include "core/msgbox.h"
#include "counter/sale.h"
#include "counter/sale_save.h"
#include "database/sys_tables.h"
#include "platform/db/view.h"

namespace memberpos::points {

QString storeSale(db::Connection& c, counter::Sale& sale, const counter::CheckoutDecision& decision)
{
    // Declared before the locks: a counter used up is told once they are released.
    core::HeldMessages heldMessages;
    database::ensureSysTables(c); // attached outside the transaction
    const counter::SaleLocks locks(c, decision);
    db::SaveTransaction save(c);
    QString tradeno = counter::saveSale(save, sale, decision, locks);
    save.commit();
    return tradeno;
}

} // namespace memberpos::points
