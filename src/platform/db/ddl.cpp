/*
 * Turns table definitions into SQL and, for temporary tables, runs it. createTableSql and
 * dropTableSql only return statements for the caller to execute, while createTempTable and
 * dropTempTable act on the connection at once. Definitions are checked before SQL is built from
 * them, and table and column names are lowered and quoted through the Dialect, so one definition
 * serves both engines.
 */
#include "platform/db/ddl.h"

#include "platform/db/dialect.h"
#include "platform/db/keys.h"
#include "platform/db/schema_registry.h"

namespace memberpos::db {

namespace {

// The column list for permanent and temporary tables alike, without the surrounding parentheses.
// No fields would give an empty string, so both callers refuse that case first. On PostgreSQL a
// Char field CODE becomes "code" text COLLATE "C" NOT NULL DEFAULT ''; its width is not part of
// the SQL.
std::string columnsSql(const Dialect& dialect, const std::vector<FieldDef>& fields)
{
    std::string sql;
    for (const FieldDef& f : fields) {
        if (!sql.empty())
            sql += ", ";
        sql += dialect.quoteIdent(lowerName(f.name)) + " " + dialect.columnType(f) +
               " NOT NULL DEFAULT " + emptyLiteral(f.type);
    }
    return sql;
}

void checkName(const std::string& what, const std::string& name)
{
    if (!isPlainIdentifier(name))
        throw DbError(DbError::Kind::Other, what + " name is not a plain name: " + name);
}

} // namespace

void checkTableDef(const TableDef& table)
{
    checkName("table", table.name);
    if (table.fields.empty())
        throw DbError(DbError::Kind::Other, "table " + table.name + " has no field");
    for (const FieldDef& f : table.fields)
        checkName("field", f.name);
    for (const TagDef& tag : table.tags) {
        checkName("tag", tag.name);
        // createTableSql relies on this when it takes the first key part of a plain tag.
        if (tag.key.empty())
            throw DbError(DbError::Kind::Other,
                          "tag " + tag.name + " of table " + table.name + " has no key");
        for (const KeyPart& part : tag.key) {
            if (!findField(table, part.field))
                throw DbError(DbError::Kind::NotFound, "tag " + tag.name + " of table " +
                                                           table.name + ": no field " + part.field);
        }
    }
}

std::vector<std::string> createTableSql(const Dialect& dialect, const DatabaseDef& database,
                                        const TableDef& table)
{
    checkTableDef(table);
    const std::string db = lowerName(database.name);
    const std::string name = lowerName(table.name);
    std::vector<std::string> out;
    out.push_back("CREATE TABLE " + dialect.qualifiedName(db, name) + " (" +
                  columnsSql(dialect, table.fields) + ")");
    for (const TagDef& tag : table.tags) {
        const std::string ix = indexName(database, table, tag);
        const std::string unique = tag.candidate ? "UNIQUE " : "";
        std::string key;
        if (isPlainKey(tag)) {
            // checkTableDef has already found every key field in the table, so the pointer is used
            // without a test.
            const FieldDef* f = findField(table, tag.key.front().field);
            const std::string col = dialect.quoteIdent(lowerName(f->name));
            const bool text = f->type != FieldType::Numeric && f->type != FieldType::Integer &&
                              f->type != FieldType::Logical;
            // SQLite: the column carries the collation. PostgreSQL: the order key.
            key = text && dialect.engine() == Engine::Postgres ? dialect.machineOrder(col) : col;
        } else {
            // Any other key is indexed as an expression, which PostgreSQL wants in parentheses of
            // its own besides those of the column list.
            key = '(';
            key += dialect.machineOrder(tagKeySql(dialect, table, tag));
            key += ')';
        }
        // SQLite takes the database on the index name and a bare table name. PostgreSQL is the
        // reverse: the index goes into the schema of its table and its own name must not be
        // qualified.
        if (dialect.engine() == Engine::Sqlite) {
            out.push_back("CREATE " + unique + "INDEX " + dialect.qualifiedName(db, ix) + " ON " +
                          dialect.quoteIdent(name) + " (" + key + ")");
        } else {
            out.push_back("CREATE " + unique + "INDEX " + dialect.quoteIdent(ix) + " ON " +
                          dialect.qualifiedName(db, name) + " (" + key + ")");
        }
    }
    return out;
}

std::string dropTableSql(const Dialect& dialect, const std::string& database,
                         const std::string& table)
{
    return "DROP TABLE IF EXISTS " + dialect.qualifiedName(lowerName(database), lowerName(table));
}

void createTempTable(Connection& connection, const std::string& name,
                     const std::vector<FieldDef>& fields)
{
    checkName("temporary cursor", name);
    if (fields.empty())
        throw DbError(DbError::Kind::Other, "temporary cursor " + name + " has no field");
    for (const FieldDef& f : fields)
        checkName("field", f.name);
    const Dialect& d = connection.dialect();
    // The old table is dropped only after the checks above, so a refused definition leaves it in
    // place.
    dropTempTable(connection, name);
    connection.exec("CREATE TEMP TABLE " + d.quoteIdent(lowerName(name)) + " (" +
                    columnsSql(d, fields) + ")");
}

void dropTempTable(Connection& connection, const std::string& name)
{
    checkName("temporary cursor", name);
    const Dialect& d = connection.dialect();
    // Naming the temporary schema keeps the drop away from a permanent table of the same name.
    const std::string schema = d.engine() == Engine::Sqlite ? "temp" : "pg_temp";
    connection.exec("DROP TABLE IF EXISTS " + d.quoteIdent(schema) + "." +
                    d.quoteIdent(lowerName(name)));
}

} // namespace memberpos::db
