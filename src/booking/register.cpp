#include "booking/register.h"

#include "booking/inmonitor.h"
#include "booking/pdaymin.h"
#include "booking/prhtime.h"
#include "booking/rhtime_form.h"
#include "booking/rhtime_pickers.h"
#include "booking/rhtimein.h"

namespace memberpos::booking {

void registerBookingForms()
{
    registerInmonitor();
    registerPdaymin();
    registerRhtimeForm();
    registerRhtimein();
    registerPrhtime();
    registerRhtimePickers();
}

} // namespace memberpos::booking
