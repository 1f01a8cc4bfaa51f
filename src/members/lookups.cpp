#include "members/lookups.h"

#include "core/blanks.h"
#include "core/docnumbers.h"
#include "core/tempfile.h"
#include "platform/db/ddl.h"
#include "platform/db/search.h"
#include "platform/db/view.h"
#include "platform/settings/secrets.h"

#include <unordered_map>

namespace memberpos::members {

namespace {

// The first row a query gives, field by field; the field names of a statement are read
// once per process.
std::optional<Row> firstRow(db::Connection& c, const std::string& sql,
                            const std::vector<db::Value>& params)
{
    auto cur = c.query(sql, params);
    if (!cur->next())
        return std::nullopt;
    static thread_local std::unordered_map<std::string,
                                           std::shared_ptr<const std::vector<std::string>>>
        namesOf;
    auto& names = namesOf[sql];
    const int n = cur->columnCount();
    if (!names || int(names->size()) != n) {
        auto fresh = std::make_shared<std::vector<std::string>>();
        for (int i = 0; i < n; ++i)
            fresh->push_back(cur->columnName(i));
        names = std::move(fresh);
    }
    std::vector<db::Value> values;
    values.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i)
        values.push_back(cur->value(i));
    return Row(names, std::move(values));
}

// The engine's name for a row's stored position (the order rows were stored in).
std::string storedOrder(db::Connection& c)
{
    return c.engine() == db::Engine::Sqlite ? "rowid" : "ctid";
}

} // namespace

Row::Row(std::initializer_list<std::pair<std::string, db::Value>> fields)
{
    auto names = std::make_shared<std::vector<std::string>>();
    for (const auto& [name, value] : fields) {
        names->push_back(name);
        values_.push_back(value);
    }
    names_ = std::move(names);
}

Row::Row(std::shared_ptr<const std::vector<std::string>> names, std::vector<db::Value> values)
    : names_(std::move(names)), values_(std::move(values))
{
}

const db::Value* Row::find(std::string_view field) const
{
    if (!names_)
        return nullptr;
    for (std::size_t i = 0; i < names_->size(); ++i)
        if ((*names_)[i] == field)
            return &values_[i];
    return nullptr;
}

void Row::set(const std::string& field, db::Value value)
{
    if (names_)
        for (std::size_t i = 0; i < names_->size(); ++i)
            if ((*names_)[i] == field) {
                values_[i] = std::move(value);
                return;
            }
    // A new field: this row's names become its own.
    auto names = names_ ? std::make_shared<std::vector<std::string>>(*names_)
                        : std::make_shared<std::vector<std::string>>();
    names->push_back(field);
    values_.push_back(std::move(value));
    names_ = std::move(names);
}

Row currentRowOf(const db::View& view)
{
    return Row(std::make_shared<const std::vector<std::string>>(view.fieldNames()),
               view.currentValues());
}

std::string rowText(const Row& row, const std::string& field)
{
    const db::Value* v = row.find(field);
    return v ? db::asText(*v) : std::string();
}

namespace {

// A card or member number as its master stores it (core::findStoredNumber), typed as the
// screens show it or as stored; as given when neither is on file.
std::string storedKey(db::Connection& c, const char* table, const char* field,
                      const QString& number)
{
    const std::optional<QString> stored =
        core::findStoredNumber(c, QString::fromLatin1(table), QString::fromLatin1(field), number);
    return stored ? stored->toStdString() : core::rightTrimmed(number.toStdString());
}

// The first row of `sql` for a number as its master stores it (storedKey). A number found
// as typed is the stored one, so the row is read at once; only a number not found so is
// looked for again in the forms the master may store it in.
std::optional<Row> firstRowOfNumber(db::Connection& c, const std::string& sql, const char* table,
                                    const char* field, const QString& number)
{
    const QString typed = core::storedNumber(number);
    if (!typed.trimmed().isEmpty())
        if (std::optional<Row> row = firstRow(c, sql, {typed.toStdString()}))
            return row;
    return firstRow(c, sql, {storedKey(c, table, field, number)});
}

} // namespace

std::optional<Row> cardRow(db::Connection& c, const QString& vipno)
{
    return firstRowOfNumber(
        c, "SELECT * FROM vipcnast WHERE vipno = ? ORDER BY " + storedOrder(c) + " LIMIT 1",
        "vipcnast", "vipno", vipno);
}

std::optional<Row> memberRow(db::Connection& c, const QString& ctmno)
{
    return firstRowOfNumber(
        c, "SELECT * FROM ctm WHERE ctmno = ? ORDER BY " + storedOrder(c) + " LIMIT 1", "ctm",
        "ctmno", ctmno);
}

CardAndMember cardAndMember(db::Connection& c, const QString& vipno)
{
    CardAndMember out;
    out.card =
        firstRowOfNumber(c,
                         "SELECT * FROM vipcnast WHERE vipno = ? AND losemark <> 1 ORDER BY " +
                             storedOrder(c) + " LIMIT 1",
                         "vipcnast", "vipno", vipno);
    if (!out.card)
        return out;
    const std::string owner = core::rightTrimmed(rowText(*out.card, "ctmno"));
    if (!owner.empty())
        out.member = memberRow(c, QString::fromStdString(owner));
    return out;
}

