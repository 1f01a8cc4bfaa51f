#pragma once
// Registers the touch-input screens (date and year pickers, on-screen keyboard,
// manual viewer, adjust windows) in the form registry so they open by name.

namespace memberpos::input {

void registerInputForms();

} // namespace memberpos::input
