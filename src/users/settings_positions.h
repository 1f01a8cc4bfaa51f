#pragma once
// The settings positions this folder reads (the settings forms edit them all). Each folder
// declares its own; the catalogue (core/settings_catalogue.h) gathers every folder's list
// and refuses a name or a position declared twice. A position that several folders read
// lives in the lowest folder they all link, or in core.
#include "core/settings_catalogue.h"

// X(name, set, position, length, meaning)
#define MEMBERPOS_USERS_SETTINGS(X)                                                                \
    /* front-counter page: its positions not catalogued above */                                   \
    X(counter_auth_mode, '2', 244, 1, "supervisor check: '0' account, '1' account and password")

MEMBERPOS_DECLARE_SETTINGS(users, MEMBERPOS_USERS_SETTINGS)
