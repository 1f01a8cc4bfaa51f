#pragma once
// Registers the settings forms under their names (setmark, settitle), so the menus open
// them through openForm. Called once at start-up.
namespace memberpos::settingsforms {

void registerSettingsForms();

} // namespace memberpos::settingsforms
