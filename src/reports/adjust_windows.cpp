/*
 * Keeps one table of the reports whose layouts can be adjusted and registers a window for each
 * row, so a further report needs only a row here.
 */
#include "reports/adjust_windows.h"

#include "input/adjustwindow.h"

namespace memberpos::reports {

std::span<const ReportAdjustWindow> reportAdjustWindows()
{
    // Static because the returned span points into this array and is read after the function
    // returns.
    static const ReportAdjustWindow windows[] = {
        {"chkgoods", {"rpchkgoods"}, {}},
        {"ppointio", {"rppointio"}, {}},
        {"pctmpoint", {"rpctmpoint"}, {}},
        {"ptotctmp", {"rptotctmp"}, {}},
        {"pctm", {"rpctm", "rpctm1"}, {"一般", "地址"}},
        // From the third layout on, the digit in the name is the option's number.
        {"pgoods",
         {"rpgoods", "rpgood1", "rpgood3", "rpgood4", "rpgood5", "rpgood6"},
         {"一般表格", "規格表", "圖片表", "單價表", "成本表", "圖片表(含成本)"}},
        {"chkpunch", {"rpchkpunch"}, {}},
        {"pdateclass2", {"rpdateclass2"}, {}},
        {"pdaygoods", {"rpdaygoods"}, {}},
        {"pctmpoint2", {"rpctmpoint2"}, {}},
        {"ppointio2", {"rppointio2"}, {}},
        {"pvipcnast", {"rpvipcnast"}, {}},
        {"pctmgtot", {"rpctmgtot"}, {}},
        {"pdayvexpire", {"rpdayvexpire"}, {}},
    };
    return windows;
}

void registerReportAdjustWindows()
{
    // The row pctm, for example, becomes the window scr_pctm with two layouts. Names go with
    // layouts by position and stay empty for a single layout.
    for (const ReportAdjustWindow& w : reportAdjustWindows())
        input::registerAdjustWindow(
            {QStringLiteral("scr_") + QLatin1String(w.report), true, w.layouts, w.names});
}

} // namespace memberpos::reports
