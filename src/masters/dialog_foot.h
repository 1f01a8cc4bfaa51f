#pragma once
// The foot of the small touch dialogs: OK and cancel side by side at the right.
#include <QWidget>

namespace memberpos::masters {

// Places `ok` and `cancel` at the right of row `y` of a dialog `width` wide and answers the
// dialog's height below them.
inline int placeOkCancel(QWidget* ok, QWidget* cancel, int width, int y)
{
    ok->setGeometry(width - 16 - 2 * 80 - 8, y, 80, 56);
    cancel->setGeometry(width - 16 - 80, y, 80, 56);
    return y + 56 + 16;
}

} // namespace memberpos::masters
