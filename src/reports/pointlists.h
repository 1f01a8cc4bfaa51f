#pragma once
// What the point movement and balance screens share: the member-kind filter with its
// picker, and the writing of balanced movement rows into a work table.
#include "reports/movements.h"

#include <QString>

#include <string>
#include <vector>

class QLineEdit;

namespace memberpos::db {
class Connection;
class Session;
} // namespace memberpos::db

namespace memberpos::framework {
class Stdforms;
}

namespace memberpos::reports {

// The search icon of a member-kind field: the distinct kinds of the members in the picker
// "lookctmkname" ("S 查無資料" without any member); a kind chosen goes into the field,
// which takes the focus.
void pickMemberKind(framework::Stdforms* form, QLineEdit* field);

// Writes the rows into `table` (fields ctmno, ctmname, vipno, datadate, tradeno, addpoint,
// usepoint, pointqty and, when `withItem`, goodno and goodname) in their order.
void writeMovements(db::Connection& connection, const std::string& table,
                    const std::vector<BalancedMovement>& rows, bool withItem);

// The day before an ISO date ('' for a date that is not one).
std::string dayBefore(const std::string& isoDate);

} // namespace memberpos::reports
