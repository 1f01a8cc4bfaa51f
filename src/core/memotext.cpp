/*
 * Line breaks are deleted without a space, so "AB\r\nCD" becomes "ABCD".
 */
#include "core/memotext.h"

namespace memberpos::core {

QString getmemotrim(QStringView text)
{
    QString s = text.trimmed().toString();
    s.remove(u'\r');
    s.remove(u'\n');
    return s;
}

} // namespace memberpos::core
