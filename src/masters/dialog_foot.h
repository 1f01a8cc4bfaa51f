#pragma once
// The pictures and the foot row of the touch query and entry dialogs.
#include <QString>

class QVBoxLayout;
class QWidget;

namespace memberpos::input {
class PictureButton;
}

namespace memberpos::masters {

// A picture key of a dialog, 64 by 48.
input::PictureButton* dialogPicture(QWidget* parent, const char* name, const char* file,
                                    const QString& caption);
// Adds to `top` a row with `keyboard` at the left and `ok` and `cancel` at the right.
void addDialogFoot(QVBoxLayout* top, QWidget* keyboard, QWidget* ok, QWidget* cancel);

} // namespace memberpos::masters
