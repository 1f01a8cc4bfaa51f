#include "booking/register.h"

#include "booking/inmonitor.h"
#include "booking/pdaymin.h"
#include "booking/pdaypoint.h"

namespace memberpos::booking {

void registerBookingForms()
{
    registerInmonitor();
    registerPdaymin();
    registerPdaypoint();
}

} // namespace memberpos::booking
