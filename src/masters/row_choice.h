#pragma once
// Choosing among rows a query found, through a picker over a scratch list of them.
#include "framework/control_fwd.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace memberpos::framework {
class Stdforms;
}

namespace memberpos::masters {

// Lets the picker `picker` choose among the rows of `table` whose `key` is one of `keys`
// (every field of each, in that order) and answers its choice as the picker gave it. The
// scratch list is closed again whatever the picker did.
std::optional<QString> chooseAmongRows(framework::Stdforms* form, const char* table,
                                       const char* key, const QStringList& keys,
                                       const QString& picker);

} // namespace memberpos::masters
