#pragma once
// Work-table fields taken from a stored table's own definition, for the list reports that
// hand the layout every field of a master row.
#include "platform/db/db_fwd.h"

#include <QStringList>

namespace memberpos::reports {

// The definitions ("ctmno C(10)", "pointqty N(13,3)", ...) of every field of `table` as the
// store defines it, in order; empty when the store has no such table.
QStringList tableFieldDefinitions(db::Connection& connection, const char* table);
// The names of those fields joined with ", ", each as `prefix` + name.
QString tableFieldNames(db::Connection& connection, const char* table, const QString& prefix = {});

} // namespace memberpos::reports
