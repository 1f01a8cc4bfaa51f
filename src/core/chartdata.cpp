/*
 * Builds tab-separated chart text in one forward pass over a cursor: the series names are settled
 * first, then each row is looked up by those names and appended as a line.
 */
#include "core/chartdata.h"

#include "platform/db/connection.h"

#include <QStringList>

#include <string>
#include <vector>

namespace memberpos::core {

using text::Decimal;

namespace {

QString valueText(const db::Value& v)
{
    if (const auto* s = std::get_if<std::string>(&v))
        return QString::fromStdString(*s);
    if (const auto* d = std::get_if<Decimal>(&v))
        return QString::fromStdString(d->toString());
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return QString::number(*i);
    // A value of any other type gives an empty label, and its row is still written.
    return QString();
}

} // namespace

QString gengraphData(db::Cursor& rows, int seriesCount, const QString& categoryTitle,
                     const QString& categoryField, const QString& seriesFields)
{
    QStringList series;
    for (const QString& f : seriesFields.split(u',', Qt::SkipEmptyParts)) {
        // Empty parts don't use up the limit: "a,,b" with a count of 2 gives a and b.
        if (series.size() >= seriesCount)
            break;
        series << f.trimmed();
    }
    const QString eol = QStringLiteral("\r\n");
    // Wrapping the tab in QString makes this concatenation; two bare char16_t values would add as
    // integers.
    QString out = u' ' + QString(u'\t') + categoryTitle + eol;
    const std::string category = categoryField.trimmed().toStdString();
    std::vector<std::string> seriesNames;
    for (const QString& s : series)
        seriesNames.push_back(s.toStdString());
    while (rows.next()) {
        out += valueText(rows.value(category));
        for (const auto& name : seriesNames)
            out += u'\t' + QString::number(db::asDecimal(rows.value(name)).round(0).toInt());
        out += eol;
    }
    return out;
}

} // namespace memberpos::core
