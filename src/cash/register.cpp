/*
 * Runs the registration functions of the cash screens one after another, so that a caller needs
 * one call; a new screen is added here.
 */
#include "cash/register.h"

#include "cash/cash_pickers.h"
#include "cash/cashio_form.h"
#include "cash/cashquick.h"
#include "cash/cashsfmt.h"
#include "cash/costi_form.h"
#include "cash/pcashd.h"
#include "cash/pcashfmt.h"

namespace memberpos::cash {

void registerCashForms()
{
    registerCashPickers();
    registerCostiForm();
    registerCashioForm();
    registerCashsfmt();
    registerCashquick();
    registerPcashfmt();
    registerPcashd();
}

} // namespace memberpos::cash
