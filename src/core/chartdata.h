#pragma once
// Chart data from the rows of a cursor.
#include <QString>

#include "platform/db/db_fwd.h"

namespace memberpos::core {

// Chart data for the rows of `rows` (read to the end, in their order): a first line of
// a blank, a tab and the category title, then per row the category field's value and,
// for each of the `series` comma-separated series fields (at most `seriesCount`), a
// tab and the field's value rounded to a whole number; lines end with CR LF.
QString gengraphData(db::Cursor& rows, int seriesCount, const QString& categoryTitle,
                     const QString& categoryField, const QString& seriesFields);

} // namespace memberpos::core
