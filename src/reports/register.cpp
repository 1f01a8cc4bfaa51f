/*
 * Gives the program one entry point that registers the report windows by calling each module's own
 * register function.
 */
#include "reports/register.h"

#include "reports/adjust_windows.h"
#include "reports/cardlists.h"
#include "reports/chkgoods.h"
#include "reports/chkpunch.h"
#include "reports/ctmhis.h"
#include "reports/pctm.h"
#include "reports/pctmgtot.h"
#include "reports/pctmpoint.h"
#include "reports/pctmpoint2.h"
#include "reports/pdateclass2.h"
#include "reports/pdaygoods.h"
#include "reports/pgoods.h"
#include "reports/pmebcard.h"
#include "reports/ppointio.h"
#include "reports/ppointio2.h"
#include "reports/psaleshare.h"
#include "reports/ptotctmp.h"

namespace memberpos::reports {

// A new report needs its header above and a call here; without the call, this function leaves its
// form name unregistered, even though the class compiles and links.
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
    registerCtmhis();
    registerPctm();
    registerPgoods();
    registerChkpunch();
    registerPmebcard();
    registerCardLists();
    registerChkgoods();
    registerPctmgtot();
    registerPsaleshare();
}

} // namespace memberpos::reports
