/*
 * Places a form's title beside its toolbar, and its boxes in rows counted from the top of a
 * column.
 */
#include "touchkit/touch_rows.h"

// The storage classes the kit's header declares ahead, complete here as in its other files.
#include "platform/db/connection.h"

#include <QWidget>

namespace memberpos::touchkit {

TouchFrame placeTitledFrame(QWidget* cmd, QWidget* nav, QWidget* toolbar, QWidget* funbar,
                            QWidget* funLabel, QWidget* title, int width, int height, int margin)
{
    const TouchFrame frame =
        placeTouchFrame(cmd, nav, toolbar, funbar, funLabel, width, height, margin);
    // Read after the frame has placed the toolbar. With `width` 900, `margin` 8 and a right edge
    // of 507, the title starts at 515 and is 377 wide, ending 8 short of the form's edge.
    const int toolbarEnd = toolbar->geometry().right();
    title->setGeometry(toolbarEnd + margin, 8, width - toolbarEnd - 2 * margin, 52);
    return frame;
}

void TouchRows::at(QWidget* w, int boxWidth, QWidget* picture)
{
    const int y = nextY();
    ++row;
    w->setGeometry(x, y, kLabel + 4 + boxWidth, kRowHeight);
    if (picture)
        picture->setGeometry(x + kLabel + 4 + boxWidth + 4, y, kImage, kRowHeight);
}

void TouchRows::column(int columnX)
{
    x = columnX;
    row = 0;
}

} // namespace memberpos::touchkit
