/*
 * Opens ODBC connections through Qt SQL and hands callers a plain integer for each. A registry
 * maps that handle to the name of the Qt connection and to a manual-transaction flag; the
 * functions look the entry up, fetch the connection by name and work on it with the registry
 * unlocked. runStatement and readBatches prepare and run a query per call, while a
 * PreparedStatement keeps one prepared and, for strings and 64-bit integers, binds its own buffers
 * directly to the driver. Commit and rollback keep a manual link manual by starting the next
 * transaction.
 */
#include "platform/odbc/link.h"

#include <algorithm>

#include <QMutex>
#include <QMutexLocker>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>

#include <map>
#include <optional>

#include <sql.h>
#include <sqlext.h>

namespace memberpos::odbc {

namespace {

struct LinkEntry {
    QString connectionName;
    bool manual = false;
};

// The mutex covers the map and the counter, not the work on a connection. It is not recursive, so
// code holding it must not call a function that locks it again.
struct Registry {
    QMutex mutex;
    std::map<int, LinkEntry> links;
    // Counts up and never takes a number back, so a handle kept after closeLink finds no entry
    // rather than a different link.
    int nextHandle = 1;
};

Registry& registry()
{
    static Registry r;
    return r;
}

QString errorText(const QSqlError& e)
{
    QString text = e.text().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("unknown error");
    return text;
}

// Drivers may echo parts of the connection string in their messages.
QString withoutSecret(QString text, const QString& secret)
{
    if (!secret.isEmpty())
        text.replace(secret, QStringLiteral("***"));
    return text;
}

void setError(QString* out, const QString& text)
{
    if (out)
        *out = text;
}

// A timeout of 0 or less leaves its option out. With 5 and 30 the result is
// SQL_ATTR_LOGIN_TIMEOUT=5;SQL_ATTR_CONNECTION_TIMEOUT=30.
QString connectOptions(const LinkParams& p)
{
    QStringList opts;
    if (p.loginTimeoutSecs > 0)
        opts << QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(p.loginTimeoutSecs);
    if (p.connectionTimeoutSecs > 0)
        opts << QStringLiteral("SQL_ATTR_CONNECTION_TIMEOUT=%1").arg(p.connectionTimeoutSecs);
    return opts.join(u';');
}

// Gives a copy, so the caller can go on without the lock; changing the stored flag takes
// setManualFlag.
std::optional<LinkEntry> entryOf(int handle)
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    const auto it = r.links.find(handle);
    if (it == r.links.end())
        return std::nullopt;
    return it->second;
}

void setManualFlag(int handle, bool manual)
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    const auto it = r.links.find(handle);
    if (it != r.links.end())
        it->second.manual = manual;
}

} // namespace

std::vector<Attribute> linkAttributes(const LinkParams& p)
{
    std::vector<Attribute> a{{QStringLiteral("DRIVER"), p.driver},
                             {QStringLiteral("SERVER"), p.server},
                             {QStringLiteral("UID"), p.login},
                             {QStringLiteral("PWD"), p.password},
                             {QStringLiteral("DATABASE"), p.database}};
    a.insert(a.end(), p.extra.begin(), p.extra.end());
    return a;
}

int openLink(const LinkParams& params, QString* error)
{
    QString connectionString;
    try {
        connectionString = buildConnectionString(linkAttributes(params));
    } catch (const std::exception& e) {
        setError(error, withoutSecret(QString::fromUtf8(e.what()), params.password));
        return kNoLink;
    }

    Registry& r = registry();
    int handle;
    {
        QMutexLocker lock(&r.mutex);
        // Taken before the open because the connection's name is made from it; a failed open uses
        // the number up.
        handle = r.nextHandle++;
    }
    const QString name = QStringLiteral("memberpos-link-%1").arg(handle);
    bool ok = false;
    QString failure;
    {
        // db lives in its own block: removeDatabase below expects no QSqlDatabase object for the
        // name to be left, and warns otherwise.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
        if (!db.isValid()) {
            failure = QStringLiteral("the ODBC driver of Qt SQL is not installed");
        } else {
            db.setConnectOptions(connectOptions(params));
            db.setDatabaseName(connectionString);
            ok = db.open();
            if (!ok)
                failure = withoutSecret(errorText(db.lastError()), params.password);
            // The text with the password is not kept beyond the open.
            db.setDatabaseName(QString());
            if (!ok)
                db.close();
        }
    }
    connectionString.fill(u' ');
    if (!ok) {
        QSqlDatabase::removeDatabase(name);
        setError(error, failure);
        return kNoLink;
    }
    // Entered only after a successful open, so other calls never find a half-opened link. New
    // links start in automatic mode.
    QMutexLocker lock(&r.mutex);
    r.links[handle] = LinkEntry{name, false};
    return handle;
}

