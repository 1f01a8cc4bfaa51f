#pragma once
// The start every small touch dialog makes: its window caption, the touch placement, the
// editing state its fields take input in, and the big title across the top.
#include "framework/stdforms.h"
#include "touchkit/touchform.h"

#include <QString>

namespace memberpos::touchkit {

// `titleWidth` is the title's width (the dialog's less its margins).
inline void startTouchDialog(framework::Stdforms* dialog, const QString& caption,
                             const QString& title, int titleWidth)
{
    dialog->setWindowTitle(caption);
    dialog->pxytype = 5;
    dialog->setPcondflag(framework::kEditing);
    touchDialogTitle(dialog, title, titleWidth);
}

} // namespace memberpos::touchkit