namespace {

// The members that a text the search index finds leads to, read in stored order no
// further than the list holds, with the other criteria checked on them; then in number
// order.
QStringList membersFoundThroughIndex(db::Connection& c, const MemberQuery& q,
                                     const std::vector<std::string>& fields,
                                     const std::string& text, ListCut* cut)
{
    const db::TextScan scan = db::scanContaining(c, "ctm", fields, text);
    std::string sql =
        "SELECT ctm.ctmno AS ctmno, ctm." + storedOrder(c) + " AS mp_stored " + scan.fromWhere;
    std::vector<db::Value> params = scan.params;
    const auto also = [&](const std::vector<std::string>& more, const QString& typed) {
        const std::string t = typed.trimmed().toStdString();
        if (t.empty() || (more == fields && t == text))
            return;
        const db::TextCondition found = db::containsText(c, "ctm", more, t);
        sql += " AND " + found.sql;
        params.insert(params.end(), found.params.begin(), found.params.end());
    };
    also({"tel1", "fax1", "mobtel"}, q.phone);
    also({"ctmname"}, q.name);
    also({"addressc"}, q.address);
    if (q.birthdate.isValid()) {
        sql += " AND ctm.birthdate = ?";
        params.emplace_back(q.birthdate.toString(Qt::ISODate).toStdString());
    }
    sql += scan.order + " LIMIT " + std::to_string(db::kSearchListLimit + 1);
    // The rows read, in number order; the one read last goes when there is one too many.
    const std::string ordered = "SELECT ctmno, mp_stored FROM (" + sql + ") AS found ORDER BY " +
                                c.dialect().machineOrder("ctmno") + ", mp_stored";
    struct Found {
        QString ctmno;
        std::string stored;
    };
    std::vector<Found> found;
    auto cur = c.query(ordered, params);
    while (cur->next())
        found.push_back({QString::fromStdString(db::asText(cur->value(0))),
                         c.engine() == db::Engine::Sqlite ? std::to_string(db::asInt(cur->value(1)))
                                                          : db::asText(cur->value(1))});
    if (found.size() > std::size_t(db::kSearchListLimit)) {
        // Stored order is the row number (SQLite) or the tuple id "(page,item)" (PostgreSQL).
        const auto storedLess = [](const std::string& a, const std::string& b) {
            if (a.empty() || a.front() != '(')
                return std::stoll(a) < std::stoll(b);
            const auto parts = [](const std::string& t) {
                const std::size_t comma = t.find(',');
                return std::pair{std::stoll(t.substr(1, comma - 1)),
                                 std::stoll(t.substr(comma + 1))};
            };
            return parts(a) < parts(b);
        };
        found.erase(
            std::max_element(found.begin(), found.end(), [&](const Found& a, const Found& b) {
                return storedLess(a.stored, b.stored);
            }));
        if (cut)
            *cut = ListCut::ManyFound;
    }
    QStringList out;
    out.reserve(qsizetype(found.size()));
    for (const Found& f : found)
        out.append(f.ctmno);
    return out;
}

} // namespace

QStringList membersMatching(db::Connection& c, const MemberQuery& q, ListCut* cut)
{
    if (cut)
        *cut = ListCut::None;
    // The first text that the index finds drives the search.
    const std::pair<std::vector<std::string>, QString> texts[] = {
        {{"tel1", "fax1", "mobtel"}, q.phone}, {{"ctmname"}, q.name}, {{"addressc"}, q.address}};
    for (const auto& [fields, typed] : texts) {
        const std::string t = typed.trimmed().toStdString();
        if (db::characterCount(t) >= db::kShortestIndexedSearch)
            return membersFoundThroughIndex(c, q, fields, t, cut);
    }
    std::string where;
    std::vector<db::Value> params;
    bool indexed = false;
    const auto add = [&](const std::string& condition) {
        where += (where.empty() ? " WHERE " : " AND ") + condition;
    };
    const auto contains = [&](const std::vector<std::string>& fields, const QString& text) {
        const std::string t = text.trimmed().toStdString();
        if (t.empty())
            return;
        db::TextCondition found = db::containsText(c, "ctm", fields, t);
        add(found.sql);
        params.insert(params.end(), found.params.begin(), found.params.end());
        indexed = indexed || found.indexed;
    };
    contains({"tel1", "fax1", "mobtel"}, q.phone);
    contains({"ctmname"}, q.name);
    contains({"addressc"}, q.address);
    if (q.birthdate.isValid()) {
        add("birthdate = ?");
        params.emplace_back(q.birthdate.toString(Qt::ISODate).toStdString());
        indexed = true;
    }
    // Only short texts: each row is read, so the list stops at a bound.
    const bool bounded = !indexed;
    std::string sql = "SELECT ctmno FROM ctm" + where + " ORDER BY " +
                      c.dialect().machineOrder("ctmno") + ", " + storedOrder(c);
    if (bounded)
        sql += " LIMIT " + std::to_string(db::kShortSearchLimit);
    auto cur = c.query(sql, params);
    QStringList out;
    while (cur->next())
        out.append(QString::fromStdString(db::asText(cur->value(0))));
    if (cut && bounded && out.size() >= db::kShortSearchLimit)
        *cut = ListCut::ShortText;
    return out;
}

QStringList membersByPhone(db::Connection& c, const QString& phone)
{
    MemberQuery q;
    q.phone = phone;
    return membersMatching(c, q);
}

QString protectPassCode(const QString& typed)
{
    if (typed.trimmed().isEmpty())
        return {};
    return settings::Secrets::encrypt(typed);
}

QString readPassCode(const QString& stored)
{
    if (stored.trimmed().isEmpty())
        return {};
    const settings::Secrets::Read r = settings::Secrets::read(stored);
    return r.ok ? r.plain : QString();
}

ScratchTable::ScratchTable(db::Connection& connection)
    : connection_(connection), name_(core::tempfile(QStringLiteral("C")).toStdString())
{
}

ScratchTable::~ScratchTable()
{
    try {
        db::dropTempTable(connection_, name_);
    } catch (const db::DbError&) {
    }
}

} // namespace memberpos::members
