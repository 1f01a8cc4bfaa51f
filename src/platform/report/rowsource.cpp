/*
 * Builds name-keyed rows through the virtual value() and serves the rows held in memory.
 */
#include "platform/report/rowsource.h"

namespace memberpos::report {

QVariantMap RowSource::rowMap(int row)
{
    QVariantMap m;
    const QStringList names = fields();
    for (int i = 0; i < names.size(); ++i)
        m.insert(names.at(i), value(row, i));
    return m;
}

QVariant VectorRows::value(int row, int field)
{
    if (row < 0 || row >= int(rows_.size()))
        return {};
    // A row may be shorter than fields(); its missing tail reads as an invalid QVariant.
    const QVariantList& r = rows_[size_t(row)];
    return field >= 0 && field < r.size() ? r.at(field) : QVariant();
}

} // namespace memberpos::report
