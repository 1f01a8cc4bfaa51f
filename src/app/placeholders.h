#pragma once
// Screens the login opens by name that are not part of the program yet: until they are,
// a small screen under each name says so and returns to the login.
#include "framework/notyetavailable.h"

namespace memberpos::app {

using NotYetAvailable = framework::NotYetAvailable;

// The placeholder opened by name for a screen that is not part of the program yet:
// arguments the missing screen's name and the title to show (the back-office menu opens
// it for a tile whose form is not built).
inline constexpr char kPlaceholderScreen[] = "notyetavailable";

// Registers a placeholder under "funmp" (the back-office menu), "output4" (the front
// counter) and "seekpossch" (the login's shift picker) where no screen of that name is
// registered yet, and the placeholder screen itself; and gives every screen the program
// opens that is still to be built its title (framework::planForm).
void registerPlaceholderScreens();

} // namespace memberpos::app
