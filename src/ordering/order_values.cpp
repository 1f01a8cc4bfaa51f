/*
 * Finds an order line by its key and finds the order screen behind a host, for the item touches
 * that need either.
 */
#include "ordering/order_values.h"

#include "core/messages.h"
#include "framework/formregistry.h"
#include "ordering/host.h"
#include "ordering/messages.h"
#include "ordering/order_screen.h"
#include "platform/db/view.h"

namespace memberpos::ordering {

int positionOf(db::View& lines, long long pkno)
{
    // The column is looked up once, before the loop; if a key occurs twice the first line wins.
    const int key = lines.fieldIndex("pkno");
    const int n = lines.rowCount();
    for (int i = 0; i < n; ++i)
        if (db::asInt(lines.valueAt(i, key)) == pkno)
            return i;
    return -1;
}

OrderScreen* itemScreenOf(OrderingHost& host, const QString& form)
{
    // OrderScreen is no base of OrderingHost, so this succeeds only when the host's class
    // implements both.
    auto* screen = dynamic_cast<OrderScreen*>(&host);
    if (!screen)
        framework::showNotYetAvailable(form, core::text(msg::itemTouchTitle), host.hostWidget());
    return screen;
}

} // namespace memberpos::ordering
