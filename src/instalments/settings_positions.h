#pragma once
// The settings positions this folder reads (the settings forms edit them all). Each folder
// declares its own; the catalogue (core/settings_catalogue.h) gathers every folder's list
// and refuses a name or a position declared twice. A position that several folders read
// lives in the lowest folder they all link, or in core.
#include "core/settings_catalogue.h"

// X(name, set, position, length, meaning)
#define MEMBERPOS_INSTALMENTS_SETTINGS(X)                                                          \
    X(installment_no_mode, '7', 357, 1, "instalment numbers: '0' serial, '1' typed")               \
    X(installment_no_prefix, '7', 358, 1, "head of instalment numbers")                            \
    X(prepaid_no_mode, '8', 341, 1, "prepaid receipt numbers: '0' serial, '1' typed")              \
    X(prepaid_no_prefix, '8', 342, 1, "head of prepaid receipt numbers")                           \
    X(prepaid_short_code, '8', 343, 2, "short code of prepaid receipts")                           \
    /* advanced settings, tabs 16 to 24: their positions not catalogued above */                   \
    X(prepaid_invoice_item, '8', 315, 24, "item text of a prepaid receipt's invoice")              \
    X(installment_single_item, '7', 399, 1, "'1' = a plan's goods code on every period line")

MEMBERPOS_DECLARE_SETTINGS(instalments, MEMBERPOS_INSTALMENTS_SETTINGS)
