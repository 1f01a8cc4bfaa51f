#include "points/register.h"

#include "points/chgpoint_form.h"
#include "points/chkctmpoint.h"
#include "points/desk.h"
#include "points/tranpoint.h"

namespace memberpos::points {

void registerPointsForms()
{
    registerChgpointForms();
    registerChkctmpoint();
    registerTranpoint();
    registerCounter();
}

} // namespace memberpos::points
