#pragma once
// Registers the back-office menu "funmp" and the about box "versview". Called once at
// start-up, before the login's placeholders are registered.
namespace memberpos::menu {

void registerMenuForms();

} // namespace memberpos::menu
