#pragma once
// Registers the front counter under its name "output4", which the login opens for every
// account that is not an administrator. Called once at start-up.
namespace memberpos::counter {

void registerCounterForms();

} // namespace memberpos::counter
