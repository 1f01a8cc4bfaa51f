/*
 * Reads one card's point balance, choosing at each call between a table of the local store and the
 * cloud points ledger by the cloud_point_wizard mark. Both ways answer a card without a row with
 * zero and keep the empty optional for a failure. Wrong names on the local way throw db::DbError,
 * while trouble on the cloud way comes back as no number.
 */
#include "sync/balances.h"

#include "core/central_settings.h"
#include "core/docnumbers.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "core/settings_strings.h"
#include "platform/db/schema_registry.h"
#include "platform/db/session.h"
#include "platform/odbc/link.h"
#include "sync/messages.h"

#include <QVariant>

namespace memberpos::sync {

namespace {

const db::FieldDef* fieldOf(const db::TableDef& t, const std::string& name)
{
    for (const db::FieldDef& f : t.fields)
        if (f.name == name)
            return &f;
    return nullptr;
}

// Table and field names cannot be bound as statement parameters, so they are joined into the text
// after the schema check; the card itself is bound.
std::optional<text::Decimal> localBalance(const QString& card, const QString& alias,
                                          const QString& keyField, const QString& valueField)
{
    db::Connection& c = db::defaultConnection();
    const std::string table = db::lowerName(alias.trimmed().toStdString());
    const std::string key = db::lowerName(keyField.trimmed().toStdString());
    const std::string value = db::lowerName(valueField.trimmed().toStdString());
    // The names come from the caller; only names of the schema reach the statement.
    const db::TableDef* def = c.table(table);
    if (!def)
        throw db::DbError(db::DbError::Kind::NotFound, "unknown table " + table);
    for (const std::string& f : {key, value})
        if (!fieldOf(*def, f))
            throw db::DbError(db::DbError::Kind::NotFound,
                              std::string("unknown field ").append(table).append(".").append(f));
    // The card as stored: without trailing blanks, a blank head kept.
    const QString wanted = core::storedNumber(card);
    auto cur = c.query("SELECT " + value + " FROM " + table + " WHERE " + key + " = ?",
                       {db::Value{wanted.toStdString()}});
    if (!cur->next())
        return text::Decimal{};
    return db::asDecimal(cur->value(0));
}

} // namespace

std::optional<text::Decimal> serverNumber(const QVariant& value)
{
    if (value.isNull())
        return text::Decimal{};
    const QString s = value.toString().trimmed();
    if (s.isEmpty())
        return text::Decimal{};
    // A text that does not parse must stay nullopt: read as 0, a broken ledger value would look
    // like an empty card.
    return text::Decimal::parse(s.toStdString());
}

std::optional<text::Decimal> getctmcpoint(const QString& card, const QString& alias,
                                          const QString& keyField, const QString& valueField)
{
    // Any mark other than '1' reads locally, and the three names matter only then; the cloud query
    // has its own fixed table and fields.
    if (core::markChar(core::marks::cloud_point_wizard) != u'1')
        return localBalance(card, alias, keyField, valueField);
    const int h = core::openLinkBlock(core::links::cloudpointconn, true);
    if (h <= 0)
        return std::nullopt;
    const auto r =
        odbc::runStatement(h, QStringLiteral("SELECT pointqty FROM mp_ctmdata WHERE vipno = ?"),
                           {core::storedNumber(card)}, 1);
    if (!r.ok) {
        core::msgbox(core::text(msg::channelFailed));
        return std::nullopt;
    }
    if (r.rows.empty())
        return text::Decimal{};
    // An unreadable number gets the same message as a failed query, so the caller need not tell
    // the user again.
    const auto n = serverNumber(r.rows.front().value(0));
    if (!n)
        core::msgbox(core::text(msg::channelFailed));
    return n;
}

} // namespace memberpos::sync