// The old link is closed first and is gone even if the new open fails; handle then holds kNoLink.
// On success the number is a new one, so other copies of the old handle no longer work.
int reopenLink(int& handle, const LinkParams& params, QString* error)
{
    if (handle > 0)
        closeLink(handle);
    handle = openLink(params, error);
    return handle;
}

void closeLink(int handle)
{
    QString name;
    bool manual = false;
    {
        Registry& r = registry();
        QMutexLocker lock(&r.mutex);
        const auto it = r.links.find(handle);
        if (it == r.links.end())
            return;
        name = it->second.connectionName;
        manual = it->second.manual;
        // Removed first, so a second close of the same handle returns at once and no other call
        // finds a link that is being taken down.
        r.links.erase(it);
    }
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isValid()) {
            if (manual && db.isOpen())
                db.rollback(); // uncommitted work is given up, never left to the driver
            db.close();
        }
    }
    // Has to follow the block above, in which db still refers to the connection.
    QSqlDatabase::removeDatabase(name);
}

void closeAllLinks()
{
    // Handles are gathered first, since closeLink locks the same mutex and erases from the map
    // being walked.
    std::vector<int> handles;
    {
        Registry& r = registry();
        QMutexLocker lock(&r.mutex);
        for (const auto& [h, e] : r.links)
            handles.push_back(h);
    }
    for (int h : handles)
        closeLink(h);
}

bool isLinkOpen(int handle)
{
    const auto e = entryOf(handle);
    return e && QSqlDatabase::database(e->connectionName, false).isOpen();
}

int openLinkCount()
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    return static_cast<int>(r.links.size());
}

// An unknown handle gives an invalid database. The caller must let go of the result before
// closeLink, as Qt wants no object left when the connection is removed.
QSqlDatabase linkDatabase(int handle)
{
    const auto e = entryOf(handle);
    if (!e)
        return QSqlDatabase();
    return QSqlDatabase::database(e->connectionName, false);
}

namespace {

// The statement run on the link, forward only, numbers as their exact text (the caller
// turns them into decimals); nullopt with r.error set when there is no open link or the
// statement fails.
std::optional<QSqlQuery> executeOn(int handle, const QString& sql, const QVariantList& params,
                                   StatementResult& r)
{
    QSqlDatabase db = linkDatabase(handle);
    if (!db.isValid() || !db.isOpen()) {
        r.error = QStringLiteral("no open link for handle %1").arg(handle);
        return std::nullopt;
    }
    std::optional<QSqlQuery> query(std::in_place, db);
    QSqlQuery& q = *query;
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.prepare(sql)) {
        r.error = errorText(q.lastError());
        return std::nullopt;
    }
    for (const QVariant& p : params)
        q.addBindValue(p);
    if (!q.exec()) {
        r.error = errorText(q.lastError());
        return std::nullopt;
    }
    r.isSelect = q.isSelect();
    return query;
}

QVariantList currentRow(const QSqlQuery& q, int columns)
{
    QVariantList row;
    row.reserve(columns);
    for (int c = 0; c < columns; ++c)
        row.push_back(q.value(c));
    return row;
}

} // namespace

