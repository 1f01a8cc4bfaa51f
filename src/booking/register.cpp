/*
 * Calls the registration function of each booking and door screen, so that the forms can be opened
 * by their names; a new screen of this group needs its header and its call added here.
 */
#include "booking/register.h"

#include "booking/inmonitor.h"
#include "booking/lookbooking.h"
#include "booking/mttime_form.h"
#include "booking/pdaymin.h"
#include "booking/pdaypoint.h"
#include "booking/pdayrsalc.h"
#include "booking/prhtime.h"
#include "booking/rhtime_form.h"
#include "booking/rhtime_pickers.h"
#include "booking/rhtimein.h"
#include "booking/rsalc_form.h"
#include "booking/rsalc_pickers.h"

namespace memberpos::booking {

void registerBookingForms()
{
    registerInmonitor();
    registerPdaymin();
    registerPdaypoint();
    registerMttimeForm();
    registerRsalcForm();
    registerRsalcPickers();
    registerLookbooking();
    registerPdayrsalc();
    registerRhtimeForm();
    registerRhtimein();
    registerPrhtime();
    registerRhtimePickers();
}

} // namespace memberpos::booking
