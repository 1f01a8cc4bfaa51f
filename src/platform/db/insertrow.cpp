#include "platform/db/insertrow.h"

#include "platform/db/schema_registry.h"

#include <algorithm>

namespace memberpos::db {

std::vector<std::string> tableFieldNames(Connection& c, std::string_view table)
{
    std::vector<std::string> names;
    if (const TableDef* def = c.table(table)) {
        for (const FieldDef& f : def->fields)
            names.push_back(lowerName(f.name));
        return names;
    }
    if (!c.tableExists(table))
        return names;
    // A work table: its columns as the store has them (no row read).
    auto cursor =
        c.query("SELECT * FROM " + c.dialect().quoteIdent(lowerName(table)) + " WHERE 1 = 0");
    for (int i = 0; i < cursor->columnCount(); ++i)
        names.push_back(lowerName(cursor->columnName(i)));
    return names;
}

std::int64_t insertRow(Connection& c, std::string_view table, const RowValues& values)
{
    const std::string name = lowerName(table);
    const std::vector<std::string> fields = tableFieldNames(c, name);
    if (fields.empty())
        throw DbError(DbError::Kind::NotFound, "no table " + name);
    if (values.empty())
        throw DbError(DbError::Kind::Other, "no field to write in " + name);
    // The names are the table's own (checked above), so they stand in the statement as the
    // schema writes them.
    std::string columns;
    std::string marks;
    std::vector<Value> bound;
    bound.reserve(values.size());
    for (const auto& [field, value] : values) {
        const std::string f = lowerName(field);
        if (std::find(fields.begin(), fields.end(), f) == fields.end()) {
            std::string what = "no field " + f;
            what += " in ";
            what += name;
            throw DbError(DbError::Kind::NotFound, what);
        }
        if (!columns.empty()) {
            columns += ", ";
            marks += ", ";
        }
        columns += f;
        marks += '?';
        bound.push_back(value);
    }
    return c.exec("INSERT INTO " + name + " (" + columns + ") VALUES (" + marks + ")", bound);
}

} // namespace memberpos::db
