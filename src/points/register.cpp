/*
 * Calls the registration functions of the points forms one after another; a new form needs its own
 * call here before openForm can find it by name.
 */
#include "points/register.h"

#include "points/cardimport.h"
#include "points/chgpoint_form.h"
#include "points/chkctmpoint.h"
#include "points/choogood.h"
#include "points/desk.h"
#include "points/pctmptot.h"
#include "points/retpoint.h"
#include "points/tranpoint.h"

namespace memberpos::points {

void registerPointsForms()
{
    registerChgpointForms();
    registerChkctmpoint();
    registerTranpoint();
    registerRetpoint();
    registerChoogood();
    registerCardimport();
    registerPctmptot();
    registerCounter();
}

} // namespace memberpos::points
