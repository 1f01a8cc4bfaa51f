/*
 * Builds a database from its definition, rebuilds existing ones while carrying their rows over,
 * and does the disk and index upkeep. The rebuild first saves or locates the old rows, then runs
 * the ordinary creation inside its own outer transaction, then converts and inserts the rows table
 * by table. Rows that cannot be converted, or that repeat a unique key, are collected as problems
 * instead of stopping the run, while other errors throw and undo everything. Work that an engine
 * refuses inside a transaction, such as attaching a file, is done before one is opened.
 */
#include "platform/db/creation.h"

#include "platform/db/ddl.h"
#include "platform/db/fieldrules.h"
#include "platform/db/keys.h"
#include "platform/db/schema_registry.h"
#include "platform/db/search.h"
#include "platform/db/sqlite_engine.h"
#include "platform/text/big5.h"
#include "platform/text/blanks.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <limits>
#include <optional>
#include <set>

namespace memberpos::db {

void StatusSink::displayStatus(const std::string&) {}

StatusSink& discardStatus()
{
    // One shared object is enough because the sink holds no state. Being static, it outlives every
    // caller that keeps the reference, which the default arguments rely on.
    static StatusSink sink;
    return sink;
}

namespace {

std::string upperName(const std::string& name)
{
    std::string out = name;
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Compares names without regard to case. The result points into def.tables, so it is valid only
// while that list is unchanged; it is null when no table has the name.
const TableDef* findTable(const DatabaseDef& def, const std::string& name)
{
    const std::string n = lowerName(name);
    for (const TableDef& t : def.tables) {
        if (lowerName(t.name) == n)
            return &t;
    }
    return nullptr;
}

// Searches the whole list, so a child view may stand before its parent in the definition.
const ViewDef* findView(const DatabaseDef& def, const std::string& name)
{
    const std::string n = lowerName(name);
    for (const ViewDef& v : def.views) {
        if (lowerName(v.name) == n)
            return &v;
    }
    return nullptr;
}

void needField(const ViewDef& view, const TableDef& table, const std::string& field,
               const char* role)
{
    if (!findField(table, field))
        throw DbError(DbError::Kind::NotFound, "view " + view.name + ": " + role + " field '" +
                                                   field + "' is not a field of table " +
                                                   table.name);
}

void checkCondition(const ViewDef& view, const TableDef& table, const FixedCondition& c)
{
    // An empty field name means that the view has no such condition, so there is nothing to check.
    if (c.field.empty())
        return;
    needField(view, table, c.field, "condition");
    static const std::set<std::string> ops{"=", "==", "<>", "!=", "<", "<=", ">", ">="};
    if (!ops.count(c.op))
        throw DbError(DbError::Kind::Other,
                      "view " + view.name + ": unknown comparison '" + c.op + "'");
}

} // namespace

void checkView(const DatabaseDef& def, const ViewDef& view)
{
    if (!isPlainIdentifier(view.name))
        throw DbError(DbError::Kind::Other, "view name is not a plain name: " + view.name);
    // The table is resolved first, since every field check below looks its names up in it.
    const TableDef* table = findTable(def, view.baseTable);
    if (!table)
        throw DbError(DbError::Kind::NotFound, "view " + view.name + ": no table '" +
                                                   view.baseTable + "' in database " + def.name);
    switch (view.filter) {
    case ViewFilter::None:
    // Neither kind compares a field, so a filter field is not asked for.
    case ViewFilter::NoRows:
        break;
    case ViewFilter::EqualsParent: {
        needField(view, *table, view.filterField, "filter");
        const ViewDef* parent = findView(def, view.parentView);
        if (!parent)
            throw DbError(DbError::Kind::NotFound, "view " + view.name + ": no header view '" +
                                                       view.parentView + "' in database " +
                                                       def.name);
        // The link has two ends in two tables: filterField belongs to this view's base table,
        // parentField to the base table of the parent view. The second is therefore looked up by
        // way of the parent's own baseTable.
        const TableDef* parentTable = findTable(def, parent->baseTable);
        if (!parentTable || !findField(*parentTable, view.parentField))
            throw DbError(DbError::Kind::NotFound, "view " + view.name + ": header field '" +
                                                       view.parentField + "' is not a field of " +
                                                       parent->name);
        break;
    }
    case ViewFilter::AtOrAfterKey:
    case ViewFilter::EqualsParam:
        needField(view, *table, view.filterField, "filter");
        break;
    }
    checkCondition(view, *table, view.fixed);
    for (const FixedCondition& c : view.moreFixed)
        checkCondition(view, *table, c);
    for (const std::string& f : view.order)
        needField(view, *table, f, "order");
    for (const std::string& f : view.keyFields)
        needField(view, *table, f, "key");
    for (const std::string& f : view.updatableFields)
        needField(view, *table, f, "updatable");
    // A write-back finds its row by the key fields; without one there would be nothing to tell the
    // changed row from the others.
    if (view.sendUpdates && view.keyFields.empty())
        throw DbError(DbError::Kind::Other,
                      "view " + view.name + " sends updates but has no key field");
}

void createDatabase(Connection& connection, const DatabaseDef& def, StatusSink& status)
{
    status.displayStatus("Creating database...");
    if (!isPlainIdentifier(def.name))
        throw DbError(DbError::Kind::Other, "database name is not a plain name: " + def.name);
    // All tables are checked before the container is opened or anything is dropped, so a bad table
    // definition costs no data.
    for (const TableDef& t : def.tables)
        checkTableDef(t);

    // Registering opens (or creates) the database's container; it must happen before
    // the transaction, since an embedded database cannot be attached inside one.
    connection.registerDatabase(def);
    const Dialect& d = connection.dialect();
    const std::string db = lowerName(def.name);

    // From here to the commit a throw undoes the drops too, so the old tables and their rows come
    // back.
    Transaction tx(connection);
    // Every table goes before any is made, so a tag name that moved from one table to
    // another never meets its old index.
    for (const TableDef& t : def.tables)
        connection.exec(dropTableSql(d, db, t.name));
    for (const TableDef& t : def.tables) {
        status.displayStatus("Creating table " + upperName(t.name) + "...");
        // The CREATE TABLE statement comes first in the list and the indexes on the table follow,
        // so the statements must run in this order.
        for (const std::string& sql : createTableSql(d, def, t))
            connection.exec(sql);
    }
    // No SQL is run for a view; it is only checked against the definition. A bad view shows up
    // after the tables were dropped and made again, and it is the open transaction that brings the
    // old ones back.
    for (const ViewDef& v : def.views) {
        status.displayStatus("Creating view " + upperName(v.name) + "...");
        checkView(def, v);
    }
    ensureSearchIndexes(connection, def);
    tx.commit();
    // Shown after this function's own commit. When structureUpdate is the caller, its outer
    // transaction is still open at this point and can still fail.
    status.displayStatus("Finished.");
}

namespace {

// Reads a value as a number; an empty result means the text does not hold one.
std::optional<Decimal> numberOf(const Value& v)
{
    if (const auto* s = std::get_if<std::string>(&v)) {
        // Padding from a fixed-width field is cut first, so "12   " reads as 12. Text that is
        // empty or all blanks counts as the empty number and is not an error.
        const std::string t(text::rightTrimmed(*s));
        if (t.find_first_not_of(' ') == std::string::npos)
            return Decimal{};
        return Decimal::parse(t);
    }
    return asDecimal(v);
}

// Null matches none of the three cases and gives empty text.
std::string textOf(const Value& v)
{
    if (const auto* s = std::get_if<std::string>(&v))
        return *s;
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return std::to_string(*i);
    if (const auto* d = std::get_if<Decimal>(&v))
        return d->toString();
    return {};
}

// An old value in the new field's type, or the reason it does not fit. A field whose
// type changed takes the old value across (a number as text, text holding a number as
// a number); then the field rules every writer uses decide.
std::optional<Value> convertValue(const std::string& table, const Value& old, const FieldDef& f,
                                  std::string& reason)
{
    Value v = old;
    // A logical field counts as a number here, since it is stored as 0 or 1. The date, date-time,
    // memo and character types all travel as text.
    const bool number = f.type == FieldType::Numeric || f.type == FieldType::Integer ||
                        f.type == FieldType::Logical;
    // Text going into a number field is parsed, and a number going into a text field is written
    // out. A value already of the right kind passes through unchanged.
    if (number && std::holds_alternative<std::string>(v)) {
        const std::optional<Decimal> n = numberOf(v);
        if (!n) {
            reason = "'" + textOf(v) + "' is not a number";
            return std::nullopt;
        }
        v = *n;
    } else if (!number && !isNull(v) && !std::holds_alternative<std::string>(v)) {
        v = textOf(v);
    }
    if (f.type == FieldType::Integer || f.type == FieldType::Logical) {
        const Decimal n = asDecimal(v);
        // Rounding to no decimals must change nothing: 12.00 is accepted and 12.5 is refused, so
        // no fraction is lost silently.
        if (n.round(0) != n) {
            reason = n.toString() + " is not a whole number";
            return std::nullopt;
        }
        v = n.toInt();
        // Any number other than zero becomes 1, so an old 5 is stored as true.
        if (f.type == FieldType::Logical)
            v = std::int64_t{asInt(v) != 0 ? 1 : 0};
    }
    // toStored throws when the value breaks a field rule. The message becomes the reason for
    // leaving out this one row, so it does not end the whole update.
    try {
        return toStored(table, f, v);
    } catch (const DbError& e) {
        reason = e.what();
        return std::nullopt;
    }
}

// Makes one INSERT for several rows: two fields and two rows give "(?, ?), (?, ?)". The parameters
// must come row after row in the order of t.fields, and rows must be at least 1, or nothing would
// follow VALUES.
std::string insertSql(const Dialect& d, const std::string& db, const TableDef& t, std::size_t rows)
{
    std::string cols;
    std::string one = "(";
    for (std::size_t i = 0; i < t.fields.size(); ++i) {
        cols += (i ? ", " : "") + d.quoteIdent(lowerName(t.fields[i].name));
        one += i ? ", ?" : "?";
    }
    one += ")";
    std::string sql =
        "INSERT INTO " + d.qualifiedName(db, lowerName(t.name)) + " (" + cols + ") VALUES ";
    for (std::size_t r = 0; r < rows; ++r)
        sql += (r ? ", " : "") + one;
    return sql;
}

// Pours the rows of `source` (an SQL table name) into the new table `t`.
void pourBack(Connection& c, const std::string& db, const TableDef& t, const std::string& source,
              StructureUpdateResult& result)
{
    const Dialect& d = c.dialect();
    auto rows = c.query("SELECT * FROM " + source);
    // Maps each new field to its column in the source. Matching is by name, so reordered fields
    // still find their values; a negative entry marks a field the source does not have.
    std::vector<int> from(t.fields.size(), -1);
    for (std::size_t i = 0; i < t.fields.size(); ++i)
        from[i] = rows->column(lowerName(t.fields[i].name));

    // Candidate tags get a unique index. A repeated key reaching the INSERT would fail the
    // statement and with it the whole update, so repeats are looked for here first.
    std::vector<const TagDef*> candidates;
    for (const TagDef& tag : t.tags) {
        if (tag.candidate)
            candidates.push_back(&tag);
    }
    // One set per candidate tag, holding the keys met so far in this table; memory use grows with
    // the number of rows.
    std::vector<std::set<std::string>> seen(candidates.size());

    // Rows go in batches of several per statement; a table of many fields takes fewer.
    const std::size_t batch = std::clamp<std::size_t>(20000 / t.fields.size(), 1, 200);
    // The batch size stays between 1 and 200: 50 fields would allow 400 and get 200, while 150
    // fields get 133. The division needs at least one field, which checkTableDef has ensured. The
    // full-size statement is prepared once and reused.
    std::unique_ptr<Statement> full = c.prepare(insertSql(d, db, t, batch));
    std::vector<Value> params;
    params.reserve(batch * t.fields.size());
    std::size_t pending = 0;
    std::int64_t poured = 0;
    // Sends what is waiting. A full batch uses the prepared statement, a shorter rest gets a
    // statement of its own size, and with nothing waiting no SQL is run.
    auto flush = [&] {
        if (pending == batch)
            full->exec(params);
        else if (pending > 0)
            c.exec(insertSql(d, db, t, pending), params);
        poured += static_cast<std::int64_t>(pending);
        pending = 0;
        params.clear();
    };

    std::int64_t rowNo = 0;
    std::vector<Value> row(t.fields.size());
    while (rows->next()) {
        // Counted before any check, so refused rows count too and the reported number is the row's
        // position in the source.
        ++rowNo;
        bool ok = true;
        for (std::size_t i = 0; i < t.fields.size() && ok; ++i) {
            const FieldDef& f = t.fields[i];
            if (from[i] < 0) {
                row[i] = emptyValue(f.type);
                continue;
            }
            std::string reason;
            std::optional<Value> v = convertValue(t.name, rows->value(from[i]), f, reason);
            if (!v) {
                // The first field that does not fit ends the row, so a row with several bad fields
                // is reported once.
                result.problems.push_back({t.name, rowNo, f.name, reason});
                ok = false;
            } else {
                row[i] = std::move(*v);
            }
        }
        if (!ok)
            continue;
        // Reads from the converted row, so tag keys are built from the values about to be stored
        // and not from the old ones.
        auto fieldOf = [&](const std::string& name) -> Value {
            for (std::size_t i = 0; i < t.fields.size(); ++i) {
                if (lowerName(t.fields[i].name) == lowerName(name))
                    return row[i];
            }
            return {};
        };
        // This runs after the whole row has been converted, because a tag key may draw on several
        // fields.
        for (std::size_t k = 0; k < candidates.size() && ok; ++k) {
            const std::string key = text::machineKey(tagKeyText(t, *candidates[k], fieldOf));
            if (!seen[k].insert(key).second) {
                result.problems.push_back(
                    {t.name, rowNo, "", "duplicate key in tag " + candidates[k]->name});
                ok = false;
            }
        }
        if (!ok)
            continue;
        params.insert(params.end(), row.begin(), row.end());
        if (++pending == batch)
            flush();
    }
    // Sends the last, incomplete batch; without this call up to batch - 1 rows would be lost.
    flush();
    // A source without rows is recorded as 0. A table that had no source never gets here and has
    // no entry.
    result.rowsPoured[t.name] = poured;
}

bool sourceTableExists(Connection& c, const std::string& schema, const std::string& table)
{
    // In SQLite the schema is the name of an attached database. It is part of the statement's
    // syntax and cannot be a bound parameter, so it is put into the text; the table name is an
    // ordinary value and is bound.
    if (c.engine() == Engine::Sqlite)
        return c
            .scalar("SELECT 1 FROM \"" + schema +
                        "\".sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE",
                    {Value{lowerName(table)}})
            .has_value();
    return c
        .scalar("SELECT 1 FROM information_schema.tables WHERE table_schema = ? AND table_name = ?",
                {Value{schema}, Value{lowerName(table)}})
        .has_value();
}

const char* const kBackupSchema = "mp_backup";

} // namespace

// Looks only at whether a table exists, never at its structure. A failure undoes the table being
// made, while those finished earlier stay. Views and search indexes are not touched here.
void createMissingTables(Connection& connection, const DatabaseDef& def)
{
    for (const TableDef& t : def.tables) {
        if (connection.tableExists(t.name))
            continue;
        Transaction tx(connection);
        for (const std::string& sql : createTableSql(connection.dialect(), def, t))
            connection.exec(sql);
        tx.commit();
    }
}

StructureUpdateResult structureUpdate(Connection& connection,
                                      const std::vector<DatabaseDef>& newDefs,
                                      const PourBackSource& source, StatusSink& status)
{
    // Besides the attaching below, the single commit at the end must be the outermost one, or the
    // caller could still undo a finished update.
    if (connection.transactionDepth() > 0)
        throw DbError(DbError::Kind::Other, "the structure update runs outside a transaction");
    const Dialect& d = connection.dialect();
    StructureUpdateResult result;

    // Definitions are checked and registered before any old table is touched.
    for (const DatabaseDef& def : newDefs) {
        for (const TableDef& t : def.tables)
            checkTableDef(t);
        connection.registerDatabase(def);
    }

    // The embedded backup copies are attached, read-only (a missing file is never created
    // in the backup folder), each under a name of its own before the transaction: an
    // embedded database cannot be attached inside one. A database without a copy is
    // rebuilt empty.
    struct Detach {
        Connection& c;
        std::vector<std::string> names;
        // Locals are destroyed in reverse order, so the transaction declared further down has
        // ended before this runs; SQLite cannot detach a database that a transaction is using.
        // Errors are swallowed because the destructor may run while another exception is on its
        // way, and a second one would end the program.
        ~Detach()
        {
            for (const std::string& n : names) {
                try {
                    c.exec("DETACH DATABASE " + n);
                } catch (...) {
                }
            }
        }
    } attached{connection, {}};
    // Database "shop" gets "mp_backup_shop", which keeps the copy apart from the live database
    // attached under its own name.
    const auto backupSchema = [](const std::string& db) {
        return std::string(kBackupSchema) + "_" + db;
    };
    // On PostgreSQL the copy is a set of schemas on the same connection, so nothing has to be
    // attached.
    if (source.kind == PourBackSource::Kind::Backup && connection.engine() == Engine::Sqlite) {
        for (const DatabaseDef& def : newDefs) {
            const std::string db = lowerName(def.name);
            const std::string file = source.backupDataDir + "/" + db + ".db";
            if (!std::filesystem::is_regular_file(file))
                continue;
            connection.exec("ATTACH DATABASE ? AS " + backupSchema(db), {Value{readOnlyUri(file)}});
            // Noted only once the ATTACH has succeeded, so the list holds just the names that are
            // really there to detach. It also tells the loop below which databases have a copy.
            attached.names.push_back(backupSchema(db));
        }
    }

    // Every database is rebuilt and reloaded in one transaction: a failure in any of them
    // leaves all of them as they were, never some in the new structure and some in the old.
    Transaction tx(connection);
    for (const DatabaseDef& def : newDefs) {
        const std::string db = lowerName(def.name);
        // Where each table's old rows are read from.
        std::vector<std::pair<const TableDef*, std::string>> sources;
        for (const TableDef& t : def.tables) {
            const std::string name = lowerName(t.name);
            if (source.kind == PourBackSource::Kind::Store) {
                const std::string schema = connection.engine() == Engine::Sqlite
                                               ? db
                                               : connection.config().schemaPrefix + db;
                // A table that is new in the definition has no old rows. It gets no source entry
                // and stays empty after the rebuild.
                if (!sourceTableExists(connection, schema, name))
                    continue;
                // The rows are set aside in a temporary table because createDatabase drops the
                // original before the new one can be filled. A leftover copy of the same name is
                // removed first.
                const std::string copy = "mp_old_" + name;
                dropTempTable(connection, copy);
                connection.exec("CREATE TEMP TABLE " + d.quoteIdent(copy) + " AS SELECT * FROM " +
                                d.qualifiedName(db, name));
                sources.emplace_back(&t, d.quoteIdent(copy));
            } else if (connection.engine() == Engine::Sqlite) {
                // A backup is read in place, since the rebuild does not touch it. The attached
                // list is asked first: without a file the schema does not exist, and querying it
                // would be an error.
                const std::string schema = backupSchema(db);
                if (std::find(attached.names.begin(), attached.names.end(), schema) !=
                        attached.names.end() &&
                    sourceTableExists(connection, schema, name))
                    sources.emplace_back(&t, schema + "." + d.quoteIdent(name));
            } else {
                const std::string schema = source.backupSchemaPrefix + db;
                if (sourceTableExists(connection, schema, name))
                    sources.emplace_back(&t, d.quoteIdent(schema) + "." + d.quoteIdent(name));
            }
        }

        // Runs inside the outer transaction, after the sources of all this database's tables have
        // been settled, because it drops every one of those tables.
        createDatabase(connection, def, status);

        for (const auto& [t, from] : sources)
            pourBack(connection, db, *t, from, result);
        // Temporary tables live as long as the connection, so without this the copies would go on
        // taking up space after the update.
        if (source.kind == PourBackSource::Kind::Store) {
            for (const auto& [t, from] : sources)
                dropTempTable(connection, "mp_old_" + lowerName(t->name));
        }
    }
    tx.commit();
    return result;
}

void pack(Connection& connection, const std::string& database)
{
    // Neither engine allows VACUUM inside a transaction.
    if (connection.transactionDepth() > 0)
        throw DbError(DbError::Kind::Other, "pack runs outside a transaction");
    const std::string db = lowerName(database);
    // The name becomes part of the SQL text below, so it has to be a plain identifier.
    if (!isPlainIdentifier(db))
        throw DbError(DbError::Kind::Other, "database name is not a plain name: " + database);
    if (connection.engine() == Engine::Sqlite) {
        connection.exec("VACUUM \"" + db + "\"");
        // VACUUM may give rows new numbers, which the search indexes point at.
        std::vector<std::string> indexes;
        {
            // In LIKE the underscore matches any character, so it is escaped: "mpt_x" is found and
            // "mptax" is not. The test on sql keeps the virtual tables and passes over the
            // ordinary tables SQLite creates behind them under names that begin the same. The
            // block closes the cursor before the rebuilds write.
            auto rows = connection.query("SELECT name FROM \"" + db +
                                         "\".sqlite_master WHERE type = 'table' AND name LIKE "
                                         "'mpt\\_%' ESCAPE '\\' AND sql LIKE 'CREATE VIRTUAL%'");
            while (rows->next())
                indexes.push_back(asText(rows->value(0)));
        }
        // Inserting 'rebuild' into the column named like the table is a command of SQLite's
        // full-text search and adds no row. The index is read again from its content.
        for (const std::string& ix : indexes)
            connection.exec("INSERT INTO " + connection.dialect().qualifiedName(db, ix) + " (" +
                            ix + ") VALUES ('rebuild')");
        return;
    }
    // PostgreSQL keeps its free space itself; VACUUM hands it back table by table.
    auto rows = connection.query(
        "SELECT table_name FROM information_schema.tables WHERE table_schema = ? AND "
        "table_type = 'BASE TABLE'",
        {Value{connection.config().schemaPrefix + db}});
    std::vector<std::string> tables;
    while (rows->next())
        tables.push_back(asText(rows->value(0)));
    // The names are all collected and the cursor released before the first VACUUM, so no query is
    // still reading while the tables are worked on.
    rows.reset();
    for (const std::string& t : tables)
        connection.exec("VACUUM " + connection.dialect().qualifiedName(db, t));
}

void reindex(Connection& connection, const std::string& database)
{
    const std::string db = lowerName(database);
    if (!isPlainIdentifier(db))
        throw DbError(DbError::Kind::Other, "database name is not a plain name: " + database);
    if (connection.engine() == Engine::Sqlite) {
        // SQLite's own tables, whose names begin with "sqlite_", are left out.
        auto rows = connection.query("SELECT name FROM \"" + db +
                                     "\".sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                     "'sqlite_%'");
        std::vector<std::string> tables;
        while (rows->next())
            tables.push_back(asText(rows->value(0)));
        // Closes the reading cursor before the indexes are rewritten.
        rows.reset();
        // REINDEX with a table name rebuilds all the indexes of that table, the serving indexes as
        // well as the tags.
        for (const std::string& t : tables)
            connection.exec("REINDEX " + connection.dialect().qualifiedName(db, t));
        return;
    }
    // One statement covers every table of the schema. PostgreSQL refuses REINDEX SCHEMA inside a
    // transaction block.
    connection.exec("REINDEX SCHEMA " +
                    connection.dialect().quoteIdent(connection.config().schemaPrefix + db));
}

} // namespace memberpos::db
