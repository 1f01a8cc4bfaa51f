#pragma once
// The shift pickers, as specs of the one picker of the framework:
//   seekpossch   every shift by name (the start value is ignored); a tap on the name, or on
//                a time forwarding to it, answers the name, 20 positions
//   lookpossch   the shifts of the caller's scratch list (schno, schname, scbdate,
//                scedate); a tap on the name answers the shift's number, 10 positions;
//                both cancels 10 blanks
//   seekpossch2  every shift with its number first; a tap on the number answers it
#include "framework/showgrid.h"

namespace memberpos::masters {

// Widths of the shift number and name (possch.schno, possch.schname).
inline constexpr int kSchnoWidth = 10;
inline constexpr int kSchnameWidth = 20;

framework::PickerSpec seekposschSpec();
framework::PickerSpec lookposschSpec();
framework::PickerSpec seekpossch2Spec();

void registerShiftPickers();

} // namespace memberpos::masters
