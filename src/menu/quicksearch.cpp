#include "menu/quicksearch.h"

#include "core/blanks.h"
#include "core/likematch.h"
#include "core/settings_catalogue.h"
#include "platform/db/connection.h"
#include "platform/db/session.h"
#include "platform/text/blanks.h"
#include "platform/text/decimal.h"
#include "platform/text/rocdate.h"

#include <QRegularExpression>

namespace memberpos::menu {

namespace {

const char* const kMemberColumns =
    "ctmno, ctmname, sex, birthdate, mobtel, tel1, addressc, photo01, tel2, fax1, fax2";

QString textOf(const db::Value& v)
{
    return QString::fromStdString(db::asText(v));
}

MemberCard cardOf(db::Cursor& row)
{
    MemberCard m;
    m.ctmno = textOf(row.value(0));
    m.ctmname = textOf(row.value(1));
    m.sex = int(db::asInt(row.value(2)));
    m.birthdate = QDate::fromString(textOf(row.value(3)), Qt::ISODate);
    m.mobtel = textOf(row.value(4));
    m.tel1 = textOf(row.value(5));
    m.addressc = textOf(row.value(6));
    m.photo01 = textOf(row.value(7));
    return m;
}

} // namespace

std::optional<MemberCard> quickSearch(db::Connection& c, const QString& typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const std::string prefix = core::likePattern(text, false);
    const std::string anywhere = core::likePattern(text, true);
    const char* const prefixed[] = {"ctmno", "tel1", "tel2", "fax1", "fax2", "mobtel"};
    const char* const inside[] = {"ctmname", "addressc"};
    std::string where;
    std::vector<db::Value> params;
    for (const char* field : prefixed) {
        where += std::string(where.empty() ? "" : " OR ") + field + " LIKE ? ESCAPE '\\'";
        params.emplace_back(prefix);
    }
    for (const char* field : inside) {
        where += std::string(" OR ") + field + " LIKE ? ESCAPE '\\'";
        params.emplace_back(anywhere);
    }
    auto rows = c.query(std::string("SELECT ") + kMemberColumns + " FROM ctm WHERE " + where +
                            " ORDER BY " + c.dialect().machineOrder("ctmno"),
                        params);
    const QRegularExpression startsWith = core::likeExpression(text, false);
    const QRegularExpression holds = core::likeExpression(text, true);
    while (rows->next()) {
        const MemberCard m = cardOf(*rows);
        const QString phones[] = {m.ctmno,
                                  m.tel1,
                                  textOf(rows->value(8)),
                                  textOf(rows->value(9)),
                                  textOf(rows->value(10)),
                                  m.mobtel};
        bool match = holds.match(m.ctmname).hasMatch() || holds.match(m.addressc).hasMatch();
        for (const QString& value : phones)
            match = match || startsWith.match(value).hasMatch();
        if (match)
            return m;
    }
    return std::nullopt;
}

std::optional<MemberCard> readMember(db::Connection& c, const QString& ctmno)
{
    const QString key = ctmno.trimmed();
    if (key.isEmpty())
        return std::nullopt;
    // Stored numbers keep leading blanks and lose trailing ones.
    QString stored = core::rightTrimmed(ctmno);
    auto rows = c.query(std::string("SELECT ") + kMemberColumns + " FROM ctm WHERE ctmno = ?",
                        {stored.toStdString()});
    if (!rows->next())
        return std::nullopt;
    return cardOf(*rows);
}

std::string buildHistory(db::Session& session, const QString& ctmno)
{
    db::Connection& c = session.connection();
    const db::TableDef* opitem = c.table("opitem");
    std::vector<db::FieldDef> fields = opitem ? opitem->fields : std::vector<db::FieldDef>{};
    const size_t lineFields = fields.size();
    using db::FieldType;
    const std::vector<db::FieldDef> added{
        {"schno", FieldType::Char, 10, 0},      {"sendtype", FieldType::Char, 100, 0},
        {"tamount", FieldType::Numeric, 14, 4}, {"tradetime", FieldType::Char, 5, 0},
        {"outmark", FieldType::Numeric, 1, 0},  {"recpno2", FieldType::Char, 10, 0},
        {"goodname", FieldType::Char, 98, 0},   {"amount", FieldType::Numeric, 14, 4},
        {"tradedate2", FieldType::Char, 10, 0}, {"tamount2", FieldType::Char, 20, 0},
    };
    fields.insert(fields.end(), added.begin(), added.end());
    std::string table = session.createTempCursor("ctmhislist", fields);

    std::string lineColumns;
    for (size_t i = 0; i < lineFields; ++i)
        lineColumns += (i ? ", i." : "i.") + fields[i].name;
    const std::string stored(text::rightTrimmed(ctmno.toStdString()));
    auto rows = c.query(
        "SELECT " + lineColumns +
            ", o.schno, o.sendtype, o.tamount, o.tradetime, o.outmark, o.recpno, g.goodname, "
            "o.tradedate FROM opitem i JOIN outp o ON o.tradeno = i.tradeno "
            "LEFT JOIN goods g ON g.goodno = i.goodno "
            "WHERE i.ctmno = ? AND o.outmark <> 1 "
            "ORDER BY o.tradedate, " +
            c.dialect().machineOrder("o.tradeno") + ", i.line_no, i.pkno",
        {stored});

    const QString amountDecimals = core::mark(core::marks::amount_decimals).trimmed();
    const int decimals = amountDecimals.isEmpty() ? 0 : qBound(0, amountDecimals.toInt(), 6);
    const QChar dateType = core::markChar(core::marks::date_type);
    auto index = [&](const char* name) {
        for (size_t i = 0; i < lineFields; ++i)
            if (fields[i].name == name)
                return i;
        return lineFields;
    };
    const size_t qtyAt = index("tradeqty");
    const size_t priceAt = index("saleprice");
    const size_t nameAt = index("goodname2");
    const size_t recpAt = index("recpno");
    const size_t tradenoAt = index("tradeno");
    const size_t dateAt = index("tradedate");

    std::string columns;
    std::string marks;
    for (size_t i = 0; i < fields.size(); ++i) {
        columns += (i ? ", " : "") + c.dialect().quoteIdent(fields[i].name);
        marks += i ? ", ?" : "?";
    }
    const std::string insert = "INSERT INTO " + c.dialect().quoteIdent(table) + " (" + columns +
                               ") VALUES (" + marks + ")";
    std::string previousBill;
    bool first = true;
    while (rows->next()) {
        std::vector<db::Value> v(fields.size());
        for (size_t i = 0; i < lineFields; ++i)
            v[i] = rows->value(int(i));
        const size_t b = lineFields; // the bill's columns follow the line's
        const std::string bill = tradenoAt < lineFields ? db::asText(v[tradenoAt]) : std::string();
        const bool sameBill = !first && bill == previousBill;
        first = false;
        previousBill = bill;

        const text::Decimal qty = qtyAt < lineFields ? db::asDecimal(v[qtyAt]) : text::Decimal();
        const text::Decimal price =
            priceAt < lineFields ? db::asDecimal(v[priceAt]) : text::Decimal();
        const text::Decimal total = db::asDecimal(rows->value(int(b + 2)));
        const std::string goodname = db::asText(rows->value(int(b + 6)));
        const std::string recpno = db::asText(rows->value(int(b + 5)));
        v[b + 0] = sameBill ? std::string() : db::asText(rows->value(int(b + 0)));
        v[b + 1] = db::asText(rows->value(int(b + 1)));
        v[b + 2] = sameBill ? text::Decimal() : total;
        v[b + 3] = sameBill ? std::string() : db::asText(rows->value(int(b + 3)));
        v[b + 4] = rows->value(int(b + 4));
        v[b + 5] = recpno;
        v[b + 6] = goodname;
        v[b + 7] = (qty * price).round(decimals);
        const QDate date =
            QDate::fromString(QString::fromStdString(db::asText(v[dateAt])), Qt::ISODate);
        v[b + 8] = sameBill ? std::string() : text::formatDate(date, dateType).toStdString();
        v[b + 9] = sameBill ? std::string() : total.round(decimals).toString(decimals);
        if (nameAt < lineFields)
            v[nameAt] = goodname;
        if (recpAt < lineFields)
            v[recpAt] = sameBill ? std::string() : recpno;
        if (sameBill && tradenoAt < lineFields)
            v[tradenoAt] = std::string();
        for (size_t i = 0; i < fields.size(); ++i)
            if (std::holds_alternative<std::monostate>(v[i]))
                v[i] = fields[i].type == db::FieldType::Char ||
                               fields[i].type == db::FieldType::Memo ||
                               fields[i].type == db::FieldType::Date ||
                               fields[i].type == db::FieldType::DateTime
                           ? db::Value(std::string())
                           : db::Value(std::int64_t{0});
        c.exec(insert, v);
    }
    return table;
}

} // namespace memberpos::menu
