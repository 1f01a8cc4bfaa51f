#pragma once
// The settings positions this folder reads (the settings forms edit them all). Each folder
// declares its own; the catalogue (core/settings_catalogue.h) gathers every folder's list
// and refuses a name or a position declared twice. A position that several folders read
// lives in the lowest folder they all link, or in core.
#include "core/settings_catalogue.h"

// X(name, set, position, length, meaning)
#define MEMBERPOS_APP_SETTINGS(X)                                                                  \
    X(rebuild_on_upgrade, 'M', 24, 1, "'!' = ask for a rebuild at start when the version changed") \
    X(range_preset_query, 'M', 61, 1, "'1' = range fields preset by a query (set at every start)") \
    X(no_save_continue_prompt, 'M', 113, 1, "'1' = no question after a save (set at every start)") \
    X(backup_on_exit, 'M', 340, 1, "'1' = leaving the system asks for a backup")                   \
    X(login_panel_mode, '2', 393, 1, "'0' = login panel 690 pixels wide")                          \
    X(download_at_login, '6', 275, 1, "'1' download form after login, '2' it starts by itself")    \
    X(upload_at_exit, '8', 385, 1, "'1' = leaving the system opens the upload form")

MEMBERPOS_DECLARE_SETTINGS(app, MEMBERPOS_APP_SETTINGS)
