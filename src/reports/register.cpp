#include "reports/register.h"

#include "reports/adjust_windows.h"
#include "reports/ctmhis.h"
#include "reports/pctm.h"
#include "reports/ptotctmp.h"

namespace memberpos::reports {

void registerReportsForms()
{
    registerReportAdjustWindows();
    registerPtotctmp();
    registerCtmhis();
    registerPctm();
}

} // namespace memberpos::reports
