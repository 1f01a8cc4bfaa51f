#include "points/register.h"

#include "points/chgpoint_form.h"
#include "points/chkctmpoint.h"

namespace memberpos::points {

void registerPointsForms()
{
    registerChgpointForms();
    registerChkctmpoint();
}

} // namespace memberpos::points
