#pragma once
// The settings positions this folder reads (the settings forms edit them all). Each folder
// declares its own; the catalogue (core/settings_catalogue.h) gathers every folder's list
// and refuses a name or a position declared twice. A position that several folders read
// lives in the lowest folder they all link, or in core.
#include "core/settings_catalogue.h"

// X(name, set, position, length, meaning)
#define MEMBERPOS_INVOICE_SETTINGS(X)                                                              \
    X(sale_no_mode, '2', 201, 1, "bill numbers: '0' serial, '1' typed")                            \
    X(invoice_serial_prefix, '2', 204, 1, "head of invoice serial numbers")                        \
    X(invoice_serial, '2', 210, 10, "current invoice roll number")                                 \
    X(tax_calc_decimals, '7', 213, 1, "decimal places of prices back-calculated from tax")         \
    X(commission_wizard, '7', 382, 1, "staff commissions switched on")                             \
    /* advanced settings, tabs 1 to 15: their positions not catalogued above */                    \
    X(void_restores_chip, '5', 43, 1, "'0' = a void rewrites the chip card's balance")             \
    X(einvoice_printer, '7', 170, 40, "printer of e-invoices")                                     \
    X(einvoice_details, '7', 211, 1, "'1' = details printed after the e-invoice")                  \
    X(einvoice_upload_via, '7', 215, 1, "e-invoice upload: '0' own upload, '1' the platform")      \
    X(einvoice_upload_url, '7', 216, 50, "base address of the e-invoice platform")                 \
    X(einvoice_issue_folder, '7', 266, 40, "folder of the e-invoice issue files")                  \
    X(einvoice_void_folder, '7', 306, 40, "folder of the e-invoice void files")

MEMBERPOS_DECLARE_SETTINGS(invoice, MEMBERPOS_INVOICE_SETTINGS)
