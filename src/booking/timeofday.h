#pragma once
// Times of day as the shop types them: "HHMM" or "HH:MM" alike (the settings' hint and
// the schedule import write the colon form, older rows the four digits). Anything else is
// no time, so a half-typed or mistyped setting never becomes a window by accident.
#include <QString>

#include <optional>

namespace memberpos::booking {

// Minutes after midnight: 0 (00:00) to 1440 (24:00, the end of the day); nullopt for any
// text that is not a time (leading and trailing blanks aside).
std::optional<int> minuteOfDay(const QString& text);

// "HH:MM" of a minute of the day (0 to 1440).
QString clockText(int minute);

} // namespace memberpos::booking
