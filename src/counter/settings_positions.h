/*
 * Holds one table of settings as an X-macro: each row gives a name, the set it lies in, its start
 * position, its length and a description. A position counts within its set, so 396 can stand in
 * both set '6' and set '8'. Many fields lie back to back: receipt1_printer starts at 102 with 40
 * characters and receipt1_port follows at 142. Lengthening or moving a row can therefore run into
 * its neighbour and change how stored settings are read. The table yields no code until the last
 * line of the file hands it to the declaring macro.
 */
#pragma once
// The settings positions this folder reads (the settings forms edit them all). Each folder
// declares its own; the catalogue (core/settings_catalogue.h) gathers every folder's list
// and refuses a name or a position declared twice. A position that several folders read
// lives in the lowest folder they all link, or in core.
#include "core/settings_catalogue.h"

// X(name, set, position, length, meaning)
#define MEMBERPOS_COUNTER_SETTINGS(X)                                                              \
    X(point_short_check, 'M', 304, 1, "check of points too few for a deduction")                   \
    X(card_change_member, 'M', 332, 1, "'1' = a shared card may change its member at the counter") \
    X(remark_change, 'M', 333, 1, "remark of change")                                              \
    X(remark_voucher, 'M', 334, 1, "remark of vouchers")                                           \
    X(ask_card_id, 'M', 335, 1, "ask for the card's identity")                                     \
    X(remark_other1, 'M', 336, 1, "remark of other tender 1")                                      \
    X(remark_other2, 'M', 337, 1, "remark of other tender 2")                                      \
    X(remark_other3, 'M', 338, 1, "remark of other tender 3")                                      \
    X(expired_member_check, 'M', 339, 1, "'0' nothing, '1' warn, '2' warn and refuse the card")    \
    X(receipt_merge_same, 'M', 341, 1, "'0' = receipt lines of one goods name added up")           \
    X(manual_invoice_no, 'M', 348, 1, "invoice numbers typed by hand")                             \
    X(tax_type, '2', 205, 1, "tax kind")                                                           \
    X(discount_goodno, '2', 245, 20, "goods code of the counter's discount lines")                 \
    X(zero_sale_invoice, '2', 298, 1, "invoice for a sale of zero amount")                         \
    X(price_adjust_mode, '2', 299, 1, "price adjustment mode")                                     \
    X(counter_picture, '3', 153, 50, "picture file the front counter shows")                       \
    X(course_class_check, '3', 203, 1, "check of the course class")                                \
    X(inv_store_info, '4', 61, 1, "store information on invoices")                                 \
    X(point_counter_wizard, '5', 111, 1, "points desk switched on")                                \
    X(overnight_wizard, '5', 328, 1, "overnight business switched on")                             \
    X(overnight_on, '5', 329, 1, "overnight business in force")                                    \
    X(overnight_mode, '5', 330, 1, "overnight mode")                                               \
    X(overnight_time, '5', 331, 5, "time of day the business date changes")                        \
    X(cloud_member_lookup, '6', 396, 1, "members looked up in the cloud")                          \
    X(einvoice_format, '7', 119, 1, "e-invoice format")                                            \
    X(operator_not_preset, '7', 383, 1, "operator not preset at the counter")                      \
    X(operator_required, '7', 384, 1, "operator required at the counter")                          \
    X(prepaid_fill_balance, '8', 314, 1, "prepaid receipts fill the balance")                      \
    X(sale_creates_card, '8', 395, 1, "a counter sale creates a card")                             \
    X(card_point_source, '8', 396, 1, "source of a card's points")                                 \
    X(counter_installment_input, '8', 400, 1, "instalment input at the counter")                   \
    /* advanced settings, tabs 1 to 15: their positions not catalogued above */                    \
    X(punch_wizard, '5', 2, 1, "'1' = staff punch clock")                                          \
    X(walkin_card_no, '5', 33, 10, "card number of walk-in sales")                                 \
    X(einvoice_printer_model, '7', 210, 1, "e-invoice printer model: '0' standard, '1' own")       \
    X(einvoice_drawer, '7', 212, 1, "'1' = the cash drawer hangs on the e-invoice printer")        \
    X(cloud_deduct_remind, '8', 386, 1, "'1' = remind of cloud point deductions")                  \
    X(cloud_deduct_threshold, '8', 387, 5, "points of that reminder")                              \
    X(cloud_deduct_remind_mode, '8', 392, 1, "reminder: '0' first time, '1' each multiple")        \
    /* front-counter page: its positions not catalogued above */                                   \
    X(invoice_default, '2', 265, 1, "payment form's invoice toggle starts at: '0' print, '1' not") \
    X(no_invoice_tax, '2', 266, 1, "'1' = the invoice toggle starts at print whatever 2/265 says") \
    X(checkout_remark, '3', 98, 1,                                                                 \
      "counter's member panel shows '0' the mobile, '1' the category")                             \
    /* devices page 1: invoice printers, cash drawer, customer display */                          \
    X(inv2_printer_on, '4', 1, 1, "'1' = two-part invoices on the serial roll printer")            \
    X(inv2_port, '4', 2, 2, "serial port of the roll invoice printer, ' 0' none")                  \
    X(inv2_model, '4', 4, 1, "roll invoice printer's command set: '0' RPU420, '1' WP520/560")      \
    X(inv2_probe_at_checkout, '4', 7, 1, "'1' = the checkout probes the roll printer first")       \
    X(inv3_printer_on, '4', 16, 1, "'1' = three-part invoices on a standard-format printer")       \
    X(inv3_connect, '4', 57, 1,                                                                    \
      "three-part invoices: '0' layout rprecps, '1' program on the port")                          \
    X(inv2_tax_shown, '4', 58, 1,                                                                  \
      "'1' = a tax-included sale on the three-part printer shows its tax")                         \
    X(drawer_on, '4', 62, 1, "'1' = a cash drawer is kicked open at checkout")                     \
    X(drawer_port, '4', 63, 2, "serial port of the cash drawer, ' 0' none")                        \
    X(drawer_via_printer, '4', 65, 1, "'1' = the drawer's kick goes through receipt printer 1")    \
    X(drawer_on_receipt, '4', 66, 1, "'1' = the drawer is kicked again where the receipt prints")  \
    X(cust_display_port, '4', 68, 2, "serial port of the customer display, ' 0' none")             \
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
    X(label_printer, '4', 282, 40, "printer of the goods labels")

MEMBERPOS_DECLARE_SETTINGS(counter, MEMBERPOS_COUNTER_SETTINGS)
