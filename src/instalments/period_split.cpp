#include "instalments/period_split.h"

#include <QRegularExpression>

namespace memberpos::instalments {

QString periodNumber(int i)
{
    return QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
}

std::vector<Period> splitPeriods(text::Decimal total, int count, const QDate& start)
{
    std::vector<Period> out;
    if (count < 1 || count > kMaxPeriods || !start.isValid())
        return out;
    // Whole units, truncated toward zero, computed on the exact value: a quotient rounded
    // to the decimals first could round up to the next whole unit.
    const text::Decimal base =
        text::Decimal(total.raw() / (std::int64_t{count} * text::Decimal::kOne));
    const text::Decimal first = total - base * text::Decimal(count - 1);
    out.reserve(std::size_t(count));
    for (int i = 1; i <= count; ++i) {
        // QDate::addMonths keeps the day or clamps it to the target month's last day;
        // every period is counted from the start, never from the period before.
        out.push_back(Period{start.addMonths(i - 1), periodNumber(i), i == 1 ? first : base,
                             std::int64_t{i}});
    }
    return out;
}

std::optional<int> periodCount(const QString& typed)
{
    static const QRegularExpression digits(QStringLiteral("^\\d{1,4}$"));
    const QString t = typed.trimmed();
    if (!digits.match(t).hasMatch())
        return std::nullopt;
    const int n = t.toInt();
    if (n < 1 || n > kMaxPeriods)
        return std::nullopt;
    return n;
}

} // namespace memberpos::instalments
