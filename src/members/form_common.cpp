/*
 * Gives the member forms their shared helpers: settings marks turned into decisions, keys fitted
 * to their stored width, and small queries. The largest, chooseFound, copies the rows a query
 * finds into a scratch list, opens a picker on it and hands back the choice. The helpers keep no
 * state of their own.
 */
#include "members/form_common.h"
#include "members/settings_positions.h"

#include "core/globals.h"
#include "core/tempfile.h"
#include "platform/db/session.h"
#include "platform/text/big5.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <algorithm>

namespace memberpos::members::parts {

std::string trimmed(const QString& s)
{
    return core::storedText(s);
}

QDate today()
{
    return core::globals()._xtoday.isValid() ? core::globals()._xtoday : QDate::currentDate();
}

bool markIs(const core::MarkPos& pos, char value)
{
    return core::markChar(pos) == QLatin1Char(value);
}

// With 2 decimals the pattern allows 13 - 2 - 1 = 10 digits, the point and 2 more, 13 positions
// without the sign. A mark that is no digit counts as 0 decimals, where only zeros may follow a
// point.
void applyQuantityPicture(QLineEdit* box)
{
    const QChar q = core::markChar(core::marks::qty_decimals);
    const int d = q.isDigit() ? q.digitValue() : 0;
    const QString pattern =
        d == 0 ? QStringLiteral("^-?\\d{0,13}(\\.0*)?$")
               : QStringLiteral("^-?\\d{0,%1}(\\.\\d{0,%2})?$").arg(13 - d - 1).arg(d);
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), box));
}

bool cloudCopiesAfterSave()
{
    return markIs(core::marks::cloud_member_wizard, '1') &&
           markIs(core::marks::cloud_member_send, '2');
}

// Looser than cloudCopiesAfterSave: any marks other than '0' will do, while copying at once needs
// exactly '1' and '2'.
bool cloudUploadOffered()
{
    return !markIs(core::marks::cloud_member_wizard, '0') &&
           !markIs(core::marks::cloud_member_send, '0');
}

bool any(db::Connection& c, const std::string& sql, const std::vector<db::Value>& params)
{
    auto rows = c.query(sql, params);
    return rows->next() && db::asInt(rows->value(0)) > 0;
}

// Cuts before padding, so text that is too long and text that is too short both end at the same
// width.
QString paddedTo(const QString& text, int width)
{
    return QString::fromStdString(
        text::big5Pad(text::big5Cut(text.toStdString(), std::size_t(width)), std::size_t(width)));
}

QStringList firstColumn(db::Connection& c, const std::string& sql,
                        const std::vector<db::Value>& params)
{
    QStringList out;
    auto rows = c.query(sql, params);
    while (rows->next())
        out.append(QString::fromStdString(db::asText(rows->value(0))));
    return out;
}

std::optional<QString> chooseFound(framework::Stdforms* form, const char* table, const char* alias,
                                   const std::vector<JoinedColumn>& joined, const std::string& from,
                                   const std::vector<db::Value>& params, const QString& lookForm,
                                   int limit)
{
    db::Session& s = form->session();
    db::Connection& c = s.connection();
    const db::TableDef* def = c.table(table);
    // The joined fields keep the order of their own tables, each table once.
    std::vector<db::FieldDef> fields = def->fields;
    std::vector<std::string> tables;
    for (const JoinedColumn& j : joined) {
        if (std::find(tables.begin(), tables.end(), j.table) != tables.end())
            continue;
        tables.emplace_back(j.table);
        // Walks the table's own definition, not the joined list, which is what keeps the fields in
        // table order.
        for (const db::FieldDef& f : c.table(j.table)->fields)
            for (const JoinedColumn& k : joined)
                if (tables.back() == k.table && f.name == k.field) {
                    fields.push_back(f);
                    break;
                }
    }
    const std::string list =
        s.createTempCursor(core::tempfile(QStringLiteral("T")).toStdString(), fields);
    const db::Dialect& d = c.dialect();
    const std::string a = alias;
    std::string columns, selected;
    for (const db::FieldDef& f : def->fields) {
        columns += (columns.empty() ? "" : ", ") + d.quoteIdent(f.name);
        selected += (selected.empty() ? a + "." : ", " + a + ".") + d.quoteIdent(f.name);
    }
    // These follow the order of the joined list, which may differ from the order of the scratch
    // fields. The INSERT names its columns, so the values still land in the right ones.
    for (const JoinedColumn& j : joined) {
        columns += std::string(", ") + j.field;
        selected += std::string(", ") + j.expression;
    }
    // `from` is appended directly after the last column, so it must begin with its own blank.
    c.exec("INSERT INTO " + d.quoteIdent(list) + " (" + columns + ") SELECT " + selected + from +
               " ORDER BY " + a + ".tradeno" +
               (limit > 0 ? " LIMIT " + std::to_string(limit) : std::string()),
           params);
    std::optional<QString> chosen =
        framework::openForm(lookForm, {QString::fromStdString(list)}, form);
    // A failure to close the list is swallowed so that the choice already made still reaches the
    // caller.
    try {
        s.close(list);
    } catch (...) {
    }
    return chosen;
}

} // namespace memberpos::members::parts
