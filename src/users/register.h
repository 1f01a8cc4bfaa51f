#pragma once
// Registers every form of the users subsystem under its name, so other forms open them
// through openForm. Called once at start-up.
namespace memberpos::users {

void registerUsersForms();

} // namespace memberpos::users
