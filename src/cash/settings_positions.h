#pragma once
// The settings positions this folder reads (the settings forms edit them all). Each folder
// declares its own; the catalogue (core/settings_catalogue.h) gathers every folder's list
// and refuses a name or a position declared twice. A position that several folders read
// lives in the lowest folder they all link, or in core.
#include "core/settings_catalogue.h"

// X(name, set, position, length, meaning)
#define MEMBERPOS_CASH_SETTINGS(X)                                                                 \
    X(cash_no_mode, '7', 377, 1, "cash voucher numbers: '0' serial, '1' typed")                    \
    X(cash_no_prefix, '7', 378, 1, "head of cash voucher numbers")                                 \
    /* devices page 2: receipt and label printers */                                               \
    X(voucher_user_layout, '4', 322, 1,                                                            \
      "'0' or blank = vouchers print rpcashfmt, else udf_rpcashfmt")                               \
    /* advanced settings, tabs 16 to 24: their positions not catalogued above */                   \
    X(cash_counter_income, '7', 360, 1, "'1' = the period account report adds counter income")     \
    X(cash_income_account, '7', 361, 10, "account item of that income line")                       \
    X(cash_income_cash, '7', 371, 1, "'1' = that income counts cash less change")                  \
    X(cash_income_voucher, '7', 372, 1, "'1' = that income counts gift vouchers")                  \
    X(cash_income_card, '7', 373, 1, "'1' = that income counts the card tender")                   \
    X(cash_income_other1, '7', 374, 1, "'1' = that income counts other tender 1")                  \
    X(cash_income_other2, '7', 375, 1, "'1' = that income counts other tender 2")                  \
    X(cash_income_other3, '7', 376, 1, "'1' = that income counts other tender 3")

MEMBERPOS_DECLARE_SETTINGS(cash, MEMBERPOS_CASH_SETTINGS)
