#pragma once
// The pickers of the cash accounts, as specs of the framework's one picker:
//   seekcosti  the account items from a start code (a tap on the code chooses; Enter on
//              the code or a double-click on the name too); cancel answers ''
//   seekcash   the vouchers from a start number (a tap on the number, Enter on it or a
//              double-click on the date chooses); cancel answers ''
//   lookcash   the voucher lines a date search found (the scratch table named by the
//              first argument): a tap on the number or OK chooses; cancel answers ten
//              blanks, nothing chosen
#include "framework/showgrid.h"

namespace memberpos::cash {

// The widths of an account item code and a voucher number.
inline constexpr int kItemnoWidth = 10;
inline constexpr int kTradenoWidth = 10;

// The decimals of amounts (amount_decimals) and their picture with thousands separators.
int amountDecimals();
QString amountPicture();

framework::PickerSpec seekcostiSpec();
framework::PickerSpec seekcashSpec();
framework::PickerSpec lookcashSpec();

void registerCashPickers();

} // namespace memberpos::cash
