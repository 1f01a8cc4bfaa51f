#pragma once
// Catalogue of the settings positions: which set, position and length each named
// setting occupies in the settings strings (settings_strings.h), with its meaning.
// Code reads a setting through its named constant, never a bare position:
//
//     if (mark(marks::oplog_on) != u"0") ...
//
// New settings are added to the list below; the constants and the name look-up both
// come from it.
#include <QString>
#include <optional>
#include <span>
#include <string_view>

namespace memberpos::core {

struct MarkPos {
    char set; // 'M', '0', '2'..'9', 'a'..'j'
    int pos;  // from 1
    int len;
};

// X(name, set, position, length, meaning)
#define MEMBERPOS_SETTINGS_CATALOGUE(X)                                                            \
    X(rebuild_on_upgrade, 'M', 24, 1, "'!' = ask for a rebuild at start when the version changed") \
    X(renumber_lines, 'M', 26, 1, "'0' = deleting a line numbers the other lines again")           \
    X(hide_browse_button, 'M', 29, 1, "'!' = the navigator's browse button is hidden")             \
    X(date_type, 'M', 31, 1,                                                                       \
      "date order: '1' m/d/y, '2' y/m/d, '3' d/m/y with '/'; other values y.m.d (ROC years)")      \
    X(status_bar_on, 'M', 38, 1, "'1' = the status bar is shown")                                  \
    X(close_all_at_exit, 'M', 39, 1, "'1' = the teardown closes every open file")                  \
    X(rights_check, 'M', 40, 1, "'1' = the rights test reports refused rights")                    \
    X(list_page_rows, 'M', 55, 3, "rows per page of the spreadsheet lists; 0 = 60")                \
    X(report_export_type, 'M', 58, 1, "plain export kind: '1' list, '2' none, '3'/'0'/blank text") \
    X(printer_choice, 'M', 60, 1, "'0' = print set-up dialog; else a printer from the list")       \
    X(range_preset_query, 'M', 61, 1, "'1' = range fields preset by a query (set at every start)") \
    X(null_as_blank, 'M', 62, 1, "'0' = null values shown as empty text")                          \
    X(list_shown_while_written, 'M', 77, 1, "'0' = a spreadsheet list opens as it is written")     \
    X(ask_page_range, 'M', 78, 1, "'1' = the invoice report asks the pages before printing")       \
    X(key_upper_case, 'M', 80, 1, "'1' = look-up key fields turn their text into upper case")      \
    X(sql_retry_count, 'M', 81, 3, "tries of a central-server transaction mode or commit; 0 = 20") \
    X(page_setup_dialog, 'M', 85, 1, "'1' = the report toolbar's page set-up records the values")  \
    X(layout_printer_update, 'M', 92, 1, "'0' = layouts keep their stored printer settings")       \
    X(sql_lookup_tries, 'M', 101, 3, "largest number of tries of a look-up; 0 = no limit")         \
    X(oplog_on, 'M', 104, 1, "'0' = no operation log; '1' = log table kept and archived")          \
    X(phrase_source, 'M', 106, 1, "phrases: '0' the picker form, '2' the server, else local")      \
    X(show_setting_changes, 'M', 107, 1, "'!' = the snapshot comparison shows its report")         \
    X(hide_export, 'M', 108, 1, "'!' = the report toolbars' export button is hidden")              \
    X(adjust_buttons_off, 'M', 111, 1, "'1' = the toolbars' adjust buttons are hidden")            \
    X(page_count_method, 'M', 112, 1, "'1' counting run, '2' file count, else as the report asks") \
    X(no_save_continue_prompt, 'M', 113, 1, "'1' = no question after a save (set at every start)") \
    X(qty_decimals, 'M', 250, 1, "decimal places of quantities")                                   \
    X(price_decimals, 'M', 251, 1, "decimal places of unit prices")                                \
    X(amount_decimals, 'M', 252, 1, "decimal places of totals")                                    \
    X(picture_zoom, 'M', 253, 1,                                                                   \
      "pictures enlarged: '0' keeping proportions, '1' filling the frame")                         \
    X(ctm_no_mode, 'M', 299, 1, "member numbers: '0' serial, '1' typed")                           \
    X(ctm_no_prefix, 'M', 300, 1, "head of member numbers")                                        \
    X(sup_no_mode, 'M', 301, 1, "supplier numbers: '0' serial, '1' typed")                         \
    X(sup_no_prefix, 'M', 302, 1, "head of supplier numbers")                                      \
    X(point_calc_mode, 'M', 303, 1, "points: '0' typed, '1' by formula, '2' by the goods' points") \
    X(point_short_check, 'M', 304, 1, "check of points too few for a deduction")                   \
    X(mispoint_no_mode, 'M', 305, 1, "point-consumption note numbers: '0' serial, '1' typed")      \
    X(mispoint_no_prefix, 'M', 306, 1, "head of point-consumption note numbers")                   \
    X(chgpoint_no_mode, 'M', 307, 1, "point-change note numbers: '0' serial, '1' typed")           \
    X(chgpoint_no_prefix, 'M', 308, 1, "head of point-change note numbers")                        \
    X(tpoint_no_mode, 'M', 309, 1, "point-transfer note numbers: '0' serial, '1' typed")           \
    X(tpoint_no_prefix, 'M', 310, 1, "head of point-transfer note numbers")                        \
    X(redeem_points, 'M', 311, 10, "points worth redeem_amount at the counter; 0 counts as 1")     \
    X(redeem_amount, 'M', 321, 10, "amount those points deduct; 0 counts as 1")                    \
    X(new_ctm_opens_card, 'M', 331, 1, "a new member opens a card")                                \
    X(card_change_member, 'M', 332, 1, "'1' = a shared card may change its member at the counter") \
    X(remark_change, 'M', 333, 1, "remark of change")                                              \
    X(remark_voucher, 'M', 334, 1, "remark of vouchers")                                           \
    X(ask_card_id, 'M', 335, 1, "ask for the card's identity")                                     \
    X(remark_other1, 'M', 336, 1, "remark of other tender 1")                                      \
    X(remark_other2, 'M', 337, 1, "remark of other tender 2")                                      \
    X(remark_other3, 'M', 338, 1, "remark of other tender 3")                                      \
    X(expired_member_check, 'M', 339, 1, "'0' nothing, '1' warn, '2' warn and refuse the card")    \
    X(backup_on_exit, 'M', 340, 1, "'1' = leaving the system asks for a backup")                   \
    X(receipt_merge_same, 'M', 341, 1, "'0' = receipt lines of one goods name added up")           \
    X(card_issue_fill_ctm, 'M', 342, 1, "issuing a card fills the member")                         \
    X(windowed, 'M', 343, 1, "'0' = main window without title bar")                                \
    X(point_balance_by, 'M', 344, 1, "what the point balance is kept by")                          \
    X(manual_invoice_no, 'M', 348, 1, "invoice numbers typed by hand")                             \
    X(ctm_edit_updates_card, 'M', 349, 1, "a member edit updates the card")                        \
    X(english_ui, '0', 97, 1, "'!' = English texts instead of Chinese")                            \
    X(ime_switch, '0', 129, 1, "'!' = keyboard layouts of English and Chinese loaded at start")    \
    X(time_suffix_names, '0', 195, 1, "'!' = temporary names get hhmmss appended")                 \
    X(sale_no_mode, '2', 201, 1, "bill numbers: '0' serial, '1' typed")                            \
    X(sale_no_prefix, '2', 202, 1, "head of bill numbers")                                         \
    X(invoice_serial_mode, '2', 203, 1,                                                            \
      "invoice-roll serials: '0' serial, '1' typed (read by nothing)")                             \
    X(invoice_serial_prefix, '2', 204, 1, "head of invoice serial numbers")                        \
    X(tax_type, '2', 205, 1, "tax kind")                                                           \
    X(tax_rate, '2', 206, 4, "tax rate in percent")                                                \
    X(invoice_serial, '2', 210, 10, "current invoice roll number")                                 \
    X(tender_other1_name, '2', 220, 8, "name of other tender 1")                                   \
    X(tender_other2_name, '2', 228, 8, "name of other tender 2")                                   \
    X(tender_other3_name, '2', 236, 8, "name of other tender 3")                                   \
    X(discount_goodno, '2', 245, 20, "goods code of the counter's discount lines")                 \
    X(cost_method, '2', 267, 1, "cost method")                                                     \
    X(zero_sale_invoice, '2', 298, 1, "invoice for a sale of zero amount")                         \
    X(price_adjust_mode, '2', 299, 1, "price adjustment mode")                                     \
    X(login_panel_mode, '2', 393, 1, "'0' = login panel 690 pixels wide")                          \
    X(barcode_content, '3', 27, 1, "content of member barcodes")                                   \
    X(label_driver, '3', 28, 1, "label printing route '0'..'7'")                                   \
    X(label_barcode_len, '3', 29, 2, "characters of the barcode text on labels")                   \
    X(label_name_len, '3', 31, 2, "characters of the name on labels")                              \
    X(label_code_len, '3', 33, 2, "characters of the member or card number on labels")             \
    X(label_prog_source, '3', 39, 1,                                                               \
      "'1' = the label programs of prg replace the built-in printing")                             \
    X(barcode_printer, '3', 40, 50, "installed name of the barcode printer")                       \
    X(custom_tax_flag, '3', 90, 1, "tax flag of the shop's own")                                   \
    X(login_business_date, '3', 93, 1, "'1' = the user picks the business date at login")          \
    X(cloud_timeout_on, '3', 94, 1,                                                                \
      "'!' = the connect time-out of the central-server links applies")                            \
    X(cloud_timeout_secs, '3', 95, 3,                                                              \
      "connect time-out of the central-server links in seconds, 000-600")                          \
    X(ctm_barcode_export_by, '3', 99, 1, "what member barcode export goes by")                     \
    X(ctm_barcode_export_path, '3', 100, 50, "folder of the member barcode images")                \
    X(ctm_barcode_export, '3', 150, 1, "'1' = the member form offers the barcode export")          \
    X(repeat_buy_warn, '3', 151, 1, "warn of a repeated purchase")                                 \
    X(screen_mode, '3', 152, 1, "'0' automatic, '1' 1366x768, '2' 1280x800, '3' 1024x768")         \
    X(counter_picture, '3', 153, 50, "picture file the front counter shows")                       \
    X(course_class_check, '3', 203, 1, "check of the course class")                                \
    X(login_side_picture, '4', 1, 50, "file name of the login form's side picture")                \
    X(inv_store_info, '4', 61, 1, "store information on invoices")                                 \
    X(invoice_wizard, '5', 1, 1, "invoices: '0' off, '1' on, '2' on with a caller-ID box")         \
    X(photo_wizard, '5', 44, 1, "'1' = member photos")                                             \
    X(photo_folder, '5', 45, 60, "folder of member photos")                                        \
    X(photo_naming, '5', 105, 1, "naming of member photos")                                        \
    X(commission_cost_basis, '5', 107, 1, "cost basis of commissions")                             \
    X(booking_wizard, '5', 108, 1, "'1' = a sale checks in its booking")                           \
    X(booking_no_mode, '5', 109, 1, "booking numbers: '0' serial, '1' typed")                      \
    X(booking_no_prefix, '5', 110, 1, "head of booking numbers")                                   \
    X(point_counter_wizard, '5', 111, 1, "points desk switched on")                                \
    X(overnight_wizard, '5', 328, 1, "overnight business switched on")                             \
    X(overnight_on, '5', 329, 1, "overnight business in force")                                    \
    X(overnight_mode, '5', 330, 1, "overnight mode")                                               \
    X(overnight_time, '5', 331, 5, "time of day the business date changes")                        \
    X(carry_forward_wizard, '5', 397, 1, "carry-forward switched on")                              \
    X(upload_wizard, '6', 1, 1, "'1' = upload to the central server")                              \
    X(upload_server, '6', 2, 60, "upload link: server")                                            \
    X(upload_login, '6', 62, 20, "upload link: login")                                             \
    X(upload_password, '6', 82, 20,                                                                \
      "upload link: password field ('*' once moved to protected storage)")                         \
    X(upload_database, '6', 102, 15, "upload link: database")                                      \
    X(dept_code, '6', 117, 10, "department code sent to the central server")                       \
    X(upload_mode, '6', 137, 1, "'0' = upload updates rows the server has; '1' leaves them")       \
    X(download_wizard, '6', 138, 1, "'1' = download from the central server")                      \
    X(download_server, '6', 139, 60, "download link: server")                                      \
    X(download_login, '6', 199, 20, "download link: login")                                        \
    X(download_password, '6', 219, 20, "download link: password field")                            \
    X(download_database, '6', 239, 15, "download link: database")                                  \
    X(download_mode, '6', 274, 1, "'0' = download replaces; '1' ignores rows held locally")        \
    X(download_at_login, '6', 275, 1, "'1' download form after login, '2' it starts by itself")    \
    X(download_members, '6', 276, 1, "'1' = members are downloaded")                               \
    X(cloud_member_wizard, '6', 280, 1, "cloud members switched on")                               \
    X(cloud_member_server, '6', 281, 60, "cloud members link: server")                             \
    X(cloud_member_login, '6', 341, 20, "cloud members link: login")                               \
    X(cloud_member_password, '6', 361, 20, "cloud members link: password field")                   \
    X(cloud_member_database, '6', 381, 15, "cloud members link: database")                         \
    X(cloud_member_lookup, '6', 396, 1, "members looked up in the cloud")                          \
    X(rights_wizard, '6', 398, 1, "'1' = forms with a rule of their own read the login rights")    \
    X(rights_by_function, '6', 399, 1, "'0' = rights one row per account; '1' one per function")   \
    X(cloud_point_wizard, '7', 1, 1, "cloud points switched on")                                   \
    X(cloud_point_server, '7', 2, 60, "cloud points link: server")                                 \
    X(cloud_point_login, '7', 62, 20, "cloud points link: login")                                  \
    X(unit_conversion, '7', 66, 1, "unit conversion")                                              \
    X(cloud_point_password, '7', 82, 20, "cloud points link: password field")                      \
    X(cloud_point_database, '7', 102, 15, "cloud points link: database")                           \
    X(einvoice_wizard, '7', 118, 1, "e-invoices switched on")                                      \
    X(einvoice_format, '7', 119, 1, "e-invoice format")                                            \
    X(tax_calc_decimals, '7', 213, 1, "decimal places of prices back-calculated from tax")         \
    X(point_counter_show_used, '7', 348, 1, "points desk shows used points")                       \
    X(card_topup_wizard, '7', 349, 1, "card top-up switched on")                                   \
    X(installment_wizard, '7', 356, 1, "instalments switched on")                                  \
    X(installment_no_mode, '7', 357, 1, "instalment numbers: '0' serial, '1' typed")               \
    X(installment_no_prefix, '7', 358, 1, "head of instalment numbers")                            \
    X(cash_no_mode, '7', 377, 1, "cash voucher numbers: '0' serial, '1' typed")                    \
    X(cash_no_prefix, '7', 378, 1, "head of cash voucher numbers")                                 \
    X(schedule_wizard, '7', 379, 1, "class schedules switched on")                                 \
    X(schedule_no_mode, '7', 380, 1, "class schedule numbers: '0' serial, '1' typed")              \
    X(schedule_no_prefix, '7', 381, 1, "head of class schedule numbers")                           \
    X(commission_wizard, '7', 382, 1, "staff commissions switched on")                             \
    X(operator_not_preset, '7', 383, 1, "operator not preset at the counter")                      \
    X(operator_required, '7', 384, 1, "operator required at the counter")                          \
    X(temp_card_no_mode, '8', 137, 1, "temporary card numbers: '0' serial, '1' typed")             \
    X(temp_card_no_prefix, '8', 138, 1, "head of temporary card numbers")                          \
    X(prepaid_fill_balance, '8', 314, 1, "prepaid receipts fill the balance")                      \
    X(prepaid_no_mode, '8', 341, 1, "prepaid receipt numbers: '0' serial, '1' typed")              \
    X(prepaid_no_prefix, '8', 342, 1, "head of prepaid receipt numbers")                           \
    X(prepaid_short_code, '8', 343, 2, "short code of prepaid receipts")                           \
    X(upload_at_exit, '8', 385, 1, "'1' = leaving the system opens the upload form")               \
    X(void_upload_mode, '8', 393, 1, "upload of voids")                                            \
    X(sale_creates_card, '8', 395, 1, "a counter sale creates a card")                             \
    X(card_point_source, '8', 396, 1, "source of a card's points")                                 \
    X(counter_course_class, '8', 398, 1, "course class at the counter")                            \
    X(counter_installment_input, '8', 400, 1, "instalment input at the counter")                   \
    X(cloud_prepaid_wizard, '9', 1, 1, "cloud prepaid switched on")                                \
    X(cloud_prepaid_server, '9', 2, 60, "cloud prepaid link: server")                              \
    X(cloud_prepaid_login, '9', 62, 30, "cloud prepaid link: login")                               \
    X(cloud_prepaid_password, '9', 92, 30, "cloud prepaid link: password field")                   \
    X(cloud_prepaid_database, '9', 122, 30, "cloud prepaid link: database")                        \
    X(warehouse_code, '9', 178, 10, "warehouse code of this workstation")                          \
    X(carry_forward_mode, '9', 188, 1, "carry-forward mode")                                       \
    X(carry_delete_members, '9', 189, 1, "carry-forward deletes members")                          \
    X(carry_delete_sales, '9', 191, 1, "carry-forward deletes sales")                              \
    /* advanced settings, tabs 1 to 15: their positions not catalogued above */                    \
    X(punch_wizard, '5', 2, 1, "'1' = staff punch clock")                                          \
    X(chip_card_wizard, '5', 3, 1, "'1' = points and stored value kept on chip cards")             \
    X(chip_card_key, '5', 4, 12, "shop key of the chip cards' check code (protected on disk)")     \
    X(card_reader_port, '5', 16, 2, "port of a serial card reader, kept as loaded")                \
    X(card_reader_station, '5', 18, 2, "station of a serial card reader, kept as loaded")          \
    X(card_no_len, '5', 20, 1, "card numbers read: '0' the last 8 digits, '1' all 10")             \
    X(counter_card_machine, '5', 21, 1, "'0' = the counter uses the card reader")                  \
    X(auto_open_card, '5', 22, 1, "'1' = an unknown card read may be opened at once")              \
    X(unknown_card_ctmno, '5', 23, 10, "member number of a card opened that way")                  \
    X(walkin_card_no, '5', 33, 10, "card number of walk-in sales")                                 \
    X(void_restores_chip, '5', 43, 1, "'0' = a void rewrites the chip card's balance")             \
    X(commission_report_wizard, '5', 106, 1, "'1' = staff commission report")                      \
    X(point_item1_shown, '5', 112, 1, "points desk shows service button 1")                        \
    X(point_item2_shown, '5', 113, 1, "points desk shows service button 2")                        \
    X(point_item3_shown, '5', 114, 1, "points desk shows service button 3")                        \
    X(point_item4_shown, '5', 115, 1, "points desk shows service button 4")                        \
    X(point_item5_shown, '5', 116, 1, "points desk shows service button 5")                        \
    X(point_item6_shown, '5', 117, 1, "points desk shows service button 6")                        \
    X(point_item7_shown, '5', 118, 1, "points desk shows service button 7")                        \
    X(point_item8_shown, '5', 119, 1, "points desk shows service button 8")                        \
    X(point_item1_goodno, '5', 120, 20, "goods code of service button 1")                          \
    X(point_item2_goodno, '5', 140, 20, "goods code of service button 2")                          \
    X(point_item3_goodno, '5', 160, 20, "goods code of service button 3")                          \
    X(point_item4_goodno, '5', 180, 20, "goods code of service button 4")                          \
    X(point_item5_goodno, '5', 200, 20, "goods code of service button 5")                          \
    X(point_item6_goodno, '5', 220, 20, "goods code of service button 6")                          \
    X(point_item7_goodno, '5', 240, 20, "goods code of service button 7")                          \
    X(point_item8_goodno, '5', 260, 20, "goods code of service button 8")                          \
    X(member_clear_secs, '5', 280, 3, "seconds until the points desk clears its member; 0 never")  \
    X(point_receipt_on, '5', 283, 1, "'1' = the points desk prints a receipt")                     \
    X(point_receipt_printer, '5', 284, 40, "printer of the points desk's receipt")                 \
    X(point_receipt_port, '5', 324, 2, "serial port of that receipt, ' 0' = its printer")          \
    X(point_receipt_copies, '5', 326, 2, "copies of that receipt")                                 \
    X(card_expiry_report_wizard, '5', 396, 1, "'1' = card expiry report")                          \
    X(machine_no, '6', 127, 10, "machine number sent with uploads")                                \
    X(download_dept_code, '6', 254, 10, "download link: department code, stored only")             \
    X(download_machine_no, '6', 264, 10, "download link: machine number, stored only")             \
    X(download_goods, '6', 277, 1, "'1' = goods are downloaded")                                   \
    X(download_cards, '6', 278, 1, "'1' = cards are downloaded")                                   \
    X(download_staff, '6', 279, 1, "'1' = staff are downloaded")                                   \
    X(cloud_member_send, '6', 397, 1, "send-to-cloud button: '1' shown, '2' also sends on save")   \
    X(cloud_point_offline, '7', 117, 1, "cloud points: '0' online, '1' offline")                   \
    X(einvoice_qr_key, '7', 120, 50, "old place of the QR-code key, now kept in _xcpyaeskey")      \
    X(einvoice_printer, '7', 170, 40, "printer of e-invoices")                                     \
    X(einvoice_printer_model, '7', 210, 1, "e-invoice printer model: '0' standard, '1' own")       \
    X(einvoice_details, '7', 211, 1, "'1' = details printed after the e-invoice")                  \
    X(einvoice_drawer, '7', 212, 1, "'1' = the cash drawer hangs on the e-invoice printer")        \
    X(einvoice_upload_wizard, '7', 214, 1, "upload tile: '0' XML export, '1' the platform page")   \
    X(einvoice_upload_via, '7', 215, 1, "e-invoice upload: '0' own upload, '1' the platform")      \
    X(einvoice_upload_url, '7', 216, 50, "base address of the e-invoice platform")                 \
    X(einvoice_issue_folder, '7', 266, 40, "folder of the e-invoice issue files")                  \
    X(einvoice_void_folder, '7', 306, 40, "folder of the e-invoice void files")                    \
    X(point_makeup_at_checkout, '7', 346, 1, "points make-up at checkout, stored only")            \
    X(member_import_wizard, '7', 347, 1, "'1' = member import")                                    \
    X(upload_members, '7', 391, 1, "upload offers members")                                        \
    X(upload_goods, '7', 392, 1, "upload offers goods")                                            \
    X(upload_cards, '7', 393, 1, "upload offers cards")                                            \
    X(upload_staff, '7', 394, 1, "upload offers staff")                                            \
    X(upload_sales, '7', 395, 1, "upload offers sales")                                            \
    X(upload_schedules, '7', 396, 1, "upload offers class schedules")                              \
    X(upload_voids, '7', 397, 1, "upload offers voids")                                            \
    X(upload_point_changes, '7', 398, 1, "upload offers point changes")                            \
    X(cloud_deduct_remind, '8', 386, 1, "'1' = remind of cloud point deductions")                  \
    X(cloud_deduct_threshold, '8', 387, 5, "points of that reminder")                              \
    X(cloud_deduct_remind_mode, '8', 392, 1, "reminder: '0' first time, '1' each multiple")        \
    X(gate_cloud_leave, '8', 394, 1, "'1' = the class kiosk heeds cloud leave records")            \
    X(upload_goods_points, '8', 397, 1, "'1' = the card upload also sends goods points")           \
    X(import_with_cards, '9', 193, 1, "'1' = the member import opens cards")                       \
    /* front-counter page: its positions not catalogued above */                                   \
    X(base_currency, 'M', 345, 3,                                                                  \
      "currency key of the prepaid balances held on the central server")                           \
    X(counter_auth_mode, '2', 244, 1, "supervisor check: '0' account, '1' account and password")   \
    X(invoice_default, '2', 265, 1, "payment form's invoice toggle starts at: '0' print, '1' not") \
    X(no_invoice_tax, '2', 266, 1, "'1' = the invoice toggle starts at print whatever 2/265 says") \
    X(keypad_add1, '2', 268, 5, "quick-add key 1 of the number keypads; 0 or blank = +1000")       \
    X(keypad_add2, '2', 273, 5, "quick-add key 2 of the number keypads; 0 or blank = +500")        \
    X(keypad_add3, '2', 278, 5, "quick-add key 3 of the number keypads; 0 or blank = +100")        \
    X(keypad_add4, '2', 283, 5, "quick-add key 4 of the number keypads; 0 or blank = +50")         \
    X(keypad_add5, '2', 288, 5, "quick-add key 5 of the number keypads; 0 or blank = +10")         \
    X(keypad_add6, '2', 293, 5, "quick-add key 6 of the number keypads; 0 or blank = +5")          \
    X(catalog_font_size, '3', 91, 2, "font size of the counter's goods tiles; 0 = the tiles' own") \
    X(checkout_remark, '3', 98, 1,                                                                 \
      "counter's member panel shows '0' the mobile, '1' the category")                             \
    /* devices page 1: invoice printers, cash drawer, customer display */                          \
    X(inv2_printer_on, '4', 1, 1, "'1' = two-part invoices on the serial roll printer")            \
    X(inv2_port, '4', 2, 2, "serial port of the roll invoice printer, ' 0' none")                  \
    X(inv2_model, '4', 4, 1, "roll invoice printer's command set: '0' RPU420, '1' WP520/560")      \
    X(inv2_probe_code, '4', 5, 2, "status byte of a ready roll printer, decimal; 0 = 22")          \
    X(inv2_probe_at_checkout, '4', 7, 1, "'1' = the checkout probes the roll printer first")       \
    X(inv_hidden_check, '4', 8, 1, "hidden check box of the devices page, kept as loaded")         \
    X(inv_hidden_text1, '4', 9, 2, "hidden text of the devices page, kept as loaded")              \
    X(inv_hidden_text2, '4', 11, 2, "hidden text of the devices page, kept as loaded")             \
    X(inv_hidden_text3, '4', 13, 2, "hidden text of the devices page, kept as loaded")             \
    X(inv_hidden_option, '4', 15, 1, "hidden option of the devices page, kept as loaded")          \
    X(inv3_printer_on, '4', 16, 1, "'1' = three-part invoices on a standard-format printer")       \
    X(inv3_printer, '4', 17, 40, "printer of the three-part invoices")                             \
    X(inv3_connect, '4', 57, 1,                                                                    \
      "three-part invoices: '0' layout rprecps, '1' program on the port")                          \
    X(inv2_tax_shown, '4', 58, 1,                                                                  \
      "'1' = a tax-included sale on the three-part printer shows its tax")                         \
    X(inv_lines_per_page, '4', 59, 2, "sale lines per invoice page")                               \
    X(drawer_on, '4', 62, 1, "'1' = a cash drawer is kicked open at checkout")                     \
    X(drawer_port, '4', 63, 2, "serial port of the cash drawer, ' 0' none")                        \
    X(drawer_via_printer, '4', 65, 1, "'1' = the drawer's kick goes through receipt printer 1")    \
    X(drawer_on_receipt, '4', 66, 1, "'1' = the drawer is kicked again where the receipt prints")  \
    X(cust_display_on, '4', 67, 1, "'1' = a customer pole display is connected")                   \
    X(cust_display_port, '4', 68, 2, "serial port of the customer display, ' 0' none")             \
    X(cust_display_model, '4', 70, 1, "display model: '0' WD-304 (30 columns), '1' WD-2030 (20)")  \
    X(cust_display_welcome, '4', 71, 30, "welcome text of a WD-304 display")                       \
    /* devices page 2: receipt and label printers */                                               \
    X(receipt1_on, '4', 101, 1, "'1' = receipt 1 is printed after a sale")                         \
    X(receipt1_printer, '4', 102, 40, "printer of receipt 1")                                      \
    X(receipt1_port, '4', 142, 2, "serial port of receipt 1, ' 0' = its printer")                  \
    X(receipt1_copies, '4', 144, 2, "copies of receipt 1; 0 or blank = none")                      \
    X(receipt2_on, '4', 146, 1, "'1' = receipt 2 is printed after a sale")                         \
    X(receipt2_printer, '4', 147, 40, "printer of receipt 2")                                      \
    X(receipt2_port, '4', 187, 2, "serial port of receipt 2, ' 0' = its printer")                  \
    X(receipt2_copies, '4', 189, 2, "copies of receipt 2; 0 or blank = none")                      \
    X(receipt3_on, '4', 191, 1, "'1' = receipt 3 is printed after a sale")                         \
    X(receipt3_printer, '4', 192, 40, "printer of receipt 3")                                      \
    X(receipt3_port, '4', 232, 2, "serial port of receipt 3, ' 0' = its printer")                  \
    X(receipt3_copies, '4', 234, 2, "copies of receipt 3; 0 or blank = none")                      \
    X(receipt4_on, '4', 236, 1, "'1' = receipt 4 is printed after a sale")                         \
    X(receipt4_printer, '4', 237, 40, "printer of receipt 4")                                      \
    X(receipt4_port, '4', 277, 2, "serial port of receipt 4, ' 0' = its printer")                  \
    X(receipt4_copies, '4', 279, 2, "copies of receipt 4; 0 or blank = none")                      \
    X(label_print_on, '4', 281, 1, "'1' = goods labels of the sale lines are printed")             \
    X(label_printer, '4', 282, 40, "printer of the goods labels")                                  \
    X(voucher_user_layout, '4', 322, 1,                                                            \
      "'0' or blank = vouchers print rpcashfmt, else udf_rpcashfmt")                               \
    /* advanced settings, tabs 16 to 24: their positions not catalogued above */                   \
    X(access_wizard, '8', 1, 1, "'1' = door access with point deduction")                          \
    X(timed_card_class, '8', 2, 20, "card class charged by time at the door")                      \
    X(timed_points_std, '8', 22, 5, "points per minute outside the peak period")                   \
    X(timed_points_peak, '8', 27, 5, "points per minute inside the peak period")                   \
    X(timed_base_minutes, '8', 32, 5, "minutes the base charge of a timed visit covers")           \
    X(timed_base_points, '8', 37, 5, "base points of a timed visit")                               \
    X(visit_card_class, '8', 42, 20, "card class charged per visit")                               \
    X(visit_points, '8', 62, 5, "points of one visit")                                             \
    X(visit_free_minutes, '8', 67, 5, "minutes after a charged entry that are not charged again")  \
    X(gate_folder, '8', 72, 60, "folder of the door controller's card files")                      \
    X(gate_receive_secs, '8', 132, 5, "seconds between two scans of that folder")                  \
    X(gate_receive_manual, '8', 139, 1, "door: '0' scans its folder on a timer, '1' cards read")   \
    X(exit_overnight, '8', 140, 1, "'1' = an exit of an earlier entry is dated the day after it")  \
    X(gate_deduct_by, '8', 141, 1, "the door charges '0' the card's points, '1' a goods item's")   \
    X(gate_deduct_goodno, '8', 142, 20, "goods item whose points the door charges")                \
    X(gate_class1, '8', 162, 20, "restricted card class 1 at the door")                            \
    X(gate_class2, '8', 182, 20, "restricted card class 2 at the door")                            \
    X(gate_class3, '8', 202, 20, "restricted card class 3 at the door")                            \
    X(gate_class4, '8', 222, 20, "restricted card class 4 at the door")                            \
    X(gate_class5, '8', 242, 20, "restricted card class 5 at the door")                            \
    X(gate_class1_from, '8', 262, 5, "start of class 1's refused hours, HH:MM")                    \
    X(gate_class1_to, '8', 267, 5, "end of class 1's refused hours, HH:MM")                        \
    X(gate_class2_from, '8', 272, 5, "start of class 2's refused hours, HH:MM")                    \
    X(gate_class2_to, '8', 277, 5, "end of class 2's refused hours, HH:MM")                        \
    X(gate_class3_from, '8', 282, 5, "start of class 3's refused hours, HH:MM")                    \
    X(gate_class3_to, '8', 287, 5, "end of class 3's refused hours, HH:MM")                        \
    X(gate_class4_from, '8', 292, 5, "start of class 4's refused hours, HH:MM")                    \
    X(gate_class4_to, '8', 297, 5, "end of class 4's refused hours, HH:MM")                        \
    X(gate_class5_from, '8', 302, 5, "start of class 5's refused hours, HH:MM")                    \
    X(gate_class5_to, '8', 307, 5, "end of class 5's refused hours, HH:MM")                        \
    X(prepaid_wizard, '8', 312, 1, "'1' = member prepaid money")                                   \
    X(prepaid_no_invoice, '8', 313, 1, "no visible control, read by nothing: kept as loaded")      \
    X(prepaid_invoice_item, '8', 315, 24, "item text of a prepaid receipt's invoice")              \
    X(prepaid_receipt_balance, '8', 339, 1, "slip lists the prepaid balance, stored only")         \
    X(prepaid_verify_code, '8', 340, 1, "check code at a prepaid amount, stored only")             \
    X(prepaid_receipt_printer, '8', 345, 40, "printer the prepaid receipt layout is edited on")    \
    X(daily_installment, '8', 399, 1, "'1' = daily sales report shows instalment settlements")     \
    X(visit_exit_class, '9', 152, 20, "card class admitted without charge, entry as exit")         \
    X(no_exit_max_points, '9', 172, 5, "most points charged at a timed exit; 0 none")              \
    X(gate_back_to_counter, '9', 177, 1, "'1' = closing the door monitor returns to the counter")  \
    X(carry_delete_cards, '9', 190, 1, "carry-forward deletes cards and goods point balances")     \
    X(carry_delete_changes, '9', 192, 1, "carry-forward deletes point changes")                    \
    X(topup_import_format, '7', 350, 2, "card machine format of the top-up import")                \
    X(topup_card_no_len, '7', 352, 2, "card number length of the top-up import, for getimpfile")   \
    X(topup_zero_fill, '7', 354, 1, "'!' = imported card numbers zero-filled, for getimpfile")     \
    X(topup_one_per_day, '7', 355, 1, "'1' = the top-up import keeps one row per date and card")   \
    X(cash_wizard, '7', 359, 1, "'1' = cash accounts")                                             \
    X(cash_counter_income, '7', 360, 1, "'1' = the period account report adds counter income")     \
    X(cash_income_account, '7', 361, 10, "account item of that income line")                       \
    X(cash_income_cash, '7', 371, 1, "'1' = that income counts cash less change")                  \
    X(cash_income_voucher, '7', 372, 1, "'1' = that income counts gift vouchers")                  \
    X(cash_income_card, '7', 373, 1, "'1' = that income counts the card tender")                   \
    X(cash_income_other1, '7', 374, 1, "'1' = that income counts other tender 1")                  \
    X(cash_income_other2, '7', 375, 1, "'1' = that income counts other tender 2")                  \
    X(cash_income_other3, '7', 376, 1, "'1' = that income counts other tender 3")                  \
    X(class_hide_minutes, '7', 385, 3, "class check-in hides classes begun so long ago")           \
    X(class_overtime_minutes, '7', 388, 3, "class check-in calls lines begun so long ago overdue") \
    X(installment_single_item, '7', 399, 1, "'1' = a plan's goods code on every period line")      \
    X(course_exempt_class, '5', 336, 20, "card class checking in to classes without points")       \
    X(sched_udf1_caption, '5', 356, 20, "heading of custom column 1 of class schedules")           \
    X(sched_udf2_caption, '5', 376, 20, "heading of custom column 2 of class schedules")

namespace marks {
#define MEMBERPOS_MARK_CONSTANT(name, set, pos, len, meaning)                                      \
    inline constexpr MarkPos name{set, pos, len};
MEMBERPOS_SETTINGS_CATALOGUE(MEMBERPOS_MARK_CONSTANT)
#undef MEMBERPOS_MARK_CONSTANT
} // namespace marks

struct CatalogueEntry {
    MarkPos at;
    std::string_view name;
    std::string_view meaning;
};

// Every catalogued setting, in catalogue order.
std::span<const CatalogueEntry> settingsCatalogue();

// Look-up by name; nullopt for an unknown name.
std::optional<MarkPos> findSetting(std::string_view name);

// The current value of a setting (from the strings in memory).
QString mark(MarkPos at);
// The first character of a setting, or a blank when the string ends before it.
QChar markChar(MarkPos at);
// Writes a setting in memory, padded with blanks or cut to its length.
void setMark(MarkPos at, const QString& value);

} // namespace memberpos::core
