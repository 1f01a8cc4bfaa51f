#include "reports/register.h"

#include "reports/adjust_windows.h"
#include "reports/ptotctmp.h"

namespace memberpos::reports {

void registerReportsForms()
{
    registerReportAdjustWindows();
    registerPtotctmp();
}

} // namespace memberpos::reports
