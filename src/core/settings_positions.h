/*
 * Names places inside the settings strings by one table: each row ties a name to a set, a position
 * counted from 1, a width and a description. The table is an X-macro that produces nothing until
 * the last line hands it to a declaring macro; code elsewhere then uses the names, as
 * settings_values.cpp does with marks::tax_rate, instead of bare numbers. The rows are the layout
 * of data already stored in sysinit.ovl, so moving a row makes existing files read differently.
 * Inside the macro body remarks must be block comments and each line but the last needs its
 * backslash, since a // remark would swallow the continued rows.
 */
#pragma once
// The settings positions core reads, and those that many folders read (decimal places,
// the date order, the wizards the menu and the counter both test). A position only one
// folder reads, or only a folder and the folders above it, is declared in that folder's
// own settings_positions.h. Reached through core/settings_catalogue.h.
#include "core/settings_catalogue.h"

// X(name, set, position, length, meaning)
#define MEMBERPOS_CORE_SETTINGS(X)                                                                 \
    X(commission_cost_basis, '5', 107, 1, "cost basis of commissions (settings, reports)")         \
    X(date_type, 'M', 31, 1,                                                                       \
      "date order: '1' m/d/y, '2' y/m/d, '3' d/m/y with '/'; other values y.m.d (ROC years)")      \
    X(status_bar_on, 'M', 38, 1, "'1' = the status bar is shown")                                  \
    X(close_all_at_exit, 'M', 39, 1, "'1' = the teardown closes every open file")                  \
    X(rights_check, 'M', 40, 1, "'1' = the rights test reports refused rights")                    \
    X(null_as_blank, 'M', 62, 1, "'0' = null values shown as empty text")                          \
    X(sql_retry_count, 'M', 81, 3, "tries of a central-server transaction mode or commit; 0 = 20") \
    X(sql_lookup_tries, 'M', 101, 3, "largest number of tries of a look-up; 0 = no limit")         \
    X(oplog_on, 'M', 104, 1, "'0' = no operation log; '1' = log table kept and archived")          \
    X(show_setting_changes, 'M', 107, 1, "'!' = the snapshot comparison shows its report")         \
    X(qty_decimals, 'M', 250, 1, "decimal places of quantities")                                   \
    X(price_decimals, 'M', 251, 1, "decimal places of unit prices")                                \
    X(amount_decimals, 'M', 252, 1, "decimal places of totals")                                    \
    X(redeem_points, 'M', 311, 10, "points worth redeem_amount at the counter; 0 counts as 1")     \
    X(redeem_amount, 'M', 321, 10, "amount those points deduct; 0 counts as 1")                    \
    X(windowed, 'M', 343, 1, "'0' = main window without title bar")                                \
    X(point_balance_by, 'M', 344, 1, "what the point balance is kept by")                          \
    X(english_ui, '0', 97, 1, "'!' = English texts instead of Chinese")                            \
    X(time_suffix_names, '0', 195, 1, "'!' = temporary names get hhmmss appended")                 \
    X(tax_rate, '2', 206, 4, "tax rate in percent")                                                \
    X(tender_other1_name, '2', 220, 8, "name of other tender 1")                                   \
    X(tender_other2_name, '2', 228, 8, "name of other tender 2")                                   \
    X(tender_other3_name, '2', 236, 8, "name of other tender 3")                                   \
    X(cost_method, '2', 267, 1, "cost method")                                                     \
    X(custom_tax_flag, '3', 90, 1, "tax flag of the shop's own")                                   \
    X(login_business_date, '3', 93, 1, "'1' = the user picks the business date at login")          \
    X(cloud_timeout_on, '3', 94, 1,                                                                \
      "'!' = the connect time-out of the central-server links applies")                            \
    X(cloud_timeout_secs, '3', 95, 3,                                                              \
      "connect time-out of the central-server links in seconds, 000-600")                          \
    X(screen_mode, '3', 152, 1, "'0' automatic, '1' 1366x768, '2' 1280x800, '3' 1024x768")         \
    X(invoice_wizard, '5', 1, 1, "invoices: '0' off, '1' on, '2' on with a caller-ID box")         \
    X(photo_wizard, '5', 44, 1, "'1' = member photos")                                             \
    X(booking_wizard, '5', 108, 1, "'1' = a sale checks in its booking")                           \
    X(upload_wizard, '6', 1, 1, "'1' = upload to the central server")                              \
    X(upload_server, '6', 2, 60, "upload link: server")                                            \
    X(upload_login, '6', 62, 20, "upload link: login")                                             \
    X(upload_password, '6', 82, 20,                                                                \
      "upload link: password field ('*' once moved to protected storage)")                         \
    X(upload_database, '6', 102, 15, "upload link: database")                                      \
    X(download_wizard, '6', 138, 1, "'1' = download from the central server")                      \
    X(download_server, '6', 139, 60, "download link: server")                                      \
    X(download_login, '6', 199, 20, "download link: login")                                        \
    X(download_password, '6', 219, 20, "download link: password field")                            \
    X(download_database, '6', 239, 15, "download link: database")                                  \
    X(cloud_member_wizard, '6', 280, 1, "cloud members switched on")                               \
    X(cloud_member_server, '6', 281, 60, "cloud members link: server")                             \
    X(cloud_member_login, '6', 341, 20, "cloud members link: login")                               \
    X(cloud_member_password, '6', 361, 20, "cloud members link: password field")                   \
    X(cloud_member_database, '6', 381, 15, "cloud members link: database")                         \
    X(rights_wizard, '6', 398, 1, "'1' = forms with a rule of their own read the login rights")    \
    X(rights_by_function, '6', 399, 1, "'0' = rights one row per account; '1' one per function")   \
    X(cloud_point_wizard, '7', 1, 1, "cloud points switched on")                                   \
    X(cloud_point_server, '7', 2, 60, "cloud points link: server")                                 \
    X(cloud_point_login, '7', 62, 20, "cloud points link: login")                                  \
    X(cloud_point_password, '7', 82, 20, "cloud points link: password field")                      \
    X(cloud_point_database, '7', 102, 15, "cloud points link: database")                           \
    X(einvoice_wizard, '7', 118, 1, "e-invoices switched on")                                      \
    X(card_topup_wizard, '7', 349, 1, "card top-up switched on")                                   \
    X(installment_wizard, '7', 356, 1, "instalments switched on")                                  \
    X(schedule_wizard, '7', 379, 1, "class schedules switched on")                                 \
    X(counter_course_class, '8', 398, 1, "course class at the counter")                            \
    X(cloud_prepaid_wizard, '9', 1, 1, "cloud prepaid switched on")                                \
    X(cloud_prepaid_server, '9', 2, 60, "cloud prepaid link: server")                              \
    X(cloud_prepaid_login, '9', 62, 30, "cloud prepaid link: login")                               \
    X(cloud_prepaid_password, '9', 92, 30, "cloud prepaid link: password field")                   \
    X(cloud_prepaid_database, '9', 122, 30, "cloud prepaid link: database")                        \
    /* advanced settings, tabs 1 to 15: their positions not catalogued above */                    \
    X(chip_card_wizard, '5', 3, 1, "'1' = points and stored value kept on chip cards")             \
    X(counter_card_machine, '5', 21, 1, "'0' = the counter uses the card reader")                  \
    /* front-counter page: its positions not catalogued above */                                   \
    X(base_currency, 'M', 345, 3,                                                                  \
      "currency key of the prepaid balances held on the central server")                           \
    X(keypad_add1, '2', 268, 5, "quick-add key 1 of the number keypads; 0 or blank = +1000")       \
    X(keypad_add2, '2', 273, 5, "quick-add key 2 of the number keypads; 0 or blank = +500")        \
    X(keypad_add3, '2', 278, 5, "quick-add key 3 of the number keypads; 0 or blank = +100")        \
    X(keypad_add4, '2', 283, 5, "quick-add key 4 of the number keypads; 0 or blank = +50")         \
    X(keypad_add5, '2', 288, 5, "quick-add key 5 of the number keypads; 0 or blank = +10")         \
    X(keypad_add6, '2', 293, 5, "quick-add key 6 of the number keypads; 0 or blank = +5")          \
    X(catalog_font_size, '3', 91, 2, "font size of the counter's goods tiles; 0 = the tiles' own") \
    /* devices page 1: invoice printers, cash drawer, customer display */                          \
    X(inv2_probe_code, '4', 5, 2, "status byte of a ready roll printer, decimal; 0 = 22")          \
    X(inv_lines_per_page, '4', 59, 2, "sale lines per invoice page")                               \
    X(cust_display_on, '4', 67, 1, "'1' = a customer pole display is connected")                   \
    X(cust_display_model, '4', 70, 1, "display model: '0' WD-304 (30 columns), '1' WD-2030 (20)")  \
    /* advanced settings, tabs 16 to 24: their positions not catalogued above */                   \
    X(access_wizard, '8', 1, 1, "'1' = door access with point deduction")                          \
    X(prepaid_wizard, '8', 312, 1, "'1' = member prepaid money")

// Applies the declaring macro to every row, so a new setting needs only a new row. A row covers
// position to position + length - 1: sql_retry_count is characters 81 to 83 of set M. Many fields
// touch, so widening one overlays the next: in set 6 upload_server takes 2-61, upload_login 62-81,
// upload_password 82-101 and upload_database 102-116. Link layouts differ between sets, too: in
// set 9 login, password and database are 30 wide each, at 62, 92 and 122. In set 5,
// chip_card_wizard at 3 sits right before the chip-card key at 4-15, which settings_file.cpp masks
// on disk.
MEMBERPOS_DECLARE_SETTINGS(core, MEMBERPOS_CORE_SETTINGS)
