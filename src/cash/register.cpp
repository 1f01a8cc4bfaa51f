#include "cash/register.h"

#include "cash/cash_pickers.h"
#include "cash/cashio_form.h"
#include "cash/cashsfmt.h"
#include "cash/costi_form.h"

namespace memberpos::cash {

void registerCashForms()
{
    registerCashPickers();
    registerCostiForm();
    registerCashioForm();
    registerCashsfmt();
}

} // namespace memberpos::cash
