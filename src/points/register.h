#pragma once
// Registers every form and picker of the points subsystem under its name, so other forms
// open them through openForm. Called once at start-up.
namespace memberpos::points {

void registerPointsForms();

} // namespace memberpos::points
