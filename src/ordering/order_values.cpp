#include "ordering/order_values.h"

#include "platform/db/view.h"

namespace memberpos::ordering {

int positionOf(db::View& lines, long long pkno)
{
    const int key = lines.fieldIndex("pkno");
    const int n = lines.rowCount();
    for (int i = 0; i < n; ++i)
        if (db::asInt(lines.valueAt(i, key)) == pkno)
            return i;
    return -1;
}

} // namespace memberpos::ordering
