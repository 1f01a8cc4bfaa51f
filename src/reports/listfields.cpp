/*
 * Reads a table's stored definition and gives its fields in two matching forms, definitions for
 * creating a work table and a name list for a query; both walk the fields in the same order, so
 * they line up.
 */
#include "reports/listfields.h"

#include "platform/db/connection.h"
#include "platform/db/schema.h"

namespace memberpos::reports {

QStringList tableFieldDefinitions(db::Connection& c, const char* table)
{
    QStringList out;
    const db::TableDef* def = c.table(table);
    if (!def)
        return out;
    for (const db::FieldDef& f : def->fields) {
        const QString name = QString::fromStdString(f.name);
        // A new field type needs its own case: without one the field gets no definition, while
        // tableFieldNames still lists it.
        switch (f.type) {
        case db::FieldType::Char:
            out << QStringLiteral("%1 C(%2)").arg(name).arg(f.width);
            break;
        case db::FieldType::Numeric:
            out << QStringLiteral("%1 N(%2,%3)").arg(name).arg(f.width).arg(f.decimals);
            break;
        case db::FieldType::Integer:
            out << name + QStringLiteral(" I");
            break;
        case db::FieldType::Date:
            out << name + QStringLiteral(" D");
            break;
        case db::FieldType::DateTime:
            out << name + QStringLiteral(" T");
            break;
        case db::FieldType::Memo:
            out << name + QStringLiteral(" M");
            break;
        case db::FieldType::Logical:
            out << name + QStringLiteral(" L");
            break;
        }
    }
    return out;
}

// An unknown table gives an empty string. With prefix "m." the fields ctmno and vipno come out as
// "m.ctmno, m.vipno".
QString tableFieldNames(db::Connection& c, const char* table, const QString& prefix)
{
    QStringList out;
    if (const db::TableDef* def = c.table(table))
        for (const db::FieldDef& f : def->fields)
            out << prefix + QString::fromStdString(f.name);
    return out.join(QStringLiteral(", "));
}

} // namespace memberpos::reports
