/*
 * Makes the dialogs' picture keys in one fixed size and lays their foot row out in a Qt layout,
 * which then does the placing.
 */
#include "touchkit/dialog_foot.h"

#include "input/touchwidgets.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace memberpos::touchkit {

input::PictureButton* dialogPicture(QWidget* parent, const char* name, const char* file,
                                    const QString& caption)
{
    return input::pictureKey(parent, name, file, caption, QSize(64, 48));
}

void addDialogFoot(QVBoxLayout* top, QWidget* keyboard, QWidget* ok, QWidget* cancel)
{
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(keyboard);
    // The stretch takes the spare width, keeping OK and cancel at the right.
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    top->addLayout(buttons);
}

} // namespace memberpos::touchkit
