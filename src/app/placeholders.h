#pragma once
// The screen that answers for a name no form is registered under: a small screen says so
// under the title the user knows the screen by.
#include "framework/notyetavailable.h"

namespace memberpos::app {

using NotYetAvailable = framework::NotYetAvailable;

// The placeholder opened by name for a screen that is not part of the program yet:
// arguments the missing screen's name and the title to show (the back-office menu opens
// it for a tile whose form is not built).
inline constexpr char kPlaceholderScreen[] = "notyetavailable";

// Registers the placeholder screen.
void registerPlaceholderScreens();

} // namespace memberpos::app
