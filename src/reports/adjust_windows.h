#pragma once
// The adjust windows "調整處理視窗" of the report screens (Scr_<report>): each edits its
// report's layout (one of its layouts, where it has several), the adjust program the
// screen runs when it opens and the export program its export icon runs. They are all
// registered here, whichever report screens are built, so a report brings none of its own.

#include <QStringList>

#include <span>

namespace memberpos::reports {

struct ReportAdjustWindow {
    const char* report;
    QStringList layouts;
    QStringList names; // of the layouts in the second option group, where several
};

// The report screens with an adjust window, and the layouts each edits.
std::span<const ReportAdjustWindow> reportAdjustWindows();

void registerReportAdjustWindows();

} // namespace memberpos::reports
