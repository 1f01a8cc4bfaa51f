#pragma once
// Storing a sale that a desk made without the counter screen (a service bill, a class
// attendance): its numbers' locks, one transaction, the sale's one save.
#include "platform/db/db_fwd.h"

#include <QString>

namespace memberpos::counter {
class Sale;
struct CheckoutDecision;
} // namespace memberpos::counter

namespace memberpos::points {

// Stores `sale` as `decision` says and answers its bill number. Throws what the save
// throws (counter::SaleRefused when no number was had); nothing is stored then.
QString storeSale(db::Connection& c, counter::Sale& sale,
                  const counter::CheckoutDecision& decision);

} // namespace memberpos::points
