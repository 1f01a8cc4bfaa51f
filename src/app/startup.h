#pragma once
// What the start-up program connects before the first screen opens: the store of the
// working folder and the hooks between the layers (the log table step of init, the
// retry question of locks, the dropping of scratch tables, the entry log of forms).
#include <QString>

namespace memberpos::app {

// Installs the hooks between the layers. Safe to call more than once.
void installHooks();

// Opens the store that the working folder names (store.conf; the embedded data folder
// without it), creates the four databases when they are missing, makes it the process
// connection and takes this workstation's use of the databases. On failure shows the
// reason and returns false.
bool openWorkingStore();

// Releases the workstation's locks and closes the process connection.
void closeWorkingStore();

// Settings that the lower layers read without knowing the settings strings (language,
// date layout): refreshed after the settings were read or changed.
void applySettingsToLayers();

} // namespace memberpos::app
