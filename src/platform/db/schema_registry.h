#pragma once
// The table and view definitions a connection knows, looked up by name (names are not
// case-sensitive). Definitions stay alive for the connection's lifetime, so pointers
// handed out remain valid after a database is registered again with a new structure.
#include "platform/db/schema.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace memberpos::db {

std::string lowerName(std::string_view name);
// True for a plain SQL identifier: a letter or '_' followed by letters, digits and '_'.
bool isPlainIdentifier(std::string_view name);

class SchemaRegistry {
public:
    const DatabaseDef& add(const DatabaseDef& def);

    const DatabaseDef* database(std::string_view name) const;
    const TableDef* table(std::string_view name) const;
    const ViewDef* view(std::string_view name) const;
    std::string databaseOf(std::string_view table) const;

    struct TagRef {
        const TableDef* table = nullptr;
        const TagDef* tag = nullptr;
    };
    // The tag behind an index of the store (index names as indexName() makes them).
    std::optional<TagRef> tagByIndex(std::string_view indexName) const;
    // The single-field tag of a table on the given field (a candidate tag first).
    std::optional<TagRef> tagByField(std::string_view table, std::string_view field) const;

private:
    std::vector<std::shared_ptr<const DatabaseDef>> all_; // every definition ever added
    std::map<std::string, const DatabaseDef*> databases_;
    std::map<std::string, std::pair<const TableDef*, std::string>> tables_; // -> (def, db)
    std::map<std::string, const ViewDef*> views_;
    std::map<std::string, TagRef> indexes_;
};

} // namespace memberpos::db
