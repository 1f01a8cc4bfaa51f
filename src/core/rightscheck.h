#pragma once
// The rights test of a menu cell.
#include <QStringView>

namespace memberpos::core {

class RightsArray;

// True only when rightsCheck is "1" and the rights string at column `col`, row `row`
// of `rights` is set and refuses opening (its first character is '0').
bool isgetright(int col, int row, QStringView rightsCheck, const RightsArray& rights);
// The same with rights_check from the settings and the logged-in user's rights.
bool isgetright(int col, int row);

} // namespace memberpos::core
