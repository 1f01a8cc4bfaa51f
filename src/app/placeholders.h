#pragma once
// Screens the program opens by name that are not part of it yet: until they are, a small
// screen says so under the title the user knows the screen by.
#include "framework/notyetavailable.h"

namespace memberpos::app {

using NotYetAvailable = framework::NotYetAvailable;

// The placeholder opened by name for a screen that is not part of the program yet:
// arguments the missing screen's name and the title to show (the back-office menu opens
// it for a tile whose form is not built).
inline constexpr char kPlaceholderScreen[] = "notyetavailable";

// Registers the placeholder screen, and gives every screen the program opens that is
// still to be built its title (framework::planForm).
void registerPlaceholderScreens();

} // namespace memberpos::app
