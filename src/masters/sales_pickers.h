#pragma once
// The staff pickers, as specs of the one picker of the framework:
//   seeksales  the staff from a start number (a tap on the number, name or hire date
//              chooses)
//   looksales  the staff of the caller's scratch list, the matches of the staff query
//              (double-click, Enter on the number or OK chooses)
#include "framework/showgrid.h"

namespace memberpos::masters {

// Width of the staff number (sales.salesno).
inline constexpr int kSalesnoWidth = 10;

framework::PickerSpec seeksalesSpec();
framework::PickerSpec looksalesSpec();

void registerSalesPickers();

} // namespace memberpos::masters
