#pragma once
// The field definitions of a stored table as a report's work table takes them
// ("goodno C(20)"), for the reports that carry every field of the lines they total.
#include "platform/db/db_fwd.h"

#include <QString>
#include <QStringList>

#include <string>

namespace memberpos::reports {

// One field as the work table's definitions write it.
QString fieldDefinition(const db::FieldDef& field);

// The fields of `table` in stored order, without those named in `except`: their
// definitions into `definitions`, their names into `names`.
void carriedFields(db::Connection& connection, const std::string& table, const QStringList& except,
                   QStringList& definitions, QStringList& names);

} // namespace memberpos::reports
