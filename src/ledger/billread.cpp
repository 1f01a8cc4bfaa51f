/*
 * Converts stored values and settings to the types the bill prints use, falling back to 0 or a
 * null variant where there is nothing usable.
 */
#include "ledger/billread.h"
#include "core/blanks.h"

#include <variant>

namespace memberpos::ledger {

using text::Decimal;

std::string storedKey(const QString& key)
{
    QString t = core::rightTrimmed(key);
    return t.toStdString();
}

QString textOf(const db::Value& value)
{
    return QString::fromStdString(db::asText(value));
}

// A Decimal stays a Decimal inside the variant, so decimalOf gets it back unchanged instead of
// parsing text.
QVariant plainValue(const db::Value& v)
{
    if (const auto* d = std::get_if<Decimal>(&v))
        return QVariant::fromValue(*d);
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return qlonglong(*i);
    if (const auto* s = std::get_if<std::string>(&v))
        return QString::fromStdString(*s).trimmed();
    return {};
}

Decimal decimalOf(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>();
    return Decimal::parse(v.toString().trimmed().toStdString()).value_or(Decimal());
}

int markDigit(core::MarkPos at)
{
    const QChar c = core::markChar(at);
    // The test keeps out the -1 that digitValue() gives for other characters.
    return c.isDigit() ? c.digitValue() : 0;
}

int markNumber(core::MarkPos at)
{
    return core::mark(at).trimmed().toInt();
}

} // namespace memberpos::ledger
