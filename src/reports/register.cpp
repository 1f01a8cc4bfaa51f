#include "reports/register.h"

#include "reports/adjust_windows.h"
#include "reports/pctmpoint.h"
#include "reports/pctmpoint2.h"
#include "reports/pdateclass2.h"
#include "reports/pdaygoods.h"
#include "reports/ppointio.h"
#include "reports/ppointio2.h"
#include "reports/ptotctmp.h"

namespace memberpos::reports {

void registerReportsForms()
{
    registerReportAdjustWindows();
    registerPtotctmp();
    registerPpointio2();
    registerPctmpoint2();
    registerPpointio();
    registerPctmpoint();
    registerPdateclass2();
    registerPdaygoods();
}

} // namespace memberpos::reports