StatementResult runStatement(int handle, const QString& sql, const QVariantList& params,
                             int maxRows)
{
    StatementResult r;
    std::optional<QSqlQuery> query = executeOn(handle, sql, params, r);
    if (!query)
        return r;
    QSqlQuery& q = *query;
    if (r.isSelect) {
        r.record = q.record();
        const int columns = r.record.count();
        // The count is tested before next, so with maxRows 2 no third row is fetched; 0 gives the
        // record without rows, a negative value reads all.
        while ((maxRows < 0 || static_cast<int>(r.rows.size()) < maxRows) && q.next())
            r.rows.push_back(currentRow(q, columns));
        // next also returns false when a fetch fails, and lastError tells that from the end of the
        // rows. Rows read so far stay in r.
        if (q.lastError().isValid()) {
            r.error = errorText(q.lastError());
            return r;
        }
    }
    r.rowsAffected = q.numRowsAffected();
    r.ok = true;
    return r;
}

struct PreparedStatement::State {
    QSqlQuery q;
    SQLHANDLE stmt = nullptr; // the driver's statement under q, when Qt names it
    // What each parameter is bound to. A parameter stays bound from run to run while its
    // kind and SQL type stay the same and its text fits the buffer, so a run mostly copies
    // the new values into place; the driver reads them when the statement runs.
    struct Slot {
        enum Kind { Unbound, Number, Text } kind = Unbound;
        SQLSMALLINT sqlType = 0;
        std::vector<char16_t> text;
        qlonglong number = 0;
        // Byte length of the text, or SQL_NULL_DATA; the driver reads it through a pointer at
        // execution.
        SQLLEN length = 0;
    };
    // Made once for the statement's parameters and never resized after, so that what the
    // driver was given to read stays where it is.
    std::vector<Slot> parameters;
};

namespace {

// The driver's diagnostics of a statement, one line each.
QString statementError(SQLHANDLE stmt)
{
    QString text;
    SQLWCHAR state[6];
    SQLINTEGER native = 0;
    SQLWCHAR message[1024];
    SQLSMALLINT length = 0;
    for (SQLSMALLINT i = 1;
         SQLGetDiagRecW(SQL_HANDLE_STMT, stmt, i, state, &native, message,
                        static_cast<SQLSMALLINT>(std::size(message)), &length) == SQL_SUCCESS;
         ++i) {
        const qsizetype n = std::clamp<qsizetype>(length, 0, std::size(message) - 1);
        if (!text.isEmpty())
            text += u'\n';
        text += QString::fromUtf16(reinterpret_cast<const char16_t*>(message), n);
    }
    return text.isEmpty() ? QStringLiteral("unknown error") : text;
}

// A parameter of another type, such as a double, an int or an untyped QVariant(), sends the whole
// run through Qt's binding.
bool bindsStraight(const QVariant& v)
{
    const int type = v.metaType().id();
    return type == QMetaType::QString || type == QMetaType::LongLong;
}

} // namespace

PreparedStatement::PreparedStatement(int handle, QString sql)
    : handle_(handle), sql_(std::move(sql))
{
}

PreparedStatement::~PreparedStatement() = default;

