/*
 * Builds a picker column that shows a name in place of the stored code, looking it up on the
 * default connection each time a row's text is computed.
 */
#include "masters/pick_columns.h"

#include "core/blanks.h"
#include "platform/db/lookups.h"
#include "platform/db/session.h"

namespace memberpos::masters {

framework::PickColumn codeNameColumn(const char* codeField, const char* table, const char* key,
                                     const char* nameField, const QString& header, int width)
{
    framework::PickColumn c{QString(), header, width};
    // The lambda copies the four pointers, not their text, so the strings must outlive the column;
    // literals do.
    c.compute = [=](const framework::PickRow& row) {
        QString code = row.text(codeField);
        if (code.trimmed().isEmpty())
            return QString();
        // The code as stored: without the blanks that fill it to its width.
        code = core::rightTrimmed(code);
        return QString::fromStdString(
                   db::asText(db::getfldname(db::defaultConnection(), db::Value(code.toStdString()),
                                             table, key, nameField)))
            .trimmed();
    };
    return c;
}

} // namespace memberpos::masters
