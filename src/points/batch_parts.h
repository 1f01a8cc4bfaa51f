#pragma once
// Parts the points screens share: the captioned buttons and the grid move keys of the
// batch screens, and the from-to ranges of code the selections read.
#include "core/messages.h"
#include "framework/control_fwd.h"
#include "framework/rangepicks.h"

#include <string>

class QString;

namespace memberpos::points {

// The decimals of quantities and points by the settings (0 to 6).
int qtyDecimals();

// A touch button with its caption and object name that is never the dialog's default.
QPushButton* captionedButton(QWidget* parent, const char* name, const core::Message& caption);

// Moves the grid's current row to the first (0), a page up (1), a page down (2) or the last
// (3) of its `rows` rows, a page being the rows the grid shows less one; the current cell
// goes to `column`. Nothing happens on an empty grid.
void moveGridRow(QTableView* grid, int rows, int to, int column);

using framework::keyWithin;
using framework::paddedKey;

} // namespace memberpos::points
