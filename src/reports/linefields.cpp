/*
 * Writes stored fields as work-table definitions, carriedFields picking the fields and
 * fieldDefinition wording each one.
 */
#include "reports/linefields.h"

#include "platform/db/connection.h"

namespace memberpos::reports {

QString fieldDefinition(const db::FieldDef& f)
{
    const QString name = QString::fromStdString(f.name);
    switch (f.type) {
    case db::FieldType::Char:
        return QStringLiteral("%1 C(%2)").arg(name).arg(f.width);
    case db::FieldType::Numeric:
        return QStringLiteral("%1 N(%2,%3)").arg(name).arg(f.width).arg(f.decimals);
    default:
        // Relies on the FieldType value itself being the type's letter.
        return name + u' ' + QChar(char(f.type));
    }
}

void carriedFields(db::Connection& c, const std::string& table, const QStringList& except,
                   QStringList& definitions, QStringList& names)
{
    // An unknown table adds nothing. Both lists are appended to, not cleared, and grow together,
    // so equal positions mean the same field.
    if (const db::TableDef* def = c.table(table))
        for (const db::FieldDef& f : def->fields) {
            const QString name = QString::fromStdString(f.name);
            if (except.contains(name))
                continue;
            definitions << fieldDefinition(f);
            names << name;
        }
}

} // namespace memberpos::reports
