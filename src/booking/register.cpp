#include "booking/register.h"

#include "booking/inmonitor.h"
#include "booking/pdaymin.h"

namespace memberpos::booking {

void registerBookingForms()
{
    registerInmonitor();
    registerPdaymin();
}

} // namespace memberpos::booking
