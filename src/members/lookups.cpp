#include "members/lookups.h"

#include "platform/settings/secrets.h"

namespace memberpos::members {

namespace {

std::string trimRight(std::string s)
{
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// The first row a query gives, field by field.
std::optional<Row> firstRow(db::Connection& c, const std::string& sql,
                            const std::vector<db::Value>& params)
{
    auto cur = c.query(sql, params);
    if (!cur->next())
        return std::nullopt;
    Row row;
    for (int i = 0; i < cur->columnCount(); ++i)
        row.emplace(cur->columnName(i), cur->value(i));
    return row;
}

// The engine's name for a row's stored position (the order rows were stored in).
std::string storedOrder(db::Connection& c)
{
    return c.engine() == db::Engine::Sqlite ? "rowid" : "ctid";
}

// "the text occurs within the field", letters as typed, on either engine.
std::string occursWithin(db::Connection& c, const std::string& field)
{
    return c.engine() == db::Engine::Sqlite ? "instr(" + field + ", ?) > 0"
                                            : "strpos(" + field + ", ?) > 0";
}

} // namespace

std::string rowText(const Row& row, const std::string& field)
{
    const auto it = row.find(field);
    return it == row.end() ? std::string() : db::asText(it->second);
}

std::optional<Row> cardRow(db::Connection& c, const QString& vipno)
{
    return firstRow(c, "SELECT * FROM vipcnast WHERE vipno = ? ORDER BY " + storedOrder(c) +
                           " LIMIT 1",
                    {trimRight(vipno.toStdString())});
}

std::optional<Row> memberRow(db::Connection& c, const QString& ctmno)
{
    return firstRow(c, "SELECT * FROM ctm WHERE ctmno = ? ORDER BY " + storedOrder(c) + " LIMIT 1",
                    {trimRight(ctmno.toStdString())});
}

CardAndMember cardAndMember(db::Connection& c, const QString& vipno)
{
    CardAndMember out;
    out.card = firstRow(c,
                        "SELECT * FROM vipcnast WHERE vipno = ? AND losemark <> 1 ORDER BY " +
                            storedOrder(c) + " LIMIT 1",
                        {trimRight(vipno.toStdString())});
    if (!out.card)
        return out;
    const std::string owner = trimRight(rowText(*out.card, "ctmno"));
    if (!owner.empty())
        out.member = memberRow(c, QString::fromStdString(owner));
    return out;
}

QStringList membersMatching(db::Connection& c, const MemberQuery& q)
{
    std::string where;
    std::vector<db::Value> params;
    const auto add = [&](const std::string& condition) {
        where += (where.empty() ? " WHERE " : " AND ") + condition;
    };
    const std::string phone = q.phone.trimmed().toStdString();
    if (!phone.empty()) {
        add("(" + occursWithin(c, "tel1") + " OR " + occursWithin(c, "fax1") + " OR " +
            occursWithin(c, "mobtel") + ")");
        params.insert(params.end(), 3, phone);
    }
    const std::pair<std::string, QString> texts[] = {{"ctmname", q.name},
                                                     {"addressc", q.address}};
    for (const auto& [field, text] : texts) {
        const std::string t = text.trimmed().toStdString();
        if (t.empty())
            continue;
        add(occursWithin(c, field));
        params.emplace_back(t);
    }
    if (q.birthdate.isValid()) {
        add("birthdate = ?");
        params.emplace_back(q.birthdate.toString(Qt::ISODate).toStdString());
    }
    auto cur = c.query("SELECT ctmno FROM ctm" + where + " ORDER BY " +
                           c.dialect().machineOrder("ctmno") + ", " + storedOrder(c),
                       params);
    QStringList out;
    while (cur->next())
        out.append(QString::fromStdString(db::asText(cur->value(0))));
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

} // namespace memberpos::members
