#pragma once
// Registers every form and picker of the members subsystem under its name, so other forms
// open them through openForm. Called once at start-up.
namespace memberpos::members {

void registerMembersForms();

} // namespace memberpos::members
