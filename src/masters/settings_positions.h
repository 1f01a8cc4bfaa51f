#pragma once
// The settings positions this folder reads (the settings forms edit them all). Each folder
// declares its own; the catalogue (core/settings_catalogue.h) gathers every folder's list
// and refuses a name or a position declared twice. A position that several folders read
// lives in the lowest folder they all link, or in core.
#include "core/settings_catalogue.h"

// X(name, set, position, length, meaning)
#define MEMBERPOS_MASTERS_SETTINGS(X) X(repeat_buy_warn, '3', 151, 1, "warn of a repeated purchase")

MEMBERPOS_DECLARE_SETTINGS(masters, MEMBERPOS_MASTERS_SETTINGS)
