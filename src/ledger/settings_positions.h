#pragma once
// The settings positions this folder reads (the settings forms edit them all). Each folder
// declares its own; the catalogue (core/settings_catalogue.h) gathers every folder's list
// and refuses a name or a position declared twice. A position that several folders read
// lives in the lowest folder they all link, or in core.
#include "core/settings_catalogue.h"

// X(name, set, position, length, meaning)
#define MEMBERPOS_LEDGER_SETTINGS(X) X(sale_no_prefix, '2', 202, 1, "head of bill numbers")

MEMBERPOS_DECLARE_SETTINGS(ledger, MEMBERPOS_LEDGER_SETTINGS)
