#pragma once
// Snapshot of the settings strings and a report of what changed since.
#include <QString>

namespace memberpos::core {

// "INIT": copies sets M, 2..9 and 0 into their snapshots (_ysysmark ...) and returns
// "INIT". "COMP": returns the change report, empty when nothing changed; with
// show_setting_changes '!' an empty report becomes "no change" and the report is shown
// in an information box. Any other mode does nothing and returns "INIT".
QString chksysMark(const QString& mode);

} // namespace memberpos::core
