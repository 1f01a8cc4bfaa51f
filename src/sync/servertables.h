#pragma once
// The tables of the central server as this system reads and writes them: one definition
// for the counter's cloud writes, the upload, the download and the tests that build the
// tables on a test server. Each table names its key columns, its columns in the order
// the system writes them and the form each value takes on the way up. The widths of the
// blank-padded texts and the decimals of the numbers are those of the local fields that
// fill the columns, taken from the local definitions, so the two cannot drift apart.
#include "platform/db/connection.h"
#include "platform/odbc/link.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <string>
#include <string_view>
#include <vector>

namespace memberpos::sync {

enum class ValueForm {
    Padded,  // text blank-padded to the local field's width
    Trimmed, // text with its blanks removed at both ends
    Memo,    // the whole text
    Date,    // 'yyyymmdd'; an empty date by the table's rule
    Number,  // a number with `decimals` places
    Rounded, // a number rounded (half away from zero) to `decimals` places
    Integer, // a whole number as stored
    Fixed,   // always the text `fixed`
};

// How a table sends an empty local date.
enum class EmptyDate {
    Blanks, // eight blanks (bills, bill lines, class schedules, point changes)
    Null,   // NULL (members, cards, goods, staff)
};

struct ServerColumn {
    std::string name;
    ValueForm form = ValueForm::Padded;
    int width = 0;    // text: characters; number: digits including the decimals
    int decimals = 0; // Number, Rounded
    std::string fixed;
    std::string source;  // the local field that fills the column; empty: none (set by its writer)
    bool written = true; // false: read by the system, written by none of it
};

struct ServerTable {
    std::string name;
    std::string localTable; // the local table whose row fills a row; empty: none
    std::vector<std::string> key;
    std::vector<ServerColumn> columns; // written ones in write order, then the read-only
    EmptyDate emptyDate = EmptyDate::Null;
    // The server enforces the key (a unique constraint), so a concurrent first insert of
    // one key fails instead of making a second row.
    bool uniqueKey = false;

    const ServerColumn* column(std::string_view name) const;
    // The names of the written columns, in write order.
    std::vector<std::string> writtenColumns() const;
};

// Every server table, the applied-key table of the outbox among them.
const std::vector<ServerTable>& serverTables();
// The table of that name; throws std::out_of_range for a name not defined.
const ServerTable& serverTable(std::string_view name);

// The server table that records which outbox rows were applied (its key: the row's key).
inline constexpr char kAppliedKeyTable[] = "cloudapplied";

// The value a column receives from a local value: padded, trimmed, 'yyyymmdd', rounded…
// A NULL QVariant for an empty date of a table that sends NULL.
QVariant serverValue(const ServerTable& table, const ServerColumn& column, const db::Value& local);

// 'yyyymmdd' of a local date ('YYYY-MM-DD', the empty date ''); empty when blank.
QString yyyymmdd(const std::string& localDate);

// The statements that create a table and its key on a server of that kind.
QStringList createTableDdl(const ServerTable& table, odbc::ServerKind kind);

} // namespace memberpos::sync
