/*
 * Registers the course screens by calling each screen's own register function, then enters the
 * adjust windows for scr_schclass and scr_pschclass.
 */
#include "courses/register.h"

#include "courses/classimport.h"
#include "courses/csfront.h"
#include "courses/csmonitor.h"
#include "courses/editdetail.h"
#include "courses/pdgclsstot.h"
#include "courses/pdschclass.h"
#include "courses/pschclass.h"
#include "courses/schclass_form.h"
#include "courses/schclass_pickers.h"
#include "input/adjustwindow.h"

namespace memberpos::courses {

void registerCoursesForms()
{
    registerSchclassForm();
    registerEditdetail();
    registerSchclassPickers();
    registerClassimport();
    registerPschclass();
    registerPdschclass();
    registerPdgclsstot();
    registerAttendanceForms();
    registerCsfront();
    input::registerAdjustWindow({QStringLiteral("scr_schclass"), false, {}});
    // This entry differs from the one above in its flag and in naming kScheduleLayout in its list.
    input::registerAdjustWindow(
        {QStringLiteral("scr_pschclass"), true, {QLatin1String(kScheduleLayout)}});
}

} // namespace memberpos::courses
