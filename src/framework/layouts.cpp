/*
 * Picks a fixed screen size by touch class, which currentLayout reads afresh from the globals.
 */
#include "framework/layouts.h"

#include "core/globals.h"

namespace memberpos::framework {

TouchLayout layoutForCheckmode(int checkmode)
{
    switch (checkmode) {
    case 2:
    case 4:
        return kTouchLayouts[1];
    case 3:
        return kTouchLayouts[2];
    // Unknown classes, such as 0 or 7, also get 1366 x 768.
    default:
        return kTouchLayouts[0];
    }
}

TouchLayout currentLayout()
{
    return layoutForCheckmode(core::globals()._checkmode);
}

} // namespace memberpos::framework
