#pragma once
// The frame and the opening of the touch record forms whose bars are a TouchBars
// base and whose title is their `titleLabel`: the booking and point-change notes.
#include "framework/fieldbinder.h"
#include "framework/layouts.h"
#include "framework/stdforms.h"
#include "input/touchbars.h"
#include "platform/db/view.h"
#include "touchkit/touch_rows.h"
#include "touchkit/touchform.h"

#include <QVariantList>

namespace memberpos::touchkit {

// The form's frame laid out `width` x `height` with its title at the right of the toolbar.
template <class Form> TouchFrame placeTitledForm(Form* f, int width, int height, int margin)
{
    return placeTitledFrame(f->cmd, f->nav, f->toolbar1, f->funbar, f->funLabel, f->titleLabel,
                            width, height, margin);
}

// Opens the form once its controls stand: no print picture, laid out for the touch layout,
// on the first row of `rows`, with the rights of row `rightsRow` of the per-function mode
// (own rights when the menu gave its function and row).
template <class Form>
void openTouchRecordForm(Form* f, db::View* rows, const QVariantList& args, int rightsRow)
{
    dropPicture(f->funbar, f->funbar->prnbtn);
    const framework::TouchLayout layout = framework::currentLayout();
    f->resize(layout.size());
    f->placeControls(layout.width, layout.height);
    rows->first();
    f->binder().show();
    startTouchForm(f, args, {rightsRow, args.size() >= 2, true}, f->cmd, f->toolbar1, f->funbar);
}

} // namespace memberpos::touchkit
