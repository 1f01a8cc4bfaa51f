#pragma once
// Instalment plan numbers, one rule for the whole system: in serial numbering
// (installment_no_mode '0') the head installment_no_prefix followed by five digits from
// the counter mpseqno.instseqno, previewed without taking and taken before the plan's
// save in a transaction of its own (a save that then fails does not give it back); in
// custom numbering the number is typed and must be non-blank and belong to no plan.
#include "platform/db/db_fwd.h"

#include <QString>

namespace memberpos::instalments {

bool serialPlanNumbers();
QString planNumberHead();
// The next plan number without taking it.
QString previewPlanNumber(db::Connection& connection);
// Takes the next plan number (empty when none can be given; the reason was shown).
QString takePlanNumber(db::Connection& connection);
// Whether a plan with this number is stored.
bool planExists(db::Connection& connection, const QString& tradeno);

} // namespace memberpos::instalments
