#pragma once
// The one clock of the punch clock: every date and time it stamps on an attendance record
// comes from here, so a test can put the clock where it needs it (a clock-out on either
// side of midnight) without waiting for the day to turn.
#include <QDateTime>
#include <functional>

namespace memberpos::users {

using PunchClock = std::function<QDateTime()>;

// The present moment as the punch clock reads it (the workstation's local time unless a
// clock was set).
QDateTime punchNow();
// Replaces the clock; an empty clock is the workstation's again. Returns the clock that
// was in force (empty when it was the workstation's).
PunchClock setPunchClock(PunchClock clock);

} // namespace memberpos::users
