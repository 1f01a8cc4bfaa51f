#include "platform/db/search.h"

#include "platform/db/schema_registry.h"
#include "platform/text/blanks.h"

#include <algorithm>

namespace memberpos::db {

namespace {

// The embedded store's trigram index of a table, and its triggers. Tables never begin
// with "mpt_".
std::string ftsName(const std::string& table)
{
    return "mpt_" + table;
}

void checkNames(std::string_view table, const std::vector<std::string>& fields)
{
    if (!isPlainIdentifier(table))
        throw DbError(DbError::Kind::Other,
                      "table name is not a plain name: " + std::string(table));
    if (fields.empty())
        throw DbError(DbError::Kind::Other, "a search of " + std::string(table) + " has no field");
    for (const std::string& f : fields)
        if (!isPlainIdentifier(f))
            throw DbError(DbError::Kind::Other, "field name is not a plain name: " + f);
}

// A LIKE pattern that finds the text anywhere, its own % _ and \ taken as they are
// (backslash is PostgreSQL's escape character of LIKE).
std::string containsPattern(const std::string& text)
{
    std::string out = "%";
    for (char ch : text) {
        if (ch == '%' || ch == '_' || ch == '\\')
            out += '\\';
        out += ch;
    }
    return out + "%";
}

// An FTS5 query: the text as one phrase within the given columns.
std::string ftsQuery(const std::vector<std::string>& fields, const std::string& text)
{
    std::string q = "{";
    for (std::size_t i = 0; i < fields.size(); ++i)
        q += (i ? " " : "") + fields[i];
    q += "} : \"";
    for (char ch : text) {
        if (ch == '"')
            q += '"';
        q += ch;
    }
    return q + "\"";
}

std::string joined(const std::vector<std::string>& names, const std::string& prefix)
{
    std::string out;
    for (const std::string& n : names) {
        out += out.empty() ? "" : ", ";
        out += prefix;
        out += n;
    }
    return out;
}

// The columns of a trigram index and its tokenizer. Letters are indexed without their case,
// so that a LIKE pattern (which ignores the case of ASCII letters) finds its rows through
// it too; a search of letters as typed checks its rows again.
std::string ftsColumns(const std::vector<std::string>& fields)
{
    return joined(fields, "") + ", tokenize='trigram case_sensitive 0'";
}

// The longest run of a LIKE pattern without a wildcard, in characters.
int longestLiteral(const std::string& pattern)
{
    int best = 0, run = 0;
    for (const char c : pattern) {
        const auto ch = static_cast<unsigned char>(c);
        if (ch == '%' || ch == '_') {
            run = 0;
            continue;
        }
        if ((ch & 0xC0) != 0x80)
            best = std::max(best, ++run);
    }
    return best;
}

void ensureSqlite(Connection& c, const std::string& db, const GrowingTable& g, bool rebuild)
{
    const std::string table = lowerName(g.table);
    const std::string fts = ftsName(table);
    const Dialect& d = c.dialect();
    const std::string schema = d.quoteIdent(db);
    int triggers = 0;
    bool haveFts = false;
    {
        auto cur =
            c.query("SELECT type, name, sql FROM " + schema +
                        ".sqlite_master WHERE name = ? OR (type = 'trigger' AND tbl_name = ? "
                        "AND name LIKE 'mpt\\_%' ESCAPE '\\')",
                    {Value{fts}, Value{table}});
        while (cur->next()) {
            if (asText(cur->value(0)) == "trigger")
                ++triggers;
            else
                haveFts =
                    asText(cur->value(2)).find(ftsColumns(g.searchFields)) != std::string::npos;
        }
    }
    const bool whole = haveFts && triggers == 3;
    if (whole && !rebuild)
        return;
    Transaction tx(c);
    if (!whole) {
        for (const char* t : {"_ai", "_ad", "_au"})
            c.exec("DROP TRIGGER IF EXISTS " + d.qualifiedName(db, fts + t));
        c.exec("DROP TABLE IF EXISTS " + d.qualifiedName(db, fts));
        c.exec("CREATE VIRTUAL TABLE " + d.qualifiedName(db, fts) + " USING fts5(" +
               ftsColumns(g.searchFields) + ", content='" + table + "', content_rowid='rowid')");
        const std::string cols = joined(g.searchFields, "");
        const std::string newCols = joined(g.searchFields, "new.");
        const std::string oldCols = joined(g.searchFields, "old.");
        const std::string add =
            "INSERT INTO " + fts + " (rowid, " + cols + ") VALUES (new.rowid, " + newCols + "); ";
        const std::string drop = "INSERT INTO " + fts + " (" + fts + ", rowid, " + cols +
                                 ") VALUES ('delete', old.rowid, " + oldCols + "); ";
        c.exec("CREATE TRIGGER " + d.qualifiedName(db, fts + "_ai") + " AFTER INSERT ON " +
               d.quoteIdent(table) + " BEGIN " + add + "END");
        c.exec("CREATE TRIGGER " + d.qualifiedName(db, fts + "_ad") + " AFTER DELETE ON " +
               d.quoteIdent(table) + " BEGIN " + drop + "END");
        c.exec("CREATE TRIGGER " + d.qualifiedName(db, fts + "_au") + " AFTER UPDATE OF " + cols +
               " ON " + d.quoteIdent(table) + " BEGIN " + drop + add + "END");
    }
    c.exec("INSERT INTO " + d.qualifiedName(db, fts) + " (" + fts + ") VALUES ('rebuild')");
    tx.commit();
}

// The schema that holds pg_trgm, made there when the server has it and it is not made
// yet; empty when it cannot be had.
std::string trigramSchema(Connection& c)
{
    auto where = [&]() -> std::string {
        const auto s = c.scalar("SELECT n.nspname FROM pg_extension e JOIN pg_namespace n ON "
                                "n.oid = e.extnamespace WHERE e.extname = 'pg_trgm'");
        return s ? asText(*s) : std::string();
    };
    std::string schema = where();
    if (!schema.empty())
        return schema;
    try {
        Transaction tx(c);
        // Two workstations opening at once: one makes it, the other waits and finds it.
        c.scalar("SELECT pg_advisory_xact_lock(hashtext('memberpos pg_trgm'))");
        c.exec("CREATE EXTENSION IF NOT EXISTS pg_trgm SCHEMA public");
        tx.commit();
    } catch (const DbError&) {
        return {};
    }
    return where();
}

void ensurePostgres(Connection& c, const std::string& db, const GrowingTable& g,
                    const std::string& trgm)
{
    const Dialect& d = c.dialect();
    const std::string table = lowerName(g.table);
    std::vector<std::string> have;
    {
        auto cur =
            c.query("SELECT indexname FROM pg_indexes WHERE schemaname = ? AND tablename = ?",
                    {Value{c.config().schemaPrefix + db}, Value{table}});
        while (cur->next())
            have.push_back(asText(cur->value(0)));
    }
    for (const std::string& f : g.searchFields) {
        const std::string ix = ftsName(table) + "_" + lowerName(f);
        if (std::find(have.begin(), have.end(), ix) != have.end())
            continue;
        c.exec("CREATE INDEX " + d.quoteIdent(ix) + " ON " + d.qualifiedName(db, table) +
               " USING gin (" + d.quoteIdent(lowerName(f)) + " " + d.quoteIdent(trgm) +
               ".gin_trgm_ops)");
    }
}

} // namespace

TextCondition beginsWith(const std::string& column, const std::string& typed)
{
    const std::string t(text::rightTrimmed(typed));
    TextCondition out;
    // The length is a number of this program's own, written as such so that one type of it
    // suits the substring function of both engines.
    out.sql = "substr(" + column + ", 1, " + std::to_string(characterCount(t)) + ") = ?";
    out.params.emplace_back(t);
    // Plain ASCII sorts the same in both engines' orders of a text column (the embedded
    // store's Big5 bytes and the shared store's byte order), and every text that begins
    // with the code lies between it and the code with its last character raised.
    const bool ascii = std::all_of(t.begin(), t.end(), [](char ch) {
        return static_cast<unsigned char>(ch) >= 0x20 && static_cast<unsigned char>(ch) < 0x7e;
    });
    out.indexed = ascii && !t.empty();
    if (out.indexed) {
        std::string next = t;
        ++next.back();
        out.sql += " AND " + column + " >= ? AND " + column + " < ?";
        out.params.emplace_back(t);
        out.params.emplace_back(next);
    }
    return out;
}

int characterCount(const std::string& text)
{
    int n = 0;
    for (unsigned char ch : text)
        if ((ch & 0xC0) != 0x80)
            ++n;
    return n;
}

TextCondition containsText(Connection& connection, std::string_view tableName,
                           const std::vector<std::string>& fields, const std::string& text,
                           std::string_view alias)
{
    checkNames(tableName, fields);
    const std::string table = lowerName(tableName);
    const std::string prefix = alias.empty() ? table + "." : std::string(alias) + ".";
    if (!alias.empty() && !isPlainIdentifier(alias))
        throw DbError(DbError::Kind::Other, "alias is not a plain name: " + std::string(alias));
    const bool sqlite = connection.engine() == Engine::Sqlite;
    TextCondition out;
    if (characterCount(text) < kShortestIndexedSearch) {
        out.indexed = false;
        for (const std::string& f : fields) {
            out.sql += out.sql.empty() ? "(" : " OR ";
            out.sql += sqlite ? "instr(" : "strpos(";
            out.sql += prefix;
            out.sql += f;
            out.sql += ", ?) > 0";
            out.params.emplace_back(text);
        }
        out.sql += ")";
        return out;
    }
    if (sqlite) {
        // The index finds the rows holding the text in any case; the letters as typed are
        // checked on those.
        const std::string fts = ftsName(table);
        out.sql = "(" + prefix + "rowid IN (SELECT rowid FROM " + fts + " WHERE " + fts +
                  " MATCH ?) AND (";
        out.params.emplace_back(ftsQuery(fields, text));
        for (std::size_t i = 0; i < fields.size(); ++i) {
            out.sql += (i ? " OR instr(" : "instr(") + prefix + fields[i] + ", ?) > 0";
            out.params.emplace_back(text);
        }
        out.sql += "))";
        return out;
    }
    for (const std::string& f : fields) {
        out.sql += out.sql.empty() ? "(" : " OR ";
        out.sql += prefix;
        out.sql += f;
        out.sql += " LIKE ?";
        out.params.emplace_back(containsPattern(text));
    }
    out.sql += ")";
    return out;
}

TextScan scanContaining(Connection& connection, std::string_view tableName,
                        const std::vector<std::string>& fields, const std::string& text,
                        std::string_view alias)
{
    const TextCondition found = containsText(connection, tableName, fields, text, alias);
    const std::string table = lowerName(tableName);
    const std::string name = alias.empty() ? table : std::string(alias);
    const bool sqlite = connection.engine() == Engine::Sqlite;
    TextScan out;
    out.indexed = found.indexed;
    if (!sqlite || !found.indexed) {
        out.fromWhere =
            "FROM " + table + (alias.empty() ? "" : " AS " + name) + " WHERE " + found.sql;
        out.order = " ORDER BY " + name + (sqlite ? ".rowid" : ".ctid");
        out.params = found.params;
        return out;
    }
    // The index drives the statement: it gives its rows in stored order one by one, and
    // each is read from the table by its row number; the letters as typed are checked there.
    const std::string fts = ftsName(table);
    out.fromWhere = "FROM " + fts + " AS mpt_scan JOIN " + table + " AS " + name + " ON " + name +
                    ".rowid = mpt_scan.rowid WHERE mpt_scan." + fts + " MATCH ? AND (";
    out.params.emplace_back(ftsQuery(fields, text));
    for (std::size_t i = 0; i < fields.size(); ++i) {
        out.fromWhere += (i ? " OR instr(" : "instr(") + name + "." + fields[i] + ", ?) > 0";
        out.params.emplace_back(text);
    }
    out.fromWhere += ")";
    out.order = " ORDER BY mpt_scan.rowid";
    return out;
}

TextCondition matchesPattern(Connection& connection, std::string_view tableName,
                             const std::string& field, const std::string& pattern,
                             std::string_view alias)
{
    checkNames(tableName, {field});
    if (!alias.empty() && !isPlainIdentifier(alias))
        throw DbError(DbError::Kind::Other, "alias is not a plain name: " + std::string(alias));
    const std::string table = lowerName(tableName);
    const std::string prefix = (alias.empty() ? table : std::string(alias)) + ".";
    const std::string column = prefix + field;
    TextCondition out;
    out.indexed = longestLiteral(pattern) >= kShortestIndexedSearch;
    if (connection.engine() == Engine::Sqlite && out.indexed) {
        // The index gives the rows that may match; the pattern itself decides.
        const std::string fts = ftsName(table);
        out.sql = "(" + prefix + "rowid IN (SELECT rowid FROM " + fts + " WHERE " + field +
                  " LIKE ?) AND " + column + " LIKE ?)";
        out.params = {Value{pattern}, Value{pattern}};
        return out;
    }
    out.sql = column + " LIKE ?";
    out.params = {Value{pattern}};
    return out;
}

void ensureSearchIndexes(Connection& connection, const DatabaseDef& database, bool rebuild)
{
    const std::string db = lowerName(database.name);
    std::string trgm;
    bool askedTrgm = false;
    for (const GrowingTable& g : database.growing) {
        if (g.searchFields.empty() || !connection.tableExists(g.table))
            continue;
        if (connection.engine() == Engine::Sqlite) {
            ensureSqlite(connection, db, g, rebuild);
            continue;
        }
        if (!askedTrgm) {
            trgm = trigramSchema(connection);
            askedTrgm = true;
        }
        if (!trgm.empty())
            ensurePostgres(connection, db, g, trgm);
    }
}

} // namespace memberpos::db
