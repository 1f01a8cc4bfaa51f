#pragma once
// The adjust windows "調整處理視窗" of the report screens (Scr_<report>): each edits its
// report's layout (one of its layouts, where it has several), the adjust program the
// screen runs when it opens and the export program its export icon runs. They are all
// registered here, whichever report screens are built, so a report brings none of its own.

namespace memberpos::reports {

void registerReportAdjustWindows();

} // namespace memberpos::reports
