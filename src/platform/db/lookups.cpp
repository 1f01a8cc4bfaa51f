/*
 * Turns a request for a field by key into one parameterised SELECT, or into a search of a table
 * already open in the caller's TableSet. Names are first resolved through the schema into a table,
 * its fields, a fixed condition and an order, and that result drives both the single-row and the
 * several-row reads. The single-row helpers funnel into one routine that throws on errors and
 * reports a missing row through a status; thin wrappers either drop that status or turn exceptions
 * into a result. The wrappers taking a TableSet also put its selection back afterwards.
 */
#include "platform/db/lookups.h"

#include "platform/db/keys.h"
#include "platform/db/schema_registry.h"
#include "platform/text/blanks.h"
#include "platform/text/rocdate.h"

#include <QDate>
#include <QString>

#include <algorithm>

namespace memberpos::db {

namespace {

// Compares names without regard to case. The pointer returned points into the caller's vector, so
// it lasts only while that vector is alive and unchanged.
const FieldDef* fieldOf(const std::vector<FieldDef>& fields, std::string_view name)
{
    const std::string key = lowerName(name);
    for (const auto& f : fields) {
        if (lowerName(f.name) == key)
            return &f;
    }
    return nullptr;
}

// Works as fieldOf but throws instead of returning null. Column names put into SQL in this code
// come from the FieldDef found here, never from the caller's spelling.
const FieldDef& needField(const std::vector<FieldDef>& fields, std::string_view name,
                          std::string_view alias)
{
    const FieldDef* f = fieldOf(fields, name);
    if (!f)
        throw DbError(DbError::Kind::NotFound,
                      "no field " + std::string(name) + " in " + std::string(alias));
    return *f;
}

// A literal of a view's fixed condition, as a value of its field's type.
Value literalFor(const FieldDef& f, const std::string& literal)
{
    switch (f.type) {
    case FieldType::Numeric:
        // A literal that does not parse as a number falls back to a default Decimal rather than
        // failing.
        return Decimal::parse(literal).value_or(Decimal{});
    case FieldType::Integer:
    case FieldType::Logical:
        return asInt(Decimal::parse(literal).value_or(Decimal{}));
    default:
        // Texts go through the same comparable() as look-up keys, so fixed conditions and keys are
        // compared in one form.
        return comparable(literal);
    }
}

// Decides which order columns need the dialect's machineOrder; dates count as texts here.
bool isText(FieldType t)
{
    return t == FieldType::Char || t == FieldType::Date || t == FieldType::DateTime ||
           t == FieldType::Memo;
}

// Where a look-up searches: the table, the fixed condition and the order of the alias.
struct Source {
    std::string table;
    std::vector<FieldDef> fields;
    // The leading AND means this can only follow a WHERE that already holds a key condition.
    std::string where; // extra condition, "" or " AND ..."
    std::vector<Value> whereParams;
    std::string order; // ORDER BY list
    bool noRows = false;
};

// Last item of each ORDER BY, settling ties between equal rows. PostgreSQL's ctid is the row's
// physical place and changes when the row is updated, so it must not be kept as a row's number.
std::string recordOrder(const Connection& c)
{
    return c.engine() == Engine::Sqlite ? "rowid" : "ctid";
}

Source sourceOf(Connection& c, std::string_view alias)
{
    Source s;
    const Dialect& d = c.dialect();
    // Views are tried first, so a view hides a table of the same name.
    if (const ViewDef* v = c.view(lowerName(alias))) {
        if (v->filter != ViewFilter::None && v->filter != ViewFilter::NoRows)
            throw DbError(DbError::Kind::NotFound,
                          "view " + v->name + " takes a parameter: search its open view");
        const ResolvedTable base = resolveTable(c, v->baseTable);
        s.table = base.table;
        s.fields = base.fields;
        s.noRows = v->filter == ViewFilter::NoRows;
        if (!v->fixed.field.empty()) {
            // The operator is pasted into the SQL text, where it cannot be bound as a parameter,
            // so only these exact spellings are let through. The value beside it is bound.
            static const char* const ops[] = {"=", "<>", "!=", ">", ">=", "<", "<="};
            if (std::find(std::begin(ops), std::end(ops), v->fixed.op) == std::end(ops))
                throw DbError(DbError::Kind::Other,
                              "view " + v->name + ": unknown comparison " + v->fixed.op);
            const FieldDef& f = needField(s.fields, v->fixed.field, v->name);
            s.where = " AND " + d.quoteIdent(lowerName(f.name)) + " " + v->fixed.op + " ?";
            s.whereParams.push_back(literalFor(f, v->fixed.value));
        }
        // Each column brings its own trailing comma because the record order follows in every
        // case: a view ordered by A and B on SQLite gives a, b, rowid, and one without an order
        // gives just rowid.
        for (const auto& name : v->order) {
            const FieldDef& f = needField(s.fields, name, v->name);
            const std::string col = d.quoteIdent(lowerName(f.name));
            s.order += (isText(f.type) ? d.machineOrder(col) : col) + ", ";
        }
        s.order += recordOrder(c);
        return s;
    }
    ResolvedTable t = resolveTable(c, alias);
    s.table = t.table;
    s.fields = std::move(t.fields);
    s.order = recordOrder(c);
    return s;
}

Value lookupOrThrow(Connection& c, TableSet* set, std::string_view alias, const LookupKeys& keys,
                    std::string_view returnField, LookupStatus& status)
{
    // Set before anything can return, so the early exits below need not touch it; only a row that
    // was found changes it.
    status = LookupStatus::NotFound;
    if (set) {
        if (OpenTable* t = set->find(alias)) {
            const FieldDef& rf = needField(t->fields(), returnField, alias);
            // Checks the key names before locate() runs, so a misspelt field throws without moving
            // the open table.
            for (const auto& [k, v] : keys)
                needField(t->fields(), k, alias);
            if (!t->locate(keys))
                return emptyValue(rf.type);
            status = LookupStatus::Found;
            return t->value(rf.name);
        }
    }
    const Source s = sourceOf(c, alias);
    const FieldDef& rf = needField(s.fields, returnField, alias);
    const Dialect& d = c.dialect();
    std::string where;
    std::vector<Value> params;
    bool nullKey = false;
    // Conditions and parameters grow together, one placeholder per key: keys K1 and K2 give WHERE
    // k1 = ? AND k2 = ?. The loop does not stop at a null key, so the names after it are still
    // checked.
    for (const auto& [k, v] : keys) {
        const FieldDef& f = needField(s.fields, k, alias);
        where += (where.empty() ? " WHERE " : " AND ") + d.quoteIdent(lowerName(f.name)) + " = ?";
        params.push_back(comparable(v));
        nullKey = nullKey || isNull(v);
    }
    if (s.noRows || nullKey)
        return emptyValue(rf.type); // no stored field equals a null
    // Placeholders bind by position: the keys come first in the text, then the view's fixed
    // condition, and the parameters must keep that order.
    params.insert(params.end(), s.whereParams.begin(), s.whereParams.end());
    auto cur =
        c.query("SELECT " + d.quoteIdent(lowerName(rf.name)) + " FROM " + d.quoteIdent(s.table) +
                    where + s.where + " ORDER BY " + s.order + " LIMIT 1",
                params);
    if (!cur->next())
        return emptyValue(rf.type);
    // A row whose field is null still counts as found; its value becomes the field type's empty
    // value, so only the status tells it from a missing row.
    status = LookupStatus::Found;
    Value v = cur->value(0);
    return isNull(v) ? emptyValue(rf.type) : v;
}

// Keeps the form's selection as it was before a look-up (or as the caller names it).
class SelectionKeeper {
public:
    SelectionKeeper(TableSet& set, std::string_view after) : set_(set)
    {
        // Both names are taken now, since the look-up may move the selection before the destructor
        // needs them.
        restore_ = after.empty() ? set.selectedAlias() : lowerName(after);
        fallback_ = set.selectedAlias();
    }
    // Runs when the look-up throws as well. It tries the wanted alias, then the one selected at
    // the start, and selects none if neither can be selected.
    ~SelectionKeeper()
    {
        if (restore_.empty() || !set_.select(restore_)) {
            if (fallback_.empty() || !set_.select(fallback_))
                set_.selectNone();
        }
    }

private:
    TableSet& set_;
    std::string restore_;
    std::string fallback_;
};

// Drops the status, so a missing row and an empty field look the same to the caller; exceptions
// pass through.
Value plain(Connection& c, TableSet* set, std::string_view alias, const LookupKeys& keys,
            std::string_view rf)
{
    LookupStatus status;
    return lookupOrThrow(c, set, alias, keys, rf, status);
}

// Takes pointers so that the braced list copies no values; each is copied once into the result.
// The pointers must not be null.
LookupKeys keysOf(std::initializer_list<std::pair<std::string_view, const Value*>> list)
{
    LookupKeys keys;
    for (const auto& [field, value] : list)
        keys.emplace_back(std::string(field), *value);
    return keys;
}

} // namespace

LookupResult lookupFieldResult(Connection& connection, TableSet* set, std::string_view alias,
                               const LookupKeys& keys, std::string_view returnField)
{
    LookupResult r;
    try {
        r.value = lookupOrThrow(connection, set, alias, keys, returnField, r.status);
    } catch (const std::exception& e) {
        r.status = LookupStatus::Failed;
        // The field's type may be unknown after a failure, so the value is plain empty text
        // whatever the field.
        r.value = std::string{};
        r.error = e.what();
    }
    return r;
}

Value getfldname(Connection& c, const Value& key, std::string_view alias, std::string_view keyField,
                 std::string_view returnField)
{
    // Without a TableSet the search goes to the store by SQL and no open table is moved.
    return plain(c, nullptr, alias, keysOf({{keyField, &key}}), returnField);
}

Value get2fldname(Connection& c, const Value& key1, const Value& key2, std::string_view alias,
                  std::string_view keyField1, std::string_view keyField2,
                  std::string_view returnField)
{
    return plain(c, nullptr, alias, keysOf({{keyField1, &key1}, {keyField2, &key2}}), returnField);
}

Value get3fldname(Connection& c, const Value& key1, const Value& key2, const Value& key3,
                  std::string_view alias, std::string_view keyField1, std::string_view keyField2,
                  std::string_view keyField3, std::string_view returnField)
{
    return plain(c, nullptr, alias,
                 keysOf({{keyField1, &key1}, {keyField2, &key2}, {keyField3, &key3}}), returnField);
}

Value getfldname(TableSet& set, const Value& key, std::string_view alias, std::string_view keyField,
                 std::string_view returnField)
{
    // Must be declared before the look-up: its destructor then restores the selection after the
    // value has been fetched.
    SelectionKeeper keep(set, {});
    return plain(set.connection(), &set, alias, keysOf({{keyField, &key}}), returnField);
}

Value get2fldname(TableSet& set, const Value& key1, const Value& key2, std::string_view alias,
                  std::string_view keyField1, std::string_view keyField2,
                  std::string_view returnField)
{
    SelectionKeeper keep(set, {});
    return plain(set.connection(), &set, alias, keysOf({{keyField1, &key1}, {keyField2, &key2}}),
                 returnField);
}

Value get3fldname(TableSet& set, const Value& key1, const Value& key2, const Value& key3,
                  std::string_view alias, std::string_view keyField1, std::string_view keyField2,
                  std::string_view keyField3, std::string_view returnField)
{
    SelectionKeeper keep(set, {});
    return plain(set.connection(), &set, alias,
                 keysOf({{keyField1, &key1}, {keyField2, &key2}, {keyField3, &key3}}), returnField);
}

Value getname(TableSet& set, const Value& key, std::string_view alias, std::string_view keyField,
              std::string_view returnField, std::string_view selectAfter)
{
    SelectionKeeper keep(set, selectAfter);
    return plain(set.connection(), &set, alias, keysOf({{keyField, &key}}), returnField);
}

LookupResult getfldnameResult(Connection& c, const Value& key, std::string_view alias,
                              std::string_view keyField, std::string_view returnField)
{
    return lookupFieldResult(c, nullptr, alias, keysOf({{keyField, &key}}), returnField);
}

Value getbfldname(Connection& c, const Value& key, std::string_view table,
                  std::string_view keyField, std::string_view returnFields,
                  std::string_view returnType, int count)
{
    const std::string typeCode = lowerName(returnType);
    const bool numberType = typeCode == "n";
    const Value comparableKey = comparable(key);
    // Comes before any name is resolved, so a blank key hides a wrong table or field name. It also
    // precedes the return type: "N" with a blank key gives empty text, not 0.
    if (isNull(key) ||
        (std::holds_alternative<std::string>(comparableKey) &&
         std::get<std::string>(comparableKey).find_first_not_of(" \t") == std::string::npos))
        return std::string{};

    const Source s = sourceOf(c, table);
    const Dialect& d = c.dialect();
    const FieldDef& kf = needField(s.fields, keyField, table);
    std::vector<const FieldDef*> parts;
    std::string columns;
    std::string_view rest = returnFields;
    // Splits at each plus sign and trims blanks, so "A + B" gives A and B. Without a plus, substr
    // takes the whole rest and the loop ends after it.
    for (;;) {
        const auto plus = rest.find('+');
        const std::string_view name = text::trimBlanks(rest.substr(0, plus));
        const FieldDef& f = needField(s.fields, name, table);
        // Points into s.fields, so s must stay alive and unchanged until the rows are read.
        parts.push_back(&f);
        columns += (columns.empty() ? "" : ", ") + d.quoteIdent(lowerName(f.name));
        if (plus == std::string_view::npos)
            break;
        rest.remove_prefix(plus + 1);
    }

    std::string text;
    std::int64_t taken = 0;
    // With a count of zero or less no query runs, and the result is 0 for "N" or empty text
    // otherwise.
    if (!s.noRows && count > 0) {
        std::vector<Value> params{comparableKey};
        params.insert(params.end(), s.whereParams.begin(), s.whereParams.end());
        auto cur = c.query("SELECT " + columns + " FROM " + d.quoteIdent(s.table) + " WHERE " +
                               d.quoteIdent(lowerName(kf.name)) + " = ?" + s.where + " ORDER BY " +
                               s.order,
                           params);
        // The query has no LIMIT; this test stops the reading. The count is checked first so that
        // no row beyond it is fetched. With a count of 3 and rows A and B the text becomes "A,B,";
        // with a count of 1 it is "A".
        while (taken < count && cur->next()) {
            ++taken;
            if (numberType)
                continue;
            // Only the first return field is read for dates; further names were checked above but
            // add nothing.
            if (typeCode == "d") {
                const QDate date =
                    QDate::fromString(QString::fromStdString(asText(cur->value(0))), Qt::ISODate);
                text += text::formatDate(date, QChar(helperOptions().dateType)).toStdString();
            } else {
                for (std::size_t i = 0; i < parts.size(); ++i) {
                    const Value v = cur->value(static_cast<int>(i));
                    // Stays empty when the value is none of the three kinds below, as with a null;
                    // a joined Char field is still padded then, so later parts keep their places.
                    std::string part;
                    if (const auto* str = std::get_if<std::string>(&v))
                        part = *str;
                    else if (const auto* dec = std::get_if<Decimal>(&v))
                        part = dec->toString(parts[i]->decimals);
                    else if (const auto* n = std::get_if<std::int64_t>(&v))
                        part = std::to_string(*n);
                    // Joined fields keep their widths, so each part stands at a fixed place.
                    if (parts.size() > 1 && parts[i]->type == FieldType::Char)
                        part = padKey(part, parts[i]->width);
                    text += part;
                }
            }
            if (count > 1)
                text += ',';
        }
    }
    // Returned as an integer Value, unlike the text given for the other types.
    if (numberType)
        return taken;
    return text;
}

} // namespace memberpos::db