// Runs the statement and reports the affected rows; rows of a result set are not collected. The
// first call prepares, later ones reuse state_.
StatementResult PreparedStatement::run(const QVariantList& params)
{
    StatementResult r;
    QSqlDatabase db = linkDatabase(handle_);
    if (!db.isValid() || !db.isOpen()) {
        r.error = QStringLiteral("no open link for handle %1").arg(handle_);
        return r;
    }
    if (!state_) {
        // Kept in made until prepare succeeds, so that a failure leaves state_ empty and the next
        // run tries again.
        auto made = std::make_unique<State>(State{QSqlQuery(db), nullptr, {}});
        made->q.setForwardOnly(true);
        if (!made->q.prepare(sql_)) {
            r.error = errorText(made->q.lastError());
            return r;
        }
        const QVariant h = made->q.result()->handle();
        if (h.metaType() == QMetaType::fromType<SQLHANDLE>())
            made->stmt = *static_cast<const SQLHANDLE*>(h.constData());
        state_ = std::move(made);
    }
    State& st = *state_;
    if (!st.stmt || !std::all_of(params.begin(), params.end(), bindsStraight)) {
        // Qt binds buffers of its own in place of ours: ours are bound again next time.
        for (State::Slot& slot : st.parameters)
            slot.kind = State::Slot::Unbound;
        for (qsizetype i = 0; i < params.size(); ++i)
            st.q.bindValue(static_cast<int>(i), params[i]);
        if (!st.q.exec()) {
            r.error = errorText(st.q.lastError());
            return r;
        }
        r.rowsAffected = st.q.numRowsAffected();
        r.ok = true;
        return r;
    }
    const auto n = static_cast<std::size_t>(params.size());
    if (st.parameters.size() != n) {
        // The driver still holds addresses inside the old slots, so it has to drop them before the
        // vector is replaced.
        SQLFreeStmt(st.stmt, SQL_RESET_PARAMS);
        st.parameters = std::vector<State::Slot>(n);
    }
    for (std::size_t i = 0; i < n; ++i) {
        const QVariant& v = params[static_cast<qsizetype>(i)];
        State::Slot& slot = st.parameters[i];
        const auto number = static_cast<SQLUSMALLINT>(i + 1);
        SQLRETURN rc = SQL_SUCCESS;
        if (v.metaType().id() == QMetaType::LongLong) {
            slot.number = v.toLongLong();
            slot.length = v.isNull() ? SQL_NULL_DATA : 0;
            // Already bound as a number, the slot needs no more than the assignments above,
            // because the driver reads the same addresses again.
            if (slot.kind != State::Slot::Number) {
                // If the bind fails, the slot stays Unbound and the next run binds anew.
                slot.kind = State::Slot::Unbound;
                rc = SQLBindParameter(st.stmt, number, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT,
                                      0, 0, &slot.number, 0, &slot.length);
                if (SQL_SUCCEEDED(rc))
                    slot.kind = State::Slot::Number;
            }
        } else {
            // As text of the driver's wide characters, the way Qt binds a string.
            const QString text = v.toString();
            const auto size = static_cast<std::size_t>(text.size());
            const auto bytes = static_cast<SQLLEN>(size * 2);
            // 254 characters are 508 bytes and go as SQL_WVARCHAR, 255 are 510 bytes and go as
            // SQL_WLONGVARCHAR. Crossing that line in either direction forces a new bind.
            const SQLSMALLINT sqlType = bytes > 254 * 2 ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
            bool bind = slot.kind != State::Slot::Text || slot.sqlType != sqlType;
            // Resizing can move the buffer, so it forces a bind. A first text of 5 characters gets
            // room for 16, one of 20 grows it to 20, and a later one of 3 reuses it with a length
            // of 6 bytes. An empty text still gets a buffer, so there is an address to bind.
            if (slot.text.size() < std::max<std::size_t>(size, 1)) {
                slot.text.resize(std::max<std::size_t>(size, 16));
                bind = true;
            }
            std::copy_n(text.utf16(), size, slot.text.data());
            slot.length = v.isNull() ? SQL_NULL_DATA : bytes;
            if (bind) {
                slot.kind = State::Slot::Unbound;
                rc = SQLBindParameter(st.stmt, number, SQL_PARAM_INPUT, SQL_C_WCHAR, sqlType, 0, 0,
                                      slot.text.data(), static_cast<SQLLEN>(slot.text.size() * 2),
                                      &slot.length);
                if (SQL_SUCCEEDED(rc)) {
                    slot.kind = State::Slot::Text;
                    slot.sqlType = sqlType;
                }
            }
        }
        if (!SQL_SUCCEEDED(rc)) {
            r.error = statementError(st.stmt);
            return r;
        }
    }
    const SQLRETURN rc = SQLExecute(st.stmt);
    // SQL_NO_DATA is what ODBC 3 drivers return for an UPDATE or DELETE that touches no row, so it
    // counts as success.
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
        // Read before SQLFreeStmt, since a further call on the statement clears its diagnostics.
        r.error = statementError(st.stmt);
        SQLFreeStmt(st.stmt, SQL_CLOSE);
        return r;
    }
    SQLLEN count = -1;
    if (SQLRowCount(st.stmt, &count) == SQL_SUCCESS)
        r.rowsAffected = count;
    // SQL_CLOSE ends an open cursor but keeps the prepared statement and its bindings for the next
    // run.
    SQLFreeStmt(st.stmt, SQL_CLOSE);
    r.ok = true;
    return r;
}

