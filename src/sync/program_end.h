#pragma once
// The runs that need a fresh start afterwards (the carry-forward, a backup once it has
// begun copying) end the program here: every event loop is left, so the start-up's own
// ending runs (settings and devices released, the store and the links closed), and no
// window opened after it waits for the user.
#include <functional>

namespace memberpos::sync {

void endProgram();
// What endProgram does; empty puts back the default. Tests record the end instead.
void setProgramEnder(std::function<void()> ender);

} // namespace memberpos::sync
