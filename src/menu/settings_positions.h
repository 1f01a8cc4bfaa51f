#pragma once
// The settings positions this folder reads (the settings forms edit them all). Each folder
// declares its own; the catalogue (core/settings_catalogue.h) gathers every folder's list
// and refuses a name or a position declared twice. A position that several folders read
// lives in the lowest folder they all link, or in core.
#include "core/settings_catalogue.h"

// X(name, set, position, length, meaning)
#define MEMBERPOS_MENU_SETTINGS(X)                                                                 \
    X(carry_forward_wizard, '5', 397, 1, "carry-forward switched on")                              \
    /* advanced settings, tabs 1 to 15: their positions not catalogued above */                    \
    X(commission_report_wizard, '5', 106, 1, "'1' = staff commission report")                      \
    X(card_expiry_report_wizard, '5', 396, 1, "'1' = card expiry report")                          \
    X(einvoice_upload_wizard, '7', 214, 1, "upload tile: '0' XML export, '1' the platform page")   \
    X(member_import_wizard, '7', 347, 1, "'1' = member import")                                    \
    /* advanced settings, tabs 16 to 24: their positions not catalogued above */                   \
    X(cash_wizard, '7', 359, 1, "'1' = cash accounts")

MEMBERPOS_DECLARE_SETTINGS(menu, MEMBERPOS_MENU_SETTINGS)
