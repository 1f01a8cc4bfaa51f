/*
 * The list is an X-macro: each row is one setting, and the macro passed as X decides what a row
 * turns into. A row gives the setting's identifier, the one-character set that holds it, its
 * position and length there, and its meaning as text. Position and length count in the same unit:
 * download_dept_code at 254 with length 10 takes up 254 to 263, and download_machine_no follows at
 * 264. Changing a position or a length makes the program look at other characters than the ones
 * already saved under the setting.
 */
#pragma once
// The settings positions that only the settings forms edit so far: no other folder reads
// them yet. A folder that comes to read one moves it into its own settings_positions.h
// (or into core's, when several folders read it).
#include "core/settings_catalogue.h"

// X(name, set, position, length, meaning)
#define MEMBERPOS_SETTINGS_SETTINGS(X)                                                             \
    X(list_shown_while_written, 'M', 77, 1, "'0' = a spreadsheet list opens as it is written")     \
    X(picture_zoom, 'M', 253, 1,                                                                   \
      "pictures enlarged: '0' keeping proportions, '1' filling the frame")                         \
    X(sup_no_mode, 'M', 301, 1, "supplier numbers: '0' serial, '1' typed")                         \
    X(sup_no_prefix, 'M', 302, 1, "head of supplier numbers")                                      \
    X(point_calc_mode, 'M', 303, 1, "points: '0' typed, '1' by formula, '2' by the goods' points") \
    X(mispoint_no_mode, 'M', 305, 1, "point-consumption note numbers: '0' serial, '1' typed")      \
    X(mispoint_no_prefix, 'M', 306, 1, "head of point-consumption note numbers")                   \
    X(tpoint_no_mode, 'M', 309, 1, "point-transfer note numbers: '0' serial, '1' typed")           \
    X(tpoint_no_prefix, 'M', 310, 1, "head of point-transfer note numbers")                        \
    X(invoice_serial_mode, '2', 203, 1,                                                            \
      "invoice-roll serials: '0' serial, '1' typed (read by nothing)")                             \
    X(login_side_picture, '4', 1, 50, "file name of the login form's side picture")                \
    X(unit_conversion, '7', 66, 1, "unit conversion")                                              \
    /* advanced settings, tabs 1 to 15: their positions not catalogued above */                    \
    X(card_reader_port, '5', 16, 2, "port of a serial card reader, kept as loaded")                \
    X(card_reader_station, '5', 18, 2, "station of a serial card reader, kept as loaded")          \
    X(machine_no, '6', 127, 10, "machine number sent with uploads")                                \
    X(download_dept_code, '6', 254, 10, "download link: department code, stored only")             \
    X(download_machine_no, '6', 264, 10, "download link: machine number, stored only")             \
    X(einvoice_qr_key, '7', 120, 50, "old place of the QR-code key, now kept in _xcpyaeskey")      \
    X(point_makeup_at_checkout, '7', 346, 1, "points make-up at checkout, stored only")            \
    /* devices page 1: invoice printers, cash drawer, customer display */                          \
    X(inv_hidden_check, '4', 8, 1, "hidden check box of the devices page, kept as loaded")         \
    X(inv_hidden_text1, '4', 9, 2, "hidden text of the devices page, kept as loaded")              \
    X(inv_hidden_text2, '4', 11, 2, "hidden text of the devices page, kept as loaded")             \
    X(inv_hidden_text3, '4', 13, 2, "hidden text of the devices page, kept as loaded")             \
    X(inv_hidden_option, '4', 15, 1, "hidden option of the devices page, kept as loaded")          \
    X(inv3_printer, '4', 17, 40, "printer of the three-part invoices")                             \
    /* advanced settings, tabs 16 to 24: their positions not catalogued above */                   \
    X(prepaid_no_invoice, '8', 313, 1, "no visible control, read by nothing: kept as loaded")      \
    X(prepaid_receipt_balance, '8', 339, 1, "slip lists the prepaid balance, stored only")         \
    X(prepaid_verify_code, '8', 340, 1, "check code at a prepaid amount, stored only")             \
    X(prepaid_receipt_printer, '8', 345, 40, "printer the prepaid receipt layout is edited on")    \
    X(topup_import_format, '7', 350, 2, "card machine format of the top-up import")                \
    X(topup_card_no_len, '7', 352, 2, "card number length of the top-up import, for getimpfile")   \
    X(topup_zero_fill, '7', 354, 1, "'!' = imported card numbers zero-filled, for getimpfile")

MEMBERPOS_DECLARE_SETTINGS(settings, MEMBERPOS_SETTINGS_SETTINGS)
