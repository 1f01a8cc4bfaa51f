/*
 * Turns rows held in memory into parameterised SQL for one table and runs it through the
 * connection. The constructor fixes the quoted names and the key and updatable marks; each write
 * then builds a field mask, derives a shape text from it, fills the shared parameter list and
 * fetches the statement cached under that shape. SQL text is assembled only when a shape is first
 * met, so the order of the placeholders and the order in which the parameters are pushed must
 * agree on every path. The shared list and cache also mean that one writer must not serve two
 * threads at once.
 */
#include "platform/db/rowwriter.h"

#include <algorithm>

namespace memberpos::db {

// The connection and the table definition are kept by reference, so both must outlive the writer.
// An empty key list is accepted here: insert() works without one, while where() throws.
RowWriter::RowWriter(Connection& connection, const TableDef& table, std::vector<int> keyFields,
                     std::vector<bool> updatable)
    : c_(connection), table_(table), keys_(std::move(keyFields)), updatable_(std::move(updatable))
{
    const std::size_t n = table_.fields.size();
    if (updatable_.empty())
        updatable_.assign(n, true);
    if (updatable_.size() != n)
        throw DbError(DbError::Kind::Other, table_.name + ": updatable marks do not match fields");
    // A lookup by field index, so that a key field which also changed is not matched twice in the
    // WHERE clause.
    isKey_.assign(n, 0);
    for (int k : keys_) {
        if (k < 0 || static_cast<std::size_t>(k) >= n)
            throw DbError(DbError::Kind::NotFound, table_.name + ": key field out of range");
        isKey_[k] = 1;
    }
    const Dialect& d = c_.dialect();
    const std::string db = c_.databaseOf(table_.name);
    qualifiedTable_ = db.empty() ? d.quoteIdent(table_.name) : d.qualifiedName(db, table_.name);
    quoted_.reserve(n);
    for (const auto& f : table_.fields)
        quoted_.push_back(d.quoteIdent(f.name));
}

// For a shape already cached, `sql` is ignored and callers pass it empty. The map owns the
// statements through pointers, so a returned reference stays valid when later shapes are added.
Statement& RowWriter::statement(const std::string& shape, const std::string& sql)
{
    auto it = statements_.find(shape);
    if (it == statements_.end())
        it = statements_.emplace(shape, c_.prepare(sql)).first;
    return *it->second;
}

std::vector<char> RowWriter::changedMask(const std::vector<Value>& original,
                                         const std::vector<Value>& current) const
{
    const std::size_t n = table_.fields.size();
    std::vector<char> mask(n, 0);
    // A field missing from either row counts as unchanged, so short rows are never read past their
    // end.
    for (std::size_t i = 0; i < n; ++i)
        mask[i] = updatable_[i] && i < original.size() && i < current.size() &&
                  !sameValue(table_.fields[i].type, original[i], current[i]);
    return mask;
}

// Applies the same test as changedMask() but stops at the first difference; when it is false,
// update() sends nothing.
bool RowWriter::hasChanges(const std::vector<Value>& original,
                           const std::vector<Value>& current) const
{
    const std::size_t n = std::min({table_.fields.size(), original.size(), current.size()});
    for (std::size_t i = 0; i < n; ++i)
        if (updatable_[i] && !sameValue(table_.fields[i].type, original[i], current[i]))
            return true;
    return false;
}

// The match of a row: its key fields, then the other fields of `matched`, each compared
// with the value that was read.
std::string RowWriter::where(const std::vector<char>& matched) const
{
    // Without a key a write would match every row alike.
    if (keys_.empty())
        throw DbError(DbError::Kind::Other, table_.name + ": no key field to find the row by");
    std::string sql = " WHERE ";
    bool first = true;
    auto add = [&](std::size_t i) {
        if (!first)
            sql += " AND ";
        first = false;
        sql += quoted_[i];
        sql += " = ?";
    };
    for (int k : keys_)
        add(static_cast<std::size_t>(k));
    for (std::size_t i = 0; i < matched.size(); ++i)
        if (matched[i] && !isKey_[i])
            add(i);
    return sql;
}

// Must push values in exactly the order in which where() writes its placeholders: keys in `keys_`
// order, then the matched non-key fields by index. `original` has to reach every key index.
void RowWriter::bindWhere(const std::vector<char>& matched, const std::vector<Value>& original)
{
    for (int k : keys_)
        params_.push_back(original[k]);
    for (std::size_t i = 0; i < matched.size(); ++i)
        if (matched[i] && !isKey_[i])
            params_.push_back(original[i]);
}

std::int64_t RowWriter::insert(const std::vector<Value>& row, Fit fit)
{
    const std::size_t n = table_.fields.size();
    params_.clear();
    // Fields beyond the end of a short row are written as the empty value of their type.
    for (std::size_t i = 0; i < n; ++i)
        params_.push_back(toStored(table_.name, table_.fields[i],
                                   i < row.size() ? row[i] : emptyValue(table_.fields[i].type),
                                   fit));
    std::string sql;
    if (statements_.find("I") == statements_.end()) {
        sql = "INSERT INTO " + qualifiedTable_ + " (";
        std::string marks;
        for (std::size_t i = 0; i < n; ++i) {
            sql += (i ? ", " : "") + quoted_[i];
            marks += i ? ", ?" : "?";
        }
        sql += ") VALUES (" + marks + ")";
    }
    return statement("I", sql).exec(params_);
}

std::int64_t RowWriter::update(const std::vector<Value>& original,
                               const std::vector<Value>& current, Fit fit)
{
    // With fields a, b, c, key a and only c changed, the mask is 0,0,1 and the shape "U001". The
    // SQL becomes SET c = ? WHERE a = ? AND c = ?, bound to the new c, the old a and the old c.
    const std::vector<char> mask = changedMask(original, current);
    std::string shape = "U";
    bool any = false;
    for (char m : mask) {
        shape += m ? '1' : '0';
        any = any || m;
    }
    if (!any)
        return 1;
    params_.clear();
    for (std::size_t i = 0; i < mask.size(); ++i)
        if (mask[i])
            params_.push_back(toStored(table_.name, table_.fields[i], current[i], fit));
    // The new values come first because SET precedes WHERE. A changed key is set to its new value
    // here but still matched by its old one.
    bindWhere(mask, original);
    std::string sql;
    if (statements_.find(shape) == statements_.end()) {
        sql = "UPDATE " + qualifiedTable_ + " SET ";
        bool first = true;
        for (std::size_t i = 0; i < mask.size(); ++i) {
            if (!mask[i])
                continue;
            sql += (first ? "" : ", ") + quoted_[i] + " = ?";
            first = false;
        }
        sql += where(mask);
    }
    return statement(shape, sql).exec(params_);
}

std::int64_t RowWriter::remove(const std::vector<Value>& original,
                               const std::vector<Value>& current)
{
    // With no changed field the match is by key alone, so a change made elsewhere to another field
    // does not stop the delete.
    const std::vector<char> mask = changedMask(original, current);
    std::string shape = "D";
    for (char m : mask)
        shape += m ? '1' : '0';
    params_.clear();
    bindWhere(mask, original);
    std::string sql;
    if (statements_.find(shape) == statements_.end())
        sql = "DELETE FROM " + qualifiedTable_ + where(mask);
    return statement(shape, sql).exec(params_);
}

std::int64_t RowWriter::overwrite(const std::vector<Value>& row, Fit fit)
{
    const std::size_t n = table_.fields.size();
    std::vector<Value> stored;
    stored.reserve(n);
    // Converted up front because the key values matched below must have the form in which the
    // table stores them.
    for (std::size_t i = 0; i < n; ++i)
        stored.push_back(toStored(table_.name, table_.fields[i],
                                  i < row.size() ? row[i] : emptyValue(table_.fields[i].type),
                                  fit));
    params_.clear();
    for (std::size_t i = 0; i < n; ++i)
        if (updatable_[i] && !isKey_[i])
            params_.push_back(stored[i]);
    const bool anySet = !params_.empty();
    for (int k : keys_)
        params_.push_back(stored[k]);
    std::int64_t done = 0;
    if (anySet) {
        std::string sql;
        if (statements_.find("O") == statements_.end()) {
            sql = "UPDATE " + qualifiedTable_ + " SET ";
            bool first = true;
            for (std::size_t i = 0; i < n; ++i) {
                if (!updatable_[i] || isKey_[i])
                    continue;
                sql += (first ? "" : ", ") + quoted_[i] + " = ?";
                first = false;
            }
            // An all-zero mask leaves only the key in the match: overwriting ignores what the row
            // held before.
            sql += where(std::vector<char>(n, 0));
        }
        done = statement("O", sql).exec(params_);
    } else {
        // Only key fields: the row is there when its key is.
        params_.clear();
        for (int k : keys_)
            params_.push_back(stored[k]);
        std::string sql;
        if (statements_.find("K") == statements_.end())
            sql = "SELECT 1 FROM " + qualifiedTable_ + where(std::vector<char>(n, 0));
        auto cursor = statement("K", sql).query(params_);
        done = cursor->next() ? 1 : 0;
    }
    if (done > 0)
        return 1;
    // Reached only when no row had the key. insert() refills the parameter list from `stored`, so
    // what was bound above does not matter.
    return insert(stored, fit);
}

// Text is quoted but not escaped, so the result is no SQL. A key value that is missing or of
// another type leaves just the name and "=".
std::string RowWriter::describeKey(const std::vector<Value>& row) const
{
    std::string s;
    for (int k : keys_) {
        if (!s.empty())
            s += ", ";
        s += table_.fields[k].name + "=";
        const Value& v = static_cast<std::size_t>(k) < row.size() ? row[k] : Value{};
        if (const auto* t = std::get_if<std::string>(&v))
            s += "'" + *t + "'";
        else if (const auto* i = std::get_if<std::int64_t>(&v))
            s += std::to_string(*i);
        else if (const auto* d = std::get_if<Decimal>(&v))
            s += d->toString();
    }
    return s;
}

} // namespace memberpos::db
