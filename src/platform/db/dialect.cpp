/*
 * Builds SQL fragments as plain strings; the one thing kept between calls is the prefix a
 * PostgresDialect is constructed with. Names go through doubleQuoted, while an expression given to
 * machineOrder is spliced in as it stands, so it must already be finished SQL.
 */
#include "platform/db/dialect.h"

#include <algorithm>

namespace memberpos::db {

std::string doubleQuoted(const std::string& name)
{
    std::string out = "\"";
    for (char c : name) {
        // The name a"b comes out as "a""b".
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + '"';
}

std::string emptyLiteral(FieldType type)
{
    switch (type) {
    case FieldType::Numeric:
    case FieldType::Integer:
    case FieldType::Logical:
        return "0";
    // Dates and times fall here too, because both dialects keep them in text columns.
    default:
        return "''";
    }
}

std::string SqliteDialect::machineOrder(const std::string& expr) const
{
    // COLLATE binds tighter than operators such as ||, so without the parentheses it would apply
    // to the last operand alone.
    return "(" + expr + ") COLLATE MACHINE";
}

std::string SqliteDialect::columnType(const FieldDef& field) const
{
    switch (field.type) {
    case FieldType::Numeric:
        return "REAL(" + std::to_string(field.width) + "," + std::to_string(field.decimals) + ")";
    case FieldType::Integer:
    case FieldType::Logical:
        return "INTEGER";
    default:
        return "TEXT COLLATE MACHINE";
    }
}

std::string SqliteDialect::quoteIdent(const std::string& name) const
{
    return doubleQuoted(name);
}

std::string SqliteDialect::qualifiedName(const std::string& database, const std::string& name) const
{
    return doubleQuoted(database) + "." + doubleQuoted(name);
}

std::string PostgresDialect::machineOrder(const std::string& expr) const
{
    return "mp_machine(" + expr + ")";
}

std::string PostgresDialect::columnType(const FieldDef& field) const
{
    switch (field.type) {
    case FieldType::Numeric:
        // PostgreSQL refuses a precision of 0, so a width of 0 gives numeric(1,...).
        return "numeric(" + std::to_string(std::max(field.width, 1)) + "," +
               std::to_string(field.decimals) + ")";
    case FieldType::Integer:
    case FieldType::Logical:
        return "integer";
    default:
        return "text COLLATE \"C\"";
    }
}

std::string PostgresDialect::quoteIdent(const std::string& name) const
{
    return doubleQuoted(name);
}

std::string PostgresDialect::qualifiedName(const std::string& database,
                                           const std::string& name) const
{
    // Prefix and database are joined before quoting, which makes them one identifier, the schema.
    return doubleQuoted(prefix_ + database) + "." + doubleQuoted(name);
}

} // namespace memberpos::db
