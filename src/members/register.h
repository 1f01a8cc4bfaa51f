#pragma once
// Registers every form of the members and cards under its name, so other forms open them
// through openForm. Called once at start-up.
namespace memberpos::members {

void registerMembersForms();

} // namespace memberpos::members
