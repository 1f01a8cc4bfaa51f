/*
 * Finds cards by card number, member number, idno, phone or address, in the local tables or on the
 * linked server, and brings both kinds of result into the one shape of CardCandidate. A form's
 * mode text and entry become a mode and a key first; the key then goes to the local or the server
 * search. Server results travel as maps from lower-case field names to values, which can be turned
 * into candidates or copied into the local tables. From the server functions an empty outer
 * optional means the statement failed, which is different from finding nothing.
 */
#include "members/member_lookup.h"

#include "core/blanks.h"
#include "core/docnumbers.h"
#include "members/lookup_messages.h"
#include "platform/db/ddl.h"
#include "platform/db/insertrow.h"
#include "platform/db/search.h"
#include "platform/odbc/link.h"
#include "platform/text/big5.h"
#include "sync/balances.h"

#include <QDateTime>
#include <QMetaType>
#include <QSqlField>

namespace memberpos::members {

using db::Value;
using text::Decimal;

namespace {

using core::rightTrimmed;

// The engine's own row position, used to break ties between rows of one number and to address a
// single row. PostgreSQL gives a row a new ctid when it is updated, so the value should be used
// within one statement and not kept.
std::string storedOrder(db::Connection& c)
{
    return c.engine() == db::Engine::Sqlite ? "rowid" : "ctid";
}

// candidatesOf reads these columns by position, 0 to 9, so a change of order here must be made
// there too. The coalesce calls turn the NULLs of a card without a member row into blank texts.
const char kCandidateColumns[] =
    "v.vipno, v.ctmno, v.issueday, v.batvdate, v.eatvdate, v.pointqty, v.losemark, "
    "coalesce(c.ctmname, ''), coalesce(c.tel1, ''), coalesce(c.addressc, '')";

// A date as the server holds it, as a local date: a date or date-time value, or a text
// 'yyyymmdd' / 'yyyy-mm-dd'; anything else is the blank date.
std::string localDate(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    QDate d;
    const int type = v.metaType().id();
    if (type == QMetaType::QDate)
        d = v.toDate();
    else if (type == QMetaType::QDateTime)
        d = v.toDateTime().date();
    else {
        const QString t = v.toString().trimmed();
        if (t.isEmpty())
            return {};
        // Cutting to ten characters lets '2024-03-05 10:20' pass as a date. '20240305101500' fails
        // that test, as it has no separators, and is then read from its first eight characters as
        // 2024-03-05.
        d = QDate::fromString(t.left(10), Qt::ISODate);
        if (!d.isValid())
            d = QDate::fromString(t.left(8), QStringLiteral("yyyyMMdd"));
        if (!d.isValid())
            d = QDateTime::fromString(t, Qt::ISODate).date();
    }
    return d.isValid() ? d.toString(Qt::ISODate).toStdString() : std::string();
}

// The empty value of a server column's type, for its NULLs.
QVariant emptyOf(const QSqlField& f)
{
    // Gives a NULL number or flag as 0 and not as an empty text, so later conversions meet a value
    // of a fitting kind.
    switch (f.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return 0;
    default:
        // Texts, memos, dates and date-times: the empty text, which reads as the blank date.
        return QString();
    }
}

std::vector<ServerRow> serverRows(const odbc::StatementResult& r)
{
    std::vector<ServerRow> out;
    for (const QVariantList& values : r.rows) {
        ServerRow row;
        // Stops at the shorter of the column list and the row's values, so neither is read past
        // its end.
        for (int i = 0; i < r.record.count() && i < values.size(); ++i) {
            const QSqlField f = r.record.field(i);
            // Lower case makes the look-ups by literal names such as "vipno" work however the
            // server spells its columns.
            const std::string name = f.name().toLower().toStdString();
            if (row.count(name))
                continue; // the first of two columns of one name (the card's own)
            const QVariant& v = values.at(i);
            row[name] = v.isNull() ? emptyOf(f) : v;
        }
        out.push_back(std::move(row));
    }
    return out;
}

// A field the row lacks and a field with an empty value both read as the empty text; use find on
// the row where the difference matters.
QString serverText(const ServerRow& row, const char* name)
{
    const auto it = row.find(name);
    return it == row.end() ? QString() : it->second.toString();
}

// The local value of a field from a server value.
Value localValue(const db::FieldDef& f, const QVariant& v)
{
    switch (f.type) {
    case db::FieldType::Char:
        // The cut to the field's Big5 width comes first, so that blanks left at the end by the cut
        // are trimmed as well.
        return rightTrimmed(text::big5Cut(v.toString().toStdString(), std::size_t(f.width)));
    case db::FieldType::Memo:
        return rightTrimmed(v.toString().toStdString());
    case db::FieldType::Date:
        return localDate(v);
    case db::FieldType::DateTime: {
        const QDateTime t = v.toDateTime();
        return t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString()
                           : std::string();
    }
    case db::FieldType::Numeric:
        // A value that cannot be read as a number becomes 0. With three decimals, 12.3458 is
        // stored as 12.346.
        return sync::serverNumber(v).value_or(Decimal()).round(f.decimals);
    case db::FieldType::Integer:
    case db::FieldType::Logical:
        return std::int64_t(sync::serverNumber(v).value_or(Decimal()).toInt());
    }
    return std::string();
}

// Replaces the first local row whose key equals the server row's key, or appends.
void replaceRow(db::Connection& c, const std::string& table, const std::string& keyField,
                const ServerRow& row)
{
    // The definition is fetched before anything is deleted, so an unknown table throws with its
    // name and nothing has changed.
    const db::TableDef* def = c.table(table);
    if (!def)
        throw db::DbError(db::DbError::Kind::NotFound, "no table " + table);
    const auto key = row.find(keyField);
    const std::string keyText =
        key == row.end() ? std::string() : rightTrimmed(key->second.toString().toStdString());
    // The inner LIMIT 1 confines the delete to one row: of three rows sharing the key, two remain
    // beside the new one. When no row has the key, nothing is deleted and the insert simply adds
    // the row.
    c.exec("DELETE FROM " + table + " WHERE " + storedOrder(c) + " = (SELECT " + storedOrder(c) +
               " FROM " + table + " WHERE " + keyField + " = ? ORDER BY " + storedOrder(c) +
               " LIMIT 1)",
           {keyText});
    db::RowValues values;
    // The local definition decides what is stored. Server columns it does not know, such as the
    // member's columns joined to a card, are ignored; fields the server row lacks are left out of
    // the insert, and their values are not carried over from the deleted row.
    for (const db::FieldDef& f : def->fields)
        if (const auto it = row.find(f.name); it != row.end())
            values.emplace_back(f.name, localValue(f, it->second));
    db::insertRow(c, table, values);
}

// A card or member number as its master stores it, typed as the screens show it or as
// stored (core::findStoredNumber); the other keys, and a number on file neither way, as
// given.
std::string storedKeyOf(db::Connection& c, LookupMode mode, const std::string& key)
{
    if (mode != LookupMode::Card && mode != LookupMode::Member)
        return key;
    const bool card = mode == LookupMode::Card;
    const std::optional<QString> stored = core::findStoredNumber(
        c, card ? QStringLiteral("vipcnast") : QStringLiteral("ctm"),
        card ? QStringLiteral("vipno") : QStringLiteral("ctmno"), QString::fromStdString(key));
    return stored ? stored->toStdString() : key;
}

} // namespace

std::optional<LookupMode> lookupModeOf(const QString& modeText)
{
    // The comparison is with the display texts as core::text gives them, so the caller must pass
    // the text shown, not an internal name. A text that matches none gives no mode.
    const std::pair<const core::Message*, LookupMode> modes[] = {
        {&msg::modeCardSearch, LookupMode::Card},
        {&msg::modeMemberSearch, LookupMode::Member},
        {&msg::modeIdnoSearch, LookupMode::Idno},
        {&msg::modeTelSearch, LookupMode::Tel},
        {&msg::modeAddressSearch, LookupMode::Address},
    };
    for (const auto& [text, mode] : modes)
        if (modeText == core::text(*text))
            return mode;
    return std::nullopt;
}

namespace {

// The Big5 width a key of the mode is cut to (0: not cut).
std::size_t keyWidth(LookupMode mode)
{
    switch (mode) {
    case LookupMode::Card:
        return 40;
    case LookupMode::Member:
    case LookupMode::Idno:
        return 10;
    case LookupMode::Tel:
        return 20;
    case LookupMode::Address:
        break;
    }
    return 0;
}

} // namespace

std::string lookupKey(LookupMode mode, const QString& entry)
{
    // Trimming comes before the cut, so leading blanks do not use up the width. In member mode
    // '123456789 12' is cut to ten as '123456789 ', and the second trim leaves '123456789'.
    std::string trimmed = entry.trimmed().toStdString();
    const std::size_t width = keyWidth(mode);
    if (width == 0)
        return trimmed;
    return rightTrimmed(text::big5Cut(trimmed, width));
}

namespace {

// The candidates of a key as stored.
std::vector<CardCandidate> candidatesOf(db::Connection& c, LookupMode mode, const std::string& key)
{
    std::string where;
    std::vector<Value> params;
    // Searches by card or member number keep cards that have no member row. The other modes test
    // fields of ctm, so they replace this with an inner join.
    std::string join = " LEFT JOIN ctm c ON c.ctmno = v.ctmno";
    bool bounded = false; // an address part too short for the search index
    switch (mode) {
    // A card with a blank member number is not offered here, even when its number matches.
    case LookupMode::Card:
        where = "v.vipno = ? AND v.ctmno <> ''";
        params = {key};
        break;
    case LookupMode::Member:
        where = "v.ctmno = ?";
        params = {key};
        break;
    case LookupMode::Idno:
        join = " JOIN ctm c ON c.ctmno = v.ctmno";
        where = "c.ctmidno = ?";
        params = {key};
        break;
    case LookupMode::Tel:
        join = " JOIN ctm c ON c.ctmno = v.ctmno";
        where = "(c.tel1 = ? OR c.mobtel = ?)";
        // The condition has two placeholders, so the key is bound once for each.
        params = {key, key};
        break;
    // Matches the key anywhere in the address. Its own % and _ act as wildcards, so 'A_1' also
    // finds an address containing 'AB1'.
    case LookupMode::Address: {
        join = " JOIN ctm c ON c.ctmno = v.ctmno";
        // The address is a pattern: % any text, _ any one character.
        db::TextCondition found = db::matchesPattern(c, "ctm", "addressc", "%" + key + "%", "c");
        where = found.sql;
        // The placeholders in found.sql belong to these values, so the condition and its
        // parameters must be taken from the same result.
        params = std::move(found.params);
        if (!found.indexed)
            bounded = true;
        break;
    }
    }
    // Lost cards are left out in every mode. Sorting comes before the limit, so a bounded address
    // search returns the first cards in number order, and cards sharing a number follow their
    // stored order.
    auto cur = c.query(std::string("SELECT ") + kCandidateColumns + " FROM vipcnast v" + join +
                           " WHERE v.losemark = 0 AND " + where + " ORDER BY " +
                           c.dialect().machineOrder("v.vipno") + ", v." + storedOrder(c) +
                           (bounded ? " LIMIT " + std::to_string(db::kShortSearchLimit) : ""),
                       params);
    std::vector<CardCandidate> out;
    while (cur->next()) {
        CardCandidate k;
        k.vipno = db::asText(cur->value(0));
        k.ctmno = db::asText(cur->value(1));
        k.issueday = db::asText(cur->value(2));
        k.batvdate = db::asText(cur->value(3));
        k.eatvdate = db::asText(cur->value(4));
        k.pointqty = db::asDecimal(cur->value(5));
        k.losemark = int(db::asInt(cur->value(6)));
        k.ctmname = db::asText(cur->value(7));
        k.tel1 = db::asText(cur->value(8));
        k.addressc = db::asText(cur->value(9));
        out.push_back(std::move(k));
    }
    return out;
}

} // namespace

std::vector<CardCandidate> localCandidates(db::Connection& c, LookupMode mode,
                                           const std::string& typed)
{
    if (mode == LookupMode::Card) {
        // A card found as typed is the card as stored: its number is read at once, and only
        // one not found so is looked for again as the cards may store it.
        const std::string number = core::storedNumber(QString::fromStdString(typed)).toStdString();
        // A blank number skips the direct read and goes to the general path at the end.
        if (!rightTrimmed(number).empty()) {
            std::vector<CardCandidate> found = candidatesOf(c, mode, number);
            if (!found.empty())
                return found;
            const std::string key = storedKeyOf(c, mode, typed);
            // When the second look-up leads to the same number, the empty result already in hand
            // is returned and the query is not repeated.
            return key == number ? found : candidatesOf(c, mode, key);
        }
    }
    return candidatesOf(c, mode, storedKeyOf(c, mode, typed));
}

bool cardExpired(const std::string& eatvdate, const QDate& today)
{
    // Both sides are yyyy-mm-dd texts, whose text order is their date order. The end date itself
    // still counts as valid: '2024-05-31' is not expired on 31 May but is on 1 June. A blank end
    // date never expires.
    const std::string end = rightTrimmed(eatvdate);
    return !end.empty() && end < today.toString(Qt::ISODate).toStdString();
}

void fillCardList(db::Connection& c, const std::string& name,
                  const std::vector<CardCandidate>& cards)
{
    using db::FieldType;
    // The name goes into the SQL as it stands, so it must be a valid table name not yet in use.
    // The table is left in place for the caller, who has to see to its removal.
    db::createTempTable(c, name,
                        {{"vipno", FieldType::Char, 40},
                         {"ctmno", FieldType::Char, 10},
                         {"issueday", FieldType::Date},
                         {"pointqty", FieldType::Numeric, 13, 3},
                         {"losemark", FieldType::Integer},
                         {"batvdate", FieldType::Date},
                         {"eatvdate", FieldType::Date},
                         {"ctmname", FieldType::Char, 50},
                         {"tel1", FieldType::Char, 20},
                         {"addressc", FieldType::Char, 60}});
    // Prepared once and run for each card. The values must follow this column list, in which
    // pointqty and losemark come before the two validity dates, unlike in kCandidateColumns.
    auto insert = c.prepare("INSERT INTO " + name +
                            " (vipno, ctmno, issueday, pointqty, losemark, batvdate, eatvdate, "
                            "ctmname, tel1, addressc) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (const CardCandidate& k : cards)
        insert->exec({k.vipno, k.ctmno, k.issueday, k.pointqty, std::int64_t(k.losemark),
                      k.batvdate, k.eatvdate, k.ctmname, k.tel1, k.addressc});
}

namespace {

std::optional<std::vector<ServerRow>> serverRowsOf(int handle, LookupMode mode,
                                                   const std::string& key)
{
    QString where;
    QVariantList params{QString::fromStdString(key)};
    switch (mode) {
    // The only mode that does not filter on losemark: a lost card is returned as well, and the
    // caller can tell it by that field.
    case LookupMode::Card:
        where = QStringLiteral("rtrim(v.vipno) = ?");
        break;
    case LookupMode::Member:
        where = QStringLiteral("v.losemark = 0 AND rtrim(v.ctmno) = ?");
        break;
    case LookupMode::Idno:
        where = QStringLiteral("v.losemark = 0 AND rtrim(c.ctmidno) = ?");
        break;
    case LookupMode::Tel:
        where = QStringLiteral("v.losemark = 0 AND (rtrim(c.tel1) = ? OR rtrim(c.mobtel) = ?)");
        // The phone condition compares two columns, so the same key is needed a second time.
        params.append(params.front());
        break;
    // Here the whole address must equal the key, trailing blanks aside; the local search accepts a
    // part of it.
    case LookupMode::Address:
        where = QStringLiteral("v.losemark = 0 AND rtrim(c.addressc) = ?");
        break;
    }
    // v.* stands first because serverRows keeps the first of two columns with one name, so the
    // card's own value wins over the member's. The left join keeps cards whose member is not on
    // the server.
    const odbc::StatementResult r = odbc::runStatement(
        handle,
        QStringLiteral("SELECT v.*, c.ctmname, c.tel1, c.addressc FROM st_vipcnast v "
                       "LEFT JOIN st_ctm c ON rtrim(c.ctmno) = rtrim(v.ctmno) WHERE ") +
            where + QStringLiteral(" ORDER BY v.vipno"),
        params);
    if (!r.ok)
        return std::nullopt;
    return serverRows(r);
}

} // namespace

std::optional<std::vector<ServerRow>> serverCandidates(int handle, LookupMode mode,
                                                       const std::string& key)
{
    std::optional<std::vector<ServerRow>> rows = serverRowsOf(handle, mode, key);
    // A failed statement and a non-empty result are returned at once. Only an empty result for a
    // card or member number leads to a second query.
    if (!rows || !rows->empty() || (mode != LookupMode::Card && mode != LookupMode::Member))
        return rows;
    // A card or member number on file neither as typed is looked for behind the blank
    // head of a generated number, as the screens show it without the head.
    if (const auto headed = core::blankHeaded(QString::fromStdString(key), int(keyWidth(mode))))
        return serverRowsOf(handle, mode, headed->toStdString());
    return rows;
}

std::optional<std::optional<ServerRow>> serverMember(int handle, const std::string& ctmno)
{
    // The aliases supply the local field names enddate, vipno and eundem. They follow the star, so
    // a server column already bearing one of those names would take precedence in serverRows.
    const odbc::StatementResult r = odbc::runStatement(
        handle,
        QStringLiteral("SELECT *, atvdate AS enddate, cardno AS vipno, udcname1 AS eundem "
                       "FROM st_ctm WHERE rtrim(ctmno) = ?"),
        {QString::fromStdString(ctmno)}, 1);
    if (!r.ok)
        return std::nullopt;
    std::vector<ServerRow> rows = serverRows(r);
    // The explicit inner type matters: it returns a present outer value holding no row, meaning
    // 'asked and not found'. A plain nullopt here would read as a failed statement.
    if (rows.empty())
        return std::optional<ServerRow>();
    return std::optional<ServerRow>(std::move(rows.front()));
}

void copyServerRows(db::Connection& c, const std::vector<ServerRow>& cards,
                    const std::vector<ServerRow>& members)
{
    // One transaction covers all rows of both tables; an exception from any replacement leaves
    // before the commit is reached.
    db::Transaction t(c);
    for (const ServerRow& card : cards)
        replaceRow(c, "vipcnast", "vipno", card);
    for (const ServerRow& member : members)
        replaceRow(c, "ctm", "ctmno", member);
    t.commit();
}

CardCandidate candidateOf(const ServerRow& row)
{
    CardCandidate k;
    const auto text = [&](const char* f) { return rightTrimmed(serverText(row, f).toStdString()); };
    k.vipno = text("vipno");
    k.ctmno = text("ctmno");
    // Goes through localDate, so server dates of any accepted form end as the yyyy-mm-dd text that
    // cardExpired compares.
    const auto date = [&](const char* f) {
        const auto it = row.find(f);
        return it == row.end() ? std::string() : localDate(it->second);
    };
    k.issueday = date("issueday");
    k.batvdate = date("batvdate");
    k.eatvdate = date("eatvdate");
    const auto pq = row.find("pointqty");
    // A missing or unreadable quantity counts as 0, so the candidate can still be listed.
    k.pointqty = pq == row.end() ? Decimal() : sync::serverNumber(pq->second).value_or(Decimal());
    const auto lm = row.find("losemark");
    k.losemark = lm == row.end() ? 0 : lm->second.toInt();
    k.ctmname = text("ctmname");
    k.tel1 = text("tel1");
    k.addressc = text("addressc");
    return k;
}

} // namespace memberpos::members
