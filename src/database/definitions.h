#pragma once
// The four databases of the store, as data: every table with its fields and tags and
// every view, in creation order.
#include "platform/db/schema.h"

namespace memberpos::database {

const db::DatabaseDef& stDatabase(); // sales side: members, goods, staff, bills, ...
const db::DatabaseDef& gaDatabase(); // the store table `company`
const db::DatabaseDef& mpDatabase(); // cards, points, accounts, bookings, classes, ...
const db::DatabaseDef& oiDatabase(); // account items and income/expense vouchers

} // namespace memberpos::database
