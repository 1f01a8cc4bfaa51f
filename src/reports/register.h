#pragma once
// The report and label screens, registered by name (the back-office menu, the counter's
// day panel and the report toolbars' adjust icons open them).

namespace memberpos::reports {

void registerReportsForms();

} // namespace memberpos::reports
