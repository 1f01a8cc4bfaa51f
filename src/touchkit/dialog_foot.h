#pragma once
// The pictures and the foot row of the touch query and entry dialogs, and the foot of the
// small touch dialogs: OK and cancel side by side at the right.
#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace memberpos::input {
class PictureButton;
}

namespace memberpos::touchkit {

// A picture key of a dialog, 64 by 48.
input::PictureButton* dialogPicture(QWidget* parent, const char* name, const char* file,
                                    const QString& caption);
// Adds to `top` a row with `keyboard` at the left and `ok` and `cancel` at the right.
void addDialogFoot(QVBoxLayout* top, QWidget* keyboard, QWidget* ok, QWidget* cancel);

// Places `ok` and `cancel` at the right of row `y` of a dialog `width` wide and answers the
// dialog's height below them.
inline int placeOkCancel(QWidget* ok, QWidget* cancel, int width, int y)
{
    ok->setGeometry(width - 16 - 2 * 80 - 8, y, 80, 56);
    cancel->setGeometry(width - 16 - 80, y, 80, 56);
    return y + 56 + 16;
}

} // namespace memberpos::touchkit
