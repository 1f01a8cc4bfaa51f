// The membership database MP: cards, points, accounts and the side businesses.
#include "database/definitions.h"
#include "database/mp_builders.h"
#include "database/mp_parts.h"

namespace memberpos::database {

const db::DatabaseDef& mpDatabase()
{
    static const db::DatabaseDef def = [] {
        db::DatabaseDef d{"mp", mpTables(), mpViews()};
        schemabuild::resolveAllUpdatable(d);
        return d;
    }();
    return def;
}

} // namespace memberpos::database