// With 5 rows and batchRows 2, onBatch gets 2, 2 and then 1 row. A false from it ends the reading
// and still counts as success. The rows go only to onBatch, not into the result.
StatementResult readBatches(
    int handle, const QString& sql, const QVariantList& params, int batchRows,
    const std::function<bool(const QSqlRecord& record, std::vector<QVariantList>& rows)>& onBatch)
{
    StatementResult r;
    std::optional<QSqlQuery> query = executeOn(handle, sql, params, r);
    if (!query)
        return r;
    QSqlQuery& q = *query;
    r.record = q.record();
    const int columns = r.record.count();
    const std::size_t batch = static_cast<std::size_t>(std::max(batchRows, 1));
    std::vector<QVariantList> rows;
    rows.reserve(batch);
    bool more = true;
    while (more && q.next()) {
        rows.push_back(currentRow(q, columns));
        if (rows.size() >= batch) {
            more = onBatch(r.record, rows);
            // The same vector serves the next batch, so onBatch has to copy or move out what it
            // wants to keep.
            rows.clear();
        }
    }
    // A failed fetch withholds the unfinished batch, but full batches were handed over already.
    if (q.lastError().isValid()) {
        r.error = errorText(q.lastError());
        return r;
    }
    if (more && !rows.empty())
        onBatch(r.record, rows);
    r.ok = true;
    return r;
}

namespace {

// The entry of an open link, with its database; nullopt and the error set when the handle
// names no open link.
std::optional<LinkEntry> openEntry(int handle, QSqlDatabase& db, QString* error)
{
    auto e = entryOf(handle);
    db = linkDatabase(handle);
    if (!e || !db.isOpen()) {
        setError(error, QStringLiteral("no open link for handle %1").arg(handle));
        return std::nullopt;
    }
    return e;
}

// Ends the manual transaction with a commit or a rollback. The driver returns to automatic
// mode after either; the next transaction is opened at once, so the link stays manual.
bool endManualTransaction(int handle, bool commit, QString* error)
{
    QSqlDatabase db;
    const auto e = openEntry(handle, db, error);
    if (!e)
        return false;
    if (!e->manual)
        return true; // automatic mode: every statement is committed already
    if (!(commit ? db.commit() : db.rollback())) {
        setError(error, errorText(db.lastError()));
        return false;
    }
    // The commit or rollback has succeeded by now, so the result is true either way; if no new
    // transaction can be started, the link is recorded as automatic.
    if (!db.transaction())
        setManualFlag(handle, false);
    return true;
}

} // namespace

bool setManualTransactions(int handle, bool manual, QString* error)
{
    QSqlDatabase db;
    const auto e = openEntry(handle, db, error);
    if (!e)
        return false;
    // Asking for the present mode changes nothing and does not touch a running transaction.
    if (e->manual == manual)
        return true;
    // Leaving manual mode gives up uncommitted work; commitLink has to come first to keep it.
    const bool ok = manual ? db.transaction() : db.rollback();
    if (!ok) {
        setError(error, errorText(db.lastError()));
        return false;
    }
    setManualFlag(handle, manual);
    return true;
}

bool commitLink(int handle, QString* error)
{
    return endManualTransaction(handle, true, error);
}

bool rollbackLink(int handle, QString* error)
{
    return endManualTransaction(handle, false, error);
}

bool inManualTransactions(int handle)
{
    const auto e = entryOf(handle);
    return e && e->manual;
}

ServerKind serverKind(int handle)
{
    QSqlDatabase db = linkDatabase(handle);
    if (!db.isOpen())
        return ServerKind::Unknown;
    switch (db.driver()->dbmsType()) {
    case QSqlDriver::MSSqlServer:
        return ServerKind::SqlServer;
    case QSqlDriver::PostgreSQL:
        return ServerKind::PostgreSql;
    default:
        return ServerKind::Unknown;
    }
}

// Takes 1 to 128 ASCII letters, digits and underscores, with no digit first: item_2 passes, 2item
// and dbo.item do not, so a qualified name must be checked part by part. Reserved words pass.
bool isSqlIdentifier(const QString& name)
{
    if (name.isEmpty() || name.size() > 128)
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        const bool digit = c >= u'0' && c <= u'9';
        if (!(letter || (i > 0 && digit)))
            return false;
    }
    return true;
}

} // namespace memberpos::odbc
