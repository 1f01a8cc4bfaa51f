#pragma once
// The settings positions this folder reads (the settings forms edit them all). Each folder
// declares its own; the catalogue (core/settings_catalogue.h) gathers every folder's list
// and refuses a name or a position declared twice. A position that several folders read
// lives in the lowest folder they all link, or in core.
#include "core/settings_catalogue.h"

// X(name, set, position, length, meaning)
#define MEMBERPOS_FRAMEWORK_SETTINGS(X)                                                            \
    X(renumber_lines, 'M', 26, 1, "'0' = deleting a line numbers the other lines again")           \
    X(hide_browse_button, 'M', 29, 1, "'!' = the navigator's browse button is hidden")             \
    X(list_page_rows, 'M', 55, 3, "rows per page of the spreadsheet lists; 0 = 60")                \
    X(report_export_type, 'M', 58, 1, "plain export kind: '1' list, '2' none, '3'/'0'/blank text") \
    X(printer_choice, 'M', 60, 1, "'0' = print set-up dialog; else a printer from the list")       \
    X(ask_page_range, 'M', 78, 1, "'1' = the invoice report asks the pages before printing")       \
    X(key_upper_case, 'M', 80, 1, "'1' = look-up key fields turn their text into upper case")      \
    X(page_setup_dialog, 'M', 85, 1, "'1' = the report toolbar's page set-up records the values")  \
    X(layout_printer_update, 'M', 92, 1, "'0' = layouts keep their stored printer settings")       \
    X(phrase_source, 'M', 106, 1, "phrases: '0' the picker form, '2' the server, else local")      \
    X(hide_export, 'M', 108, 1, "'!' = the report toolbars' export button is hidden")              \
    X(adjust_buttons_off, 'M', 111, 1, "'1' = the toolbars' adjust buttons are hidden")            \
    X(page_count_method, 'M', 112, 1, "'1' counting run, '2' file count, else as the report asks") \
    X(ime_switch, '0', 129, 1, "'!' = keyboard layouts of English and Chinese loaded at start")

MEMBERPOS_DECLARE_SETTINGS(framework, MEMBERPOS_FRAMEWORK_SETTINGS)
