#pragma once
// Look-ups on the central server and the pass-through helpers of its links.
//
// The look-ups ask the link in `_xconnectionid` for one field of the first row whose
// key fields equal the keys (always bound as parameters). They give the field's typed
// empty value when no row matches or the field is NULL, and one blank when the server
// could not answer after the tries of sql_lookup_tries (0: until the user breaks off
// with Tab). Callers that must tell "no row" from "no answer" use the lookup*()
// forms, which carry the status beside the value.
//
// Table, field and select-list names cannot be parameters; they are checked to be
// plain SQL names and a look-up with any other name fails without a query.
#include "platform/db/connection.h"
#include "platform/odbc/link.h"

#include <QString>
#include <QVariantList>
#include <chrono>
#include <functional>
#include <vector>

namespace memberpos::core {

enum class LookupStatus {
    Found,     // a row matched (its field may still have been NULL: typed empty value)
    NotFound,  // the server answered with no row, or the key was NULL
    Failed,    // no answer within the tries, or a name that is not a plain SQL name
    BrokenOff, // the user broke off the retries
};

struct SqlLookup {
    db::Value value; // the field, its typed empty value, or one blank after a failure
    LookupStatus status = LookupStatus::NotFound;
    int tries = 0; // queries sent
};

// How the look-ups wait between tries. `waitOrBreak` waits for `pause` and returns true
// when the user asked to stop; the default runs the event loop for the pause and stops on
// a Tab key (one already waiting counts).
struct SqlRetryControl {
    std::chrono::milliseconds pause{500};
    std::function<bool(std::chrono::milliseconds)> waitOrBreak;
};
// Installs a control for later look-ups; returns the one in force. An empty
// waitOrBreak restores the default.
SqlRetryControl setSqlRetryControl(SqlRetryControl control);

// The look-ups with their status. `keys` pair with `keyFields`; a NULL first key gives
// one blank at once. Numbers (Decimal, integers) are bound as numbers rounded to four
// places, everything else as text.
SqlLookup lookupSqlName(const db::Value& key, const QString& table, const QString& keyField,
                        const QString& selectList, const QString& returnField);
SqlLookup lookupSql2Name(const db::Value& key1, const db::Value& key2, const QString& table,
                         const QString& keyField1, const QString& keyField2,
                         const QString& selectList, const QString& returnField);
SqlLookup lookupSql3Name(const db::Value& key1, const db::Value& key2, const db::Value& key3,
                         const QString& table, const QString& keyField1, const QString& keyField2,
                         const QString& keyField3, const QString& selectList,
                         const QString& returnField);

// The same, value only.
db::Value getsqlname(const db::Value& key, const QString& table, const QString& keyField,
                     const QString& selectList, const QString& returnField);
db::Value get2sqlname(const db::Value& key1, const db::Value& key2, const QString& table,
                      const QString& keyField1, const QString& keyField2, const QString& selectList,
                      const QString& returnField);
db::Value get3sqlname(const db::Value& key1, const db::Value& key2, const db::Value& key3,
                      const QString& table, const QString& keyField1, const QString& keyField2,
                      const QString& keyField3, const QString& selectList,
                      const QString& returnField);

// A server value in the system's types: text as UTF-8, numbers as Decimal (integers as
// integers), dates as 'YYYY-MM-DD', date-times as 'YYYY-MM-DD HH:MM:SS', logicals 0/1;
// NULL gives the typed empty value of `type`.
db::Value fromServerValue(const QVariant& value, QMetaType type);
// The typed empty value of a server column: one blank for text and other types, 0 for
// numbers, the blank date '' for dates, 0 (false) for logicals.
db::Value typedEmptyValue(QMetaType type);

// Runs one statement on `_xconnectionid`, the parameters bound in order; a result set
// goes into `cursor` when given. On a server error shows "W通道無法建立,請重新進入" and
// returns false.
bool sqlrun(const QString& statement, const QVariantList& params = {},
            odbc::StatementResult* cursor = nullptr);

// Opens a new link to the server and database with the logged-in user's account and
// password (`_xnowuser`, `_xnowpwd`, trimmed). The handle, negative on failure; no message.
int getcnt(const QString& server, const QString& database);

// The transaction mode of a link (1 automatic, 2 manual) and its commit, each tried
// sql_retry_count times (20 when it reads 0) with a wait text between tries and a stop
// message after the last. Returns 1 on success, else the last result (negative).
int sqlsettrans(int handle, int mode);
int sqlsetcomi(int handle);

// The number of tries of the two above.
int sqlRetryTries();

} // namespace memberpos::core
