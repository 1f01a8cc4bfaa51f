#include "booking/register.h"

#include "booking/inmonitor.h"
#include "booking/lookbooking.h"
#include "booking/mttime_form.h"
#include "booking/pdaymin.h"
#include "booking/pdayrsalc.h"
#include "booking/rsalc_form.h"
#include "booking/rsalc_pickers.h"

namespace memberpos::booking {

void registerBookingForms()
{
    registerInmonitor();
    registerPdaymin();
    registerMttimeForm();
    registerRsalcForm();
    registerRsalcPickers();
    registerLookbooking();
    registerPdayrsalc();
}

} // namespace memberpos::booking
