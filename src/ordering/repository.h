#pragma once
// Where the ordering classes read their lists: one interface with a local implementation
// (the tables of `ts` and this system's goods and members on the store) and a server one
// (their twins on the central server, over the host's link `_xconnectionid`). Both run the
// same statements from one description, so a list, its filter, its order and its row
// limit cannot differ between the two; the host picks one at each read by `psqlquery`.
#include "platform/db/connection.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace memberpos::ordering {

// One row as a read returned it: the columns it has, by lower-case name. A column the
// table lacks (an optional style column of an older twin) is simply not there.
class OrderingRow {
public:
    // The column names of one read, shared by every row it returned.
    struct Columns {
        std::vector<std::string> names;
        std::unordered_map<std::string, int> index;
        explicit Columns(std::vector<std::string> n);
    };

    OrderingRow() = default;
    // A row of a read: one value slot for each of the read's columns (set by setAt).
    explicit OrderingRow(std::shared_ptr<Columns> columns);

    void setAt(std::size_t i, db::Value value) { values_[i] = std::move(value); }
    void set(const std::string& column, db::Value value);
    bool has(const std::string& column) const { return find(column) != nullptr; }
    // Text without trailing blanks; numbers as numbers. Missing columns give empty values.
    QString text(const std::string& column) const;
    db::Decimal number(const std::string& column) const;
    long long integer(const std::string& column) const;

private:
    const db::Value* find(const std::string& column) const;

    std::shared_ptr<Columns> columns_; // shared with the read's other rows until a set() adds one
    std::vector<db::Value> values_;
};

// One list: the rows of a table whose fields equal the values, in that order, at most
// `limit` rows (-1: all). A code compares after filling it to its field's width.
struct ListQuery {
    std::string table; // the local name ("tsmmk"); the server twin's name follows from it
    std::vector<std::pair<std::string, db::Value>> where;
    std::vector<std::string> order;
    int limit = -1;
};

struct ReadResult {
    bool ok = true;
    QString error; // why a server read failed (for the operation log; the user sees one text)
    std::vector<OrderingRow> rows;
};

struct CountResult {
    bool ok = true;
    QString error;
    long long count = 0;
};

class OrderingRepository {
public:
    virtual ~OrderingRepository() = default;
    virtual ReadResult read(const ListQuery& query) = 0;
    // The number of rows of the list whose `column` is not empty of meaning (COUNT(column)).
    virtual CountResult count(const ListQuery& query, const std::string& column) = 0;
};

// The tables of the store (`ts`, and `goods`, `ctm` of this system).
std::unique_ptr<OrderingRepository> localRepository(db::Connection& connection);
// The twins on the central server reached by the link `handle` (no link: every read fails).
std::unique_ptr<OrderingRepository> serverRepository(std::optional<int> handle);

// The statement a list runs, for a store or a server: '?' parameters in the order of
// `values`. Shared by both implementations; `limit` says how the engine limits the rows.
enum class RowLimit { Limit, Top };
struct Statement {
    QString sql;
    std::vector<db::Value> values;
};
Statement readStatement(const ListQuery& query, const QString& tableName, RowLimit limit,
                        const std::function<QString(const std::string& orderField)>& orderTerm);

} // namespace memberpos::ordering
