#pragma once
// Writes single rows of one table: insert, update by key and delete by key. Updates and
// deletes find their row optimistically by the key fields together with the original
// values of the fields that were changed, so a row that another workstation changed in
// one of those fields (or deleted) since it was read is not matched: the caller sees 0
// rows affected and reports an update conflict. Every value goes through the field rules.
// Statements are prepared once per shape (which fields change) and reused.
#include "platform/db/connection.h"
#include "platform/db/fieldrules.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace memberpos::db {

class RowWriter {
public:
    // `keyFields`: indexes into the table's fields that identify a row; `updatable`: per
    // field, whether a change of it is written (empty: every field).
    RowWriter(Connection& connection, const TableDef& table, std::vector<int> keyFields,
              std::vector<bool> updatable = {});
    RowWriter(const RowWriter&) = delete;
    RowWriter& operator=(const RowWriter&) = delete;

    const TableDef& table() const { return table_; }
    const std::vector<int>& keyFields() const { return keys_; }

    // Inserts a row given in table field order. Returns rows affected (1).
    std::int64_t insert(const std::vector<Value>& row, Fit fit = Fit::Refuse);

    // Whether `current` differs from `original` in a field that is written back.
    bool hasChanges(const std::vector<Value>& original, const std::vector<Value>& current) const;

    // Writes the updatable fields in which `current` differs from `original`, matching the
    // row by the original key values and the original values of those fields. Returns the
    // rows affected: 0 means the row was changed or deleted meanwhile. Nothing to write
    // counts as 1 (the row stands as it is).
    std::int64_t update(const std::vector<Value>& original, const std::vector<Value>& current,
                        Fit fit = Fit::Refuse);

    // Deletes the row read as `original`; `current` holds the values it had when it was
    // deleted, so fields changed before the delete also take part in the match.
    std::int64_t remove(const std::vector<Value>& original, const std::vector<Value>& current);

    // Overwrites whatever row has the key of `row` with every updatable field of it, or
    // inserts it when there is none. Returns 1.
    std::int64_t overwrite(const std::vector<Value>& row, Fit fit = Fit::Refuse);

    // "tradeno='A001', pkno=3": the key of a row, for messages.
    std::string describeKey(const std::vector<Value>& row) const;

private:
    Statement& statement(const std::string& shape, const std::string& sql);
    std::string where(const std::vector<char>& matched) const;
    // Appends the values where() compares: the keys, then the matched fields as read.
    void bindWhere(const std::vector<char>& matched, const std::vector<Value>& original);
    std::vector<char> changedMask(const std::vector<Value>& original,
                                  const std::vector<Value>& current) const;

    Connection& c_;
    const TableDef& table_;
    std::vector<int> keys_;
    std::vector<bool> updatable_;
    std::vector<char> isKey_;
    std::string qualifiedTable_;
    std::vector<std::string> quoted_; // quoted field names
    std::unordered_map<std::string, std::unique_ptr<Statement>> statements_;
    std::vector<Value> params_; // reused parameter list
};

} // namespace memberpos::db
