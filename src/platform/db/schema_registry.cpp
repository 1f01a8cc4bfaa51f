/*
 * Keeps copies of the registered database definitions and finds databases, tables, views and tags
 * in them by name. add() stores a copy, drops the lookup entries of an earlier definition of the
 * same database and then enters the new ones; the lookup methods only read these maps. Names are
 * lowered both when stored and when sought, so "OUTP" and "outp" meet in one entry. Returned
 * pointers lead into the stored copies, which stay in all_ even after they are replaced.
 */
#include "platform/db/schema_registry.h"

#include "platform/db/keys.h"

#include <cctype>

namespace memberpos::db {

std::string lowerName(std::string_view name)
{
    std::string out(name);
    // std::tolower is defined only for unsigned char values and EOF, so a byte above 127 is cast
    // first.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool isPlainIdentifier(std::string_view name)
{
    if (name.empty() || name.size() > 63)
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        // A digit passes only after the first character: "st2" is plain, "2st" is not.
        const bool ok = std::isalpha(c) || c == '_' || (i > 0 && std::isdigit(c));
        if (!ok)
            return false;
    }
    return true;
}

const DatabaseDef& SchemaRegistry::add(const DatabaseDef& def)
{
    // The maps point into this copy, so the caller's def may go away after the call.
    auto stored = std::make_shared<const DatabaseDef>(def);
    all_.push_back(stored);
    const std::string dbName = lowerName(def.name);

    // Forget what the previous structure of this database defined.
    if (auto it = databases_.find(dbName); it != databases_.end()) {
        for (const TableDef& t : it->second->tables)
            tables_.erase(lowerName(t.name));
        for (const ViewDef& v : it->second->views)
            views_.erase(lowerName(v.name));
        // Index entries are matched by the address of their old table, so indexes that the new
        // structure no longer has go too.
        for (auto ix = indexes_.begin(); ix != indexes_.end();) {
            bool mine = false;
            for (const TableDef& t : it->second->tables)
                mine = mine || ix->second.table == &t;
            ix = mine ? indexes_.erase(ix) : std::next(ix);
        }
    }
    databases_[dbName] = stored.get();
    for (const TableDef& t : stored->tables) {
        tables_[lowerName(t.name)] = {&t, dbName};
        for (const TagDef& tag : t.tags)
            indexes_[lowerName(indexName(*stored, t, tag))] = TagRef{&t, &tag};
    }
    for (const ViewDef& v : stored->views)
        views_[lowerName(v.name)] = &v;
    return *stored;
}

const DatabaseDef* SchemaRegistry::database(std::string_view name) const
{
    auto it = databases_.find(lowerName(name));
    return it == databases_.end() ? nullptr : it->second;
}

const TableDef* SchemaRegistry::table(std::string_view name) const
{
    auto it = tables_.find(lowerName(name));
    return it == tables_.end() ? nullptr : it->second.first;
}

const ViewDef* SchemaRegistry::view(std::string_view name) const
{
    auto it = views_.find(lowerName(name));
    return it == views_.end() ? nullptr : it->second;
}

std::string SchemaRegistry::databaseOf(std::string_view table) const
{
    auto it = tables_.find(lowerName(table));
    return it == tables_.end() ? std::string{} : it->second.second;
}

std::optional<SchemaRegistry::TagRef> SchemaRegistry::tagByIndex(std::string_view indexName) const
{
    auto it = indexes_.find(lowerName(indexName));
    if (it == indexes_.end())
        return std::nullopt;
    return it->second;
}

std::optional<SchemaRegistry::TagRef> SchemaRegistry::tagByField(std::string_view table,
                                                                 std::string_view field) const
{
    const TableDef* t = this->table(table);
    if (!t)
        return std::nullopt;
    const std::string f = lowerName(field);
    std::optional<TagRef> found;
    for (const TagDef& tag : t->tags) {
        if (isPlainKey(tag) && lowerName(tag.key.front().field) == f) {
            // A unique tag ends the search; otherwise the first plain tag on the field is kept as
            // a fallback while later ones are still checked.
            if (tag.candidate)
                return TagRef{t, &tag};
            if (!found)
                found = TagRef{t, &tag};
        }
    }
    return found;
}

} // namespace memberpos::db
