#include "reports/register.h"

#include "reports/adjust_windows.h"
#include "reports/pdateclass2.h"
#include "reports/pdaygoods.h"
#include "reports/ptotctmp.h"

namespace memberpos::reports {

void registerReportsForms()
{
    registerReportAdjustWindows();
    registerPtotctmp();
    registerPdateclass2();
    registerPdaygoods();
}

} // namespace memberpos::reports
