#pragma once
// Links to the central server: ODBC connections through Qt SQL's ODBC driver, each
// known by a handle number. A handle of 1 or more names an open link; a failed open
// gives a negative number, and every statement on a handle that names no open link
// fails. The connection string (with the password) exists only while the link is
// being opened; error texts never carry the password.
#include "platform/odbc/connection_string.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace memberpos::odbc {

inline constexpr int kNoLink = -1;

struct LinkParams {
    QString driver; // name of the installed ODBC driver
    QString server;
    QString login;
    QString password;
    QString database;
    std::vector<Attribute> extra;  // further attributes of the installation, after the four
    int loginTimeoutSecs = 0;      // 0: the driver's own
    int connectionTimeoutSecs = 0; // 0: the driver's own
};

// DRIVER, SERVER, UID, PWD and DATABASE in that order, then the extra attributes.
std::vector<Attribute> linkAttributes(const LinkParams& params);

// Opens a new link that no other handle shares. The driver never prompts. Returns the
// handle, or kNoLink with the reason in `error` (the password blanked out of it).
int openLink(const LinkParams& params, QString* error = nullptr);

// Opens a link into `handle`: the link it names, if open, is closed first, so one
// handle never holds two links. Returns the new value of the handle.
int reopenLink(int& handle, const LinkParams& params, QString* error = nullptr);

void closeLink(int handle);
void closeAllLinks();
bool isLinkOpen(int handle);
int openLinkCount();
// The Qt connection of a handle; an invalid QSqlDatabase when the handle names no link.
QSqlDatabase linkDatabase(int handle);

// The result of one statement.
struct StatementResult {
    bool ok = false;
    QString error;
    bool isSelect = false; // a result set was made
    QSqlRecord record;     // its columns (names and types), also with no row
    std::vector<QVariantList> rows;
    std::int64_t rowsAffected = -1;
};

// Runs one statement with '?' parameters bound in order. At most `maxRows` rows of a
// result set are read (-1: all).
StatementResult runStatement(int handle, const QString& sql, const QVariantList& params = {},
                             int maxRows = -1);

// One statement that returns no rows (an insert, an update), prepared once on a link and
// run again and again with new values, so the server reads it once instead of at every
// run: a batch of rows sent through the same statement. It is prepared at its first run;
// a failed run leaves it ready for the next one. Text and whole-number values are bound
// straight into the driver's statement, with the same C and SQL types as runStatement
// binds them, and stay bound from run to run, a run copying its values into place; a run
// with a value of any other kind binds through Qt.
class PreparedStatement {
public:
    PreparedStatement(int handle, QString sql);
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    StatementResult run(const QVariantList& params);

private:
    struct State;
    int handle_;
    QString sql_;
    std::unique_ptr<State> state_;
};

// Runs a query and hands its rows on in batches of at most `batchRows`, reading forward
// only, so a large result never sits in memory whole. `onBatch` gets the result's columns
// and the rows of one batch (which it may take); returning false stops the read. The
// result carries no rows: ok, the error, the columns.
StatementResult readBatches(
    int handle, const QString& sql, const QVariantList& params, int batchRows,
    const std::function<bool(const QSqlRecord& record, std::vector<QVariantList>& rows)>& onBatch);

// Transactions of a link. Manual mode keeps one transaction open: commit() ends it and
// opens the next; switching back to automatic rolls back what was not committed, so a
// save given up half way never lands on the server. Each returns false on failure.
bool setManualTransactions(int handle, bool manual, QString* error = nullptr);
bool commitLink(int handle, QString* error = nullptr);
bool rollbackLink(int handle, QString* error = nullptr);
bool inManualTransactions(int handle);

// The server's kind as the driver reports it.
enum class ServerKind { Unknown, SqlServer, PostgreSql };
ServerKind serverKind(int handle);

// A name that may stand unquoted as a table or column of every server we talk to:
// a letter or '_' first, then letters, digits or '_', at most 128 characters.
bool isSqlIdentifier(const QString& name);

} // namespace memberpos::odbc
