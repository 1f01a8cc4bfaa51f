#include "database/library_databases.h"

#include <algorithm>
#include <mutex>

namespace memberpos::database {

namespace {

std::vector<const db::DatabaseDef*>& registered()
{
    static std::vector<const db::DatabaseDef*> list;
    return list;
}

std::mutex& registeredMutex()
{
    static std::mutex m;
    return m;
}

} // namespace

void registerLibraryDatabase(const db::DatabaseDef& def)
{
    std::lock_guard guard(registeredMutex());
    auto& list = registered();
    const bool known = std::any_of(list.begin(), list.end(),
                                   [&](const db::DatabaseDef* d) { return d->name == def.name; });
    if (!known)
        list.push_back(&def);
}

const std::vector<const db::DatabaseDef*>& libraryDatabases()
{
    return registered();
}

} // namespace memberpos::database
