/*
 * Looks up one menu cell; the short overload supplies the current setting and user.
 */
#include "core/rightscheck.h"

#include "core/globals.h"
#include "core/settings_catalogue.h"

namespace memberpos::core {

bool isgetright(int col, int row, QStringView rightsCheck, const RightsArray& rights)
{
    if (rightsCheck != u"1")
        return false;
    // The array takes row first, unlike this function; an unset cell refuses nothing.
    const auto& cell = rights.at(row, col);
    return cell.has_value() && cell->startsWith(u'0');
}

bool isgetright(int col, int row)
{
    return isgetright(col, row, mark(marks::rights_check), globals()._xur);
}

} // namespace memberpos::core
