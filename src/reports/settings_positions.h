#pragma once
// The settings positions this folder reads (the settings forms edit them all). Each folder
// declares its own; the catalogue (core/settings_catalogue.h) gathers every folder's list
// and refuses a name or a position declared twice. A position that several folders read
// lives in the lowest folder they all link, or in core.
#include "core/settings_catalogue.h"

// X(name, set, position, length, meaning)
#define MEMBERPOS_REPORTS_SETTINGS(X)                                                              \
    X(barcode_content, '3', 27, 1, "content of member barcodes")                                   \
    X(label_driver, '3', 28, 1, "label printing route '0'..'7'")                                   \
    X(label_barcode_len, '3', 29, 2, "characters of the barcode text on labels")                   \
    X(label_name_len, '3', 31, 2, "characters of the name on labels")                              \
    X(label_code_len, '3', 33, 2, "characters of the member or card number on labels")             \
    X(label_prog_source, '3', 39, 1,                                                               \
      "'1' = the label programs of prg replace the built-in printing")                             \
    X(barcode_printer, '3', 40, 50, "installed name of the barcode printer")                       \
    /* advanced settings, tabs 16 to 24: their positions not catalogued above */                   \
    X(daily_installment, '8', 399, 1, "'1' = daily sales report shows instalment settlements")

MEMBERPOS_DECLARE_SETTINGS(reports, MEMBERPOS_REPORTS_SETTINGS)
