#pragma once
// The server twins of the ordering tables: the same columns under a prefixed name (`ts_`
// for the menu structure, tastes, flavour sets, set meals, promotions, staff and the
// second table-map layout; `st_` for the first layout, the areas, the open orders with
// their lines and number counter, and this system's goods and members; `sa_` for the holidays). One
// definition: the local table's, with the server's column types and dates as 'yyyymmdd'.
#include "platform/db/schema.h"
#include "platform/odbc/link.h"

#include <QStringList>
#include <optional>
#include <string>
#include <string_view>

namespace memberpos::ordering {

// The twin's name of a local table; nullopt for the tables that live only locally
// (`flavor`, `promo`).
std::optional<std::string> twinName(std::string_view localTable);

// The local tables that have a twin of their own here (the goods and members twins are
// defined with the central server's other tables).
std::vector<std::string> twinnedTables();

// CREATE TABLE of a twin on a server of that kind. `leaveOut` names columns the twin is
// made without (an older twin without its optional style columns).
QStringList twinDdl(const db::TableDef& local, odbc::ServerKind kind,
                    const std::vector<std::string>& leaveOut = {});

} // namespace memberpos::ordering
