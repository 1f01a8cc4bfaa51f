#pragma once
// The small list pickers, as specs of the one picker of the framework, each over the
// scratch list its caller prepared and names as argument 0:
//   lookrecpseq   the open invoice rolls (tradeno, datadate, brecpmoth, erecpmoth, rphead2,
//                 init2, final2, rphead3, init3, final3); a double-click on any column,
//                 Enter on the serial or OK answers the serial, 10 positions, which the
//                 caller keeps as its cTradeno; both cancels 10 blanks; the page moves twice
//                 (images and buttons) and no moves to the ends
//   lookdept      the department codes (deptno); a tap on the code or OK answers it, 10
//                 positions; the cancel image the empty text, the grid's cancel 20 blanks
//   lookpaygroup  the tender conditions (goodname); a tap on a row answers it, 98
//                 positions; no OK and no moves; the cancel image the empty text, the grid's
//                 cancel 60 blanks
#include "framework/showgrid.h"

namespace memberpos::masters {

// Widths of the roll serial, the department code and the tender condition (recpseq.tradeno,
// sales.deptno, goods.goodname).
inline constexpr int kTradenoWidth = 10;
inline constexpr int kDeptnoWidth = 10;
inline constexpr int kPaygroupWidth = 98;

// What the grid's cancel buttons of lookdept and lookpaygroup answer.
inline constexpr int kLookdeptButtonCancelBlanks = 20;
inline constexpr int kLookpaygroupButtonCancelBlanks = 60;

// A date column of a caller's list, shown in the date layout of the settings (a scratch
// list keeps its dates as text, so the grid cannot tell them from codes).
framework::PickColumn listDateColumn(const QString& field, const QString& header, int width);

framework::PickerSpec lookrecpseqSpec();
framework::PickerSpec lookdeptSpec();
framework::PickerSpec lookpaygroupSpec();

void registerSmallPickers();

} // namespace memberpos::masters
