/*
 * Writes the SQL that creates and drops tables and their indexes for both engines, and runs it for
 * temporary tables and for indexes added later. Besides the index of each tag, it works out which
 * further indexes the tags, views and growing tables of a definition call for, leaving out those
 * that another index already covers. The same choice feeds table creation and the later top-up of
 * an existing database, so both arrive at the same index names. The definition checks here must
 * pass first, because the generators look fields up without testing the result.
 */
#include "platform/db/ddl.h"

#include "platform/db/dialect.h"
#include "platform/db/keys.h"
#include "platform/db/schema_registry.h"

#include <algorithm>
#include <cstdio>
#include <functional>

namespace memberpos::db {

namespace {

// Permanent and temporary tables share this list. Each column refuses null and has its type's
// empty value as default, so an INSERT that leaves a field out stores that value.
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

// Defined by exclusion: dates, date-times and memos count as text along with character fields, and
// so need the MACHINE order too.
bool isTextField(const FieldDef& f)
{
    return f.type != FieldType::Numeric && f.type != FieldType::Integer &&
           f.type != FieldType::Logical;
}

// Order counts: {tradeno} begins {tradeno, itemno}, but {itemno} does not. An empty prefix would
// fit any list, which is why empty wants are skipped further down.
bool startsWith(const std::vector<std::string>& list, const std::vector<std::string>& prefix)
{
    return prefix.size() <= list.size() && std::equal(prefix.begin(), prefix.end(), list.begin());
}

// A repeated field keeps its first place, since the position of a column decides what an index can
// serve.
void appendUnique(std::vector<std::string>& list, const std::string& field)
{
    if (std::find(list.begin(), list.end(), field) == list.end())
        list.push_back(field);
}

// An index name of at most 63 bytes (PostgreSQL's limit) that no tag takes: tags never
// begin with "mpx_".
std::string servingIndexName(const std::string& table, const std::vector<std::string>& fields,
                             bool machine)
{
    std::string name = "mpx_" + table;
    for (const std::string& f : fields)
        name += "_" + f;
    if (machine)
        name += "_m";
    // A long name becomes its first 46 characters, "_" and 8 hex digits, 55 bytes in all. The hash
    // covers the full name with its "_m", so names that differ only after the cut still come out
    // different unless the digits collide. ensureServingIndexes recognises an index by name alone,
    // so a change to this scheme would add a second index beside each renamed one.
    if (name.size() > 56) {
        const std::size_t h = std::hash<std::string>{}(name);
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016zx", h);
        name = name.substr(0, 46) + "_" + std::string(hex, 8);
    }
    return name;
}

} // namespace

std::vector<ServingIndex> servingIndexes(Engine engine, const DatabaseDef& database,
                                         const TableDef& table)
{
    // Two uses of an index on plain columns. An equality (a write-back by key, a line
    // view's parent key, a look-up on a tag's fields) is served by any index that begins
    // with its fields. A view's order is served only by an index on exactly its fields:
    // every order ends with the row identity, which an index holds after its last column.
    // On SQLite a text column carries MACHINE, so one index serves both; on PostgreSQL
    // the order index is on the MACHINE keys and an equality needs the plain column.
    struct Want {
        std::vector<std::string> fields;
        bool order;
    };
    std::vector<Want> wants;
    auto known = [&](const std::string& f) { return findField(table, f) != nullptr; };
    // Lowers the names, drops repeats and passes over fields the table does not have.
    auto lowerAll = [&](const std::vector<std::string>& in) {
        std::vector<std::string> out;
        for (const std::string& f : in)
            if (known(f))
                appendUnique(out, lowerName(f));
        return out;
    };
    // A tag on one plain column asks for an equality on that column. On SQLite the tag's own index
    // covers it; on PostgreSQL a text column needs a further index, because the tag's is on the
    // MACHINE key.
    for (const TagDef& tag : table.tags) {
        if (isPlainKey(tag)) {
            if (known(tag.key.front().field))
                wants.push_back({{lowerName(tag.key.front().field)}, false});
            continue;
        }
        // The index of a composite tag is on one combined expression, which cannot serve a
        // comparison of the single columns. The columns are therefore wanted as a list of their
        // own.
        std::vector<std::string> fields;
        for (const KeyPart& p : tag.key)
            appendUnique(fields, lowerName(p.field));
        wants.push_back({fields, false});
    }
    // table.name is compared as it stands, so the definition must hold it in lower case. A view
    // that never returns rows needs no index.
    for (const ViewDef& v : database.views) {
        if (lowerName(v.baseTable) != table.name || v.filter == ViewFilter::NoRows)
            continue;
        std::vector<std::string> order;
        const bool equality =
            v.filter == ViewFilter::EqualsParent || v.filter == ViewFilter::EqualsParam;
        // The compared field goes in front, because an index serves an equality only through its
        // leading columns. A view filtered on tradeno and ordered by itemno wants {tradeno,
        // itemno}.
        if (equality && known(v.filterField))
            order.push_back(lowerName(v.filterField));
        for (const std::string& f : lowerAll(v.order))
            appendUnique(order, f);
        if (!order.empty())
            wants.push_back({order, !equality});
        if (equality && !order.empty())
            wants.push_back({order, false});
        // The filter asks for a range that starts at a key. When the view's order already begins
        // with that field, the order index finds the starting point as well and no other is
        // needed.
        if (v.filter == ViewFilter::AtOrAfterKey && known(v.filterField) &&
            (order.empty() || order.front() != lowerName(v.filterField)))
            wants.push_back({{lowerName(v.filterField)}, true});
        if (v.sendUpdates && !v.keyFields.empty())
            wants.push_back({lowerAll(v.keyFields), false});
    }
    // The filters and joins of the code's own statements on a table that grows.
    for (const GrowingTable& g : database.growing) {
        if (lowerName(g.table) != table.name)
            continue;
        for (const QueryIndex& q : g.indexes)
            wants.push_back({lowerAll(q.fields), false});
    }

    const bool pg = engine == Engine::Postgres;
    // What the tags' own indexes already give: a plain tag is an index on its column
    // (on PostgreSQL on the MACHINE key of a text column).
    std::vector<ServingIndex> have;
    for (const TagDef& tag : table.tags) {
        // Composite tags are left out here, as their expression index gives nothing to a query on
        // plain columns.
        if (!isPlainKey(tag))
            continue;
        const FieldDef* f = findField(table, tag.key.front().field);
        if (!f)
            continue;
        const bool machine = pg && isTextField(*f);
        // The name stays empty because these entries are only compared by fields and kind; they
        // are not among the indexes returned.
        have.push_back({"", {lowerName(f->name)}, machine});
    }
    std::vector<ServingIndex> out;
    auto kindFor = [&](const Want& w) {
        // The index kind a want needs: MACHINE keys for an order on PostgreSQL when it
        // holds a text column.
        if (!pg || !w.order)
            return false;
        // The lookup is not tested for null. Fields from views and growing tables were filtered
        // above, but the parts of a composite tag come in unchecked, so the table must meet the
        // rules of checkTableDef.
        for (const std::string& f : w.fields)
            if (isTextField(*findField(table, f)))
                return true;
        return false;
    };
    auto served = [&](const Want& w, bool machine) {
        auto one = [&](const ServingIndex& ix) {
            if (pg && ix.machine != machine) {
                // A numeric-only index is the same either way.
                for (const std::string& f : ix.fields)
                    if (isTextField(*findField(table, f)))
                        return false;
            }
            // An order needs exactly its own fields, an equality just a matching beginning. With
            // an index on {tradeno, itemno} an equality on tradeno is served, but an order by
            // tradeno alone is not.
            return w.order ? ix.fields == w.fields : startsWith(ix.fields, w.fields);
        };
        return std::any_of(have.begin(), have.end(), one) ||
               std::any_of(out.begin(), out.end(), one);
    };
    // Order wants first, so an equality is folded into an order index where one serves.
    std::stable_sort(wants.begin(), wants.end(), [](const Want& a, const Want& b) {
        if (a.order != b.order)
            return a.order;
        // Longer lists come first, so {tradeno, itemno} is taken before {tradeno}, which is then
        // already served. Taken the other way round, both would be created. The stable sort leaves
        // equal wants in the order of the definition.
        return a.fields.size() > b.fields.size();
    });
    for (const Want& w : wants) {
        if (w.fields.empty())
            continue;
        const bool machine = kindFor(w);
        if (served(w, machine))
            continue;
        out.push_back({servingIndexName(table.name, w.fields, machine), w.fields, machine});
    }
    return out;
}

// Later code uses the result of findField on tag fields without a null test, so this must have
// passed before any SQL is made from the table. Badly formed names and empty lists throw Other, a
// tag on an unknown field throws NotFound.
void checkTableDef(const TableDef& table)
{
    checkName("table", table.name);
    if (table.fields.empty())
        throw DbError(DbError::Kind::Other, "table " + table.name + " has no field");
    for (const FieldDef& f : table.fields)
        checkName("field", f.name);
    for (const TagDef& tag : table.tags) {
        checkName("tag", tag.name);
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
    // Growing tables are checked for the whole database, not just this table, because
    // servingIndexes would silently pass over a misspelt field.
    checkGrowingTables(database);
    checkTableDef(table);
    const std::string db = lowerName(database.name);
    const std::string name = lowerName(table.name);
    std::vector<std::string> out;
    // The table must be first in the list, since every later statement refers to it.
    out.push_back("CREATE TABLE " + dialect.qualifiedName(db, name) + " (" +
                  columnsSql(dialect, table.fields) + ")");
    for (const TagDef& tag : table.tags) {
        const std::string ix = indexName(database, table, tag);
        // A candidate tag becomes a unique index, so the engine itself refuses a second row with
        // the same key.
        const std::string unique = tag.candidate ? "UNIQUE " : "";
        std::string key;
        if (isPlainKey(tag)) {
            const FieldDef* f = findField(table, tag.key.front().field);
            const std::string col = dialect.quoteIdent(lowerName(f->name));
            const bool text = f->type != FieldType::Numeric && f->type != FieldType::Integer &&
                              f->type != FieldType::Logical;
            // SQLite: the column carries the collation. PostgreSQL: the order key.
            key = text && dialect.engine() == Engine::Postgres ? dialect.machineOrder(col) : col;
        } else {
            // PostgreSQL wants an index expression in parentheses of its own, inside those of the
            // column list.
            key = '(';
            key += dialect.machineOrder(tagKeySql(dialect, table, tag));
            key += ')';
        }
        // The engines put the schema in opposite places: SQLite takes it on the index name and not
        // on the table, PostgreSQL on the table and not on the index name.
        if (dialect.engine() == Engine::Sqlite) {
            out.push_back("CREATE " + unique + "INDEX " + dialect.qualifiedName(db, ix) + " ON " +
                          dialect.quoteIdent(name) + " (" + key + ")");
        } else {
            out.push_back("CREATE " + unique + "INDEX " + dialect.quoteIdent(ix) + " ON " +
                          dialect.qualifiedName(db, name) + " (" + key + ")");
        }
    }
    for (const ServingIndex& ix : servingIndexes(dialect.engine(), database, table))
        out.push_back(servingIndexSql(dialect, database, table, ix));
    return out;
}

std::string servingIndexSql(const Dialect& dialect, const DatabaseDef& database,
                            const TableDef& table, const ServingIndex& ix)
{
    const std::string db = lowerName(database.name);
    const std::string name = lowerName(table.name);
    std::string cols;
    // The names come lowered from servingIndexes. In a MACHINE index just the text columns are
    // wrapped, so a text and a numeric field give one ordered key and one plain column.
    for (const std::string& f : ix.fields) {
        const std::string col = dialect.quoteIdent(f);
        cols += (cols.empty() ? "" : ", ") +
                (ix.machine && isTextField(*findField(table, f)) ? dialect.machineOrder(col) : col);
    }
    if (dialect.engine() == Engine::Sqlite)
        return "CREATE INDEX " + dialect.qualifiedName(db, ix.name) + " ON " +
               dialect.quoteIdent(name) + " (" + cols + ")";
    return "CREATE INDEX " + dialect.quoteIdent(ix.name) + " ON " +
           dialect.qualifiedName(db, name) + " (" + cols + ")";
}

void checkGrowingTables(const DatabaseDef& database)
{
    for (const GrowingTable& g : database.growing) {
        // The table's own name is not lowered here, so a definition with capitals in a table name
        // would not be found.
        const auto t =
            std::find_if(database.tables.begin(), database.tables.end(),
                         [&](const TableDef& d) { return d.name == lowerName(g.table); });
        if (t == database.tables.end())
            throw DbError(DbError::Kind::NotFound,
                          "database " + database.name + ": no table " + g.table + " to serve");
        // Search fields and index fields are gathered in one list and held to the same rule: each
        // must exist in the table.
        std::vector<std::string> fields = g.searchFields;
        for (const QueryIndex& q : g.indexes) {
            if (q.fields.empty())
                throw DbError(DbError::Kind::Other,
                              "an index of " + g.table + " has no field (" + q.usedBy + ")");
            fields.insert(fields.end(), q.fields.begin(), q.fields.end());
        }
        for (const std::string& f : fields)
            if (!findField(*t, f))
                throw DbError(DbError::Kind::NotFound,
                              "an index of " + g.table + ": no field " + f);
    }
}

// Adds the serving indexes that an existing database lacks and returns their names. It opens no
// transaction, so unless the caller holds one, indexes made before a failure remain.
std::vector<std::string> ensureServingIndexes(Connection& connection, const DatabaseDef& database)
{
    checkGrowingTables(database);
    const Dialect& d = connection.dialect();
    const std::string db = lowerName(database.name);
    // Filled inside a block of its own, so the cursor on the catalogue is closed before the first
    // CREATE INDEX changes it.
    std::vector<std::string> have;
    {
        std::unique_ptr<Cursor> cur =
            d.engine() == Engine::Sqlite
                ? connection.query("SELECT name FROM " + d.quoteIdent(db) +
                                   ".sqlite_master WHERE type = 'index'")
                : connection.query("SELECT indexname FROM pg_indexes WHERE schemaname = ?",
                                   {Value{connection.config().schemaPrefix + db}});
        while (cur->next())
            have.push_back(asText(cur->value(0)));
    }
    std::vector<std::string> made;
    for (const TableDef& t : database.tables) {
        std::vector<ServingIndex> missing;
        // Compared by name only, which works because the name is derived from the table, the
        // fields and the kind of index.
        for (const ServingIndex& ix : servingIndexes(d.engine(), database, t))
            if (std::find(have.begin(), have.end(), ix.name) == have.end())
                missing.push_back(ix);
        // The store is asked about the table only when something is missing. A table not made yet
        // is passed over; it gets these indexes from createTableSql when it is created.
        if (missing.empty() || !connection.tableExists(t.name))
            continue;
        for (const ServingIndex& ix : missing) {
            connection.exec(servingIndexSql(d, database, t, ix));
            made.push_back(ix.name);
        }
    }
    return made;
}

std::string dropTableSql(const Dialect& dialect, const std::string& database,
                         const std::string& table)
{
    // IF EXISTS lets the same statement run on a database that is still empty. The indexes on a
    // table go with it.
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
    // Replaces an earlier table of the name. The checks stand before this drop, so a bad name or
    // an empty list leaves the earlier table in place.
    dropTempTable(connection, name);
    connection.exec("CREATE TEMP TABLE " + d.quoteIdent(lowerName(name)) + " (" +
                    columnsSql(d, fields) + ")");
}

void dropTempTable(Connection& connection, const std::string& name)
{
    checkName("temporary cursor", name);
    const Dialect& d = connection.dialect();
    // The schema is named on purpose. Without it, a DROP with no temporary table of that name
    // would fall through to a permanent table and remove that one.
    const std::string schema = d.engine() == Engine::Sqlite ? "temp" : "pg_temp";
    connection.exec("DROP TABLE IF EXISTS " + d.quoteIdent(schema) + "." +
                    d.quoteIdent(lowerName(name)));
}

} // namespace memberpos::db
