/*
 * Copies the settings strings between memory and a program's row in `sysinit`: one string per
 * save, the sets of kMarkSets together on a load. Both directions fetch the row through queryRow
 * first and reach the strings in memory through markString.
 */
#include "core/sqlmark.h"

#include "core/globals.h"
#include "core/settings_strings.h"
#include "core/sqlhelpers.h"

#include <QSqlRecord>
#include <optional>

namespace memberpos::core {

namespace {

constexpr int kStringLength = 500;

// The set of a column name: "sysmark" is set M, "sysmark<c>" set c (0, 2-9, a-j).
std::optional<QChar> setOfColumn(const QString& name)
{
    const QString n = name.trimmed().toLower();
    if (n == u"sysmark")
        return QChar(u'M');
    // Seven letters and one set character: "SYSMARKA" gives set a, while "sysmark1" is refused.
    if (n.size() != 8 || !n.startsWith(u"sysmark"))
        return std::nullopt;
    const QChar c = n.back();
    if (c == u'0' || (c >= u'2' && c <= u'9') || (c >= u'a' && c <= u'j'))
        return c;
    return std::nullopt;
}

QString columnOfSet(char set)
{
    return set == 'M' ? QStringLiteral("sysmark") : QStringLiteral("sysmark") + QChar(set);
}

// An empty result means the query failed. A program without a row still gives a result, one with
// no rows, and the callers treat the two differently.
std::optional<odbc::StatementResult> queryRow(const QString& program)
{
    const int handle = globals()._xconnectionid.value_or(odbc::kNoLink);
    odbc::StatementResult r = odbc::runStatement(
        handle, QStringLiteral("SELECT * FROM sysinit WHERE prgname = ?"), {program}, 1);
    if (!r.ok || !r.isSelect)
        return std::nullopt;
    return r;
}

} // namespace

int savesqlmark(const QString& program, const QString& stringName)
{
    const auto set = setOfColumn(stringName);
    if (!set)
        return -4;
    const auto row = queryRow(program);
    if (!row)
        return -1;
    // The column name goes into the SQL text, so it is rebuilt from the checked set and not taken
    // from `stringName`.
    const QString column = columnOfSet(static_cast<char>(set->unicode()));
    const QString* current = markString(*set);
    QString value = current ? *current : QString();
    value = value.leftJustified(kStringLength, u' ', true);

    if (!row->rows.empty()) {
        if (!sqlrun(QStringLiteral("UPDATE sysinit SET %1 = ? WHERE prgname = ?").arg(column),
                    {value, program}))
            return -2;
    } else {
        if (!sqlrun(QStringLiteral("INSERT INTO sysinit (prgname, %1) VALUES (?, ?)").arg(column),
                    {program, value}))
            return -3;
    }
    return 1;
}

int getsqlmark(const QString& program)
{
    const auto row = queryRow(program);
    if (!row)
        return -1;
    if (row->rows.empty())
        return -2;
    const QVariantList& values = row->rows.front();
    for (char set : kMarkSets) {
        const int column = row->record.indexOf(columnOfSet(set));
        // A column the table does not have is skipped like a NULL one, and the load still returns
        // 1.
        if (column < 0 || values[column].isNull())
            continue;
        if (QString* target = markString(QChar(set)))
            *target = values[column].toString();
    }
    return 1;
}

} // namespace memberpos::core
