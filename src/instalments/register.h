#pragma once
// The instalment screens, registered by name at start-up.
namespace memberpos::instalments {

void registerInstalmentForms();

} // namespace memberpos::instalments
