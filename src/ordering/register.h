#pragma once
// The ordering screens, registered by name. Nothing in the menus opens them: the ordering
// host is opened by name.
namespace memberpos::ordering {

void registerOrderingForms();

} // namespace memberpos::ordering
