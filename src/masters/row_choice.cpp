/*
 * Copies the rows of a table that carry the given keys into a temporary cursor, opens the named
 * picker over it and passes its answer back. The cursor takes its fields from the table's own
 * definition.
 */
#include "masters/row_choice.h"

#include "core/tempfile.h"
#include "framework/formregistry.h"
#include "framework/stdforms.h"
#include "platform/db/connection.h"
#include "platform/db/session.h"

#include <string>

namespace memberpos::masters {

std::optional<QString> chooseAmongRows(framework::Stdforms* form, const char* table,
                                       const char* key, const QStringList& keys,
                                       const QString& picker)
{
    db::Session& s = form->session();
    db::Connection& c = s.connection();
    const db::TableDef* def = c.table(table);
    const std::string list =
        s.createTempCursor(core::tempfile(QStringLiteral("C")).toStdString(), def->fields);
    const db::Dialect& d = c.dialect();
    std::string columns;
    for (const db::FieldDef& f : def->fields)
        columns += (columns.empty() ? "" : ", ") + d.quoteIdent(f.name);
    auto insert =
        c.prepare("INSERT INTO " + d.quoteIdent(list) + " (" + columns + ") SELECT " + columns +
                  " FROM " + d.quoteIdent(table) + " WHERE " + d.quoteIdent(key) + " = ?");
    // One run per key keeps the rows in key order. A key given twice would copy its rows twice, so
    // callers pass distinct keys.
    for (const QString& k : keys)
        insert->exec({k.toStdString()});
    std::optional<QString> chosen =
        framework::openForm(picker, {QString::fromStdString(list)}, form);
    // A failing close is swallowed so that the choice already made still reaches the caller.
    try {
        s.close(list);
    } catch (...) {
    }
    return chosen;
}

} // namespace memberpos::masters
