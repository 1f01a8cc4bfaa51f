// The simplified item button's touch.
#include "framework/formregistry.h"
#include "ordering/messages.h"
#include "ordering/tgmenubtn.h"

namespace memberpos::ordering {

bool Tgmenubtn::touch()
{
    framework::showNotYetAvailable(QStringLiteral("tgmenubtn"), core::text(msg::itemTouchTitle),
                                   host_.hostWidget());
    return true;
}

} // namespace memberpos::ordering
