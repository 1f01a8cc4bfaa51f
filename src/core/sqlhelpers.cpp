/*
 * Queries the central server for single fields, converts the answers into the system's value
 * types, and repeats work that failed. The look-ups with one, two or three keys all run through
 * runLookup, which checks the names, binds the keys and sends the query on the link in
 * `_xconnectionid`. Between its tries it waits through the control kept by retryControl, which
 * setSqlRetryControl can replace. Transaction mode and commit use a second loop, retrying, which
 * has no timed pause and shows a message between attempts. sqlrun sends its statement once and
 * leaves any repeat to the caller.
 */
#include "core/sqlhelpers.h"

#include "core/central_settings.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QSqlField>
#include <QStringList>
#include <QThread>
#include <QTimer>

namespace memberpos::core {

namespace {

// While a look-up waits between tries the user can only break off: a Tab stops the
// retries, every other key or click is swallowed so no form starts work underneath.
class BreakOffWatcher : public QObject {
public:
    // The loop is borrowed, not owned, so it must live as long as the watcher is installed.
    explicit BreakOffWatcher(QEventLoop* loop) : loop_(loop) {}
    bool brokeOff = false;

protected:
    // Returning true ends the delivery of an event. Timers and repaints take the default branch,
    // so the windows keep drawing and the pause can still run out.
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Tab) {
                brokeOff = true;
                loop_->quit();
            }
            return true;
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        // Shortcuts arrive as events of their own, so stopping key presses alone would still let a
        // menu action start.
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
            return true;
        default:
            return false;
        }
    }

private:
    QEventLoop* loop_;
};

bool defaultWaitOrBreak(std::chrono::milliseconds pause)
{
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application object, or on another thread than its own, no user input can be
    // watched. The wait is then a plain sleep that reports no break.
    if (!app || QThread::currentThread() != app->thread()) {
        QThread::msleep(static_cast<unsigned long>(pause.count()));
        return false;
    }
    QEventLoop loop;
    BreakOffWatcher watcher(&loop);
    // Installed on the application object, the filter sees the events of every object in its
    // thread before the object itself does.
    app->installEventFilter(&watcher);
    // The loop is the timer's receiver. When Tab ends the wait early, the loop is destroyed before
    // the timeout, and Qt then drops the pending call.
    QTimer::singleShot(pause, &loop, &QEventLoop::quit);
    loop.exec();
    // Input works again from here, so the message box of a later failed try can be answered.
    app->removeEventFilter(&watcher);
    return watcher.brokeOff;
}

// The control is built on first use and handed out by reference, so setSqlRetryControl can
// overwrite it in place.
SqlRetryControl& retryControl()
{
    static SqlRetryControl control{std::chrono::milliseconds(500), defaultWaitOrBreak};
    return control;
}

// A number as the settings give it: the leading digits after blanks ("003" is 3,
// "12a" 12); anything else reads 0.
int leadingNumber(const QString& s)
{
    const QString t = s.trimmed();
    int v = 0;
    for (QChar c : t) {
        if (!c.isDigit())
            break;
        v = v * 10 + c.digitValue();
        // Stopping above 1,000,000 keeps the value within an int: the largest possible result is
        // 1,000,000 * 10 + 9 = 10,000,009.
        if (v > 1000000)
            break;
    }
    return v;
}

// One dot is allowed, as in "owner.table", and each part is checked by itself; "a.b.c" is refused.
bool isTableName(const QString& name)
{
    const QStringList parts = name.split(u'.');
    if (parts.size() > 2)
        return false;
    for (const QString& p : parts)
        if (!odbc::isSqlIdentifier(p))
            return false;
    return true;
}

// Returns the list rebuilt from its checked names, so "a ,b" becomes "a, b". One name that fails
// the check refuses the whole list.
std::optional<QString> checkedSelectList(const QString& list)
{
    if (list.trimmed() == u"*")
        return QStringLiteral("*");
    QStringList names;
    for (const QString& part : list.split(u',')) {
        const QString n = part.trimmed();
        if (!odbc::isSqlIdentifier(n))
            return std::nullopt;
        names << n;
    }
    return names.join(QStringLiteral(", "));
}

// Decimals are bound as a double made from their text with four places, so 1.23456 is sent as
// 1.2346. Integers keep their full 64 bits, and other values go as text.
QVariant keyParam(const db::Value& key)
{
    if (const auto* d = std::get_if<text::Decimal>(&key))
        return QString::fromStdString(d->toString(4)).toDouble();
    if (const auto* i = std::get_if<std::int64_t>(&key))
        return QVariant::fromValue<qlonglong>(*i);
    return QString::fromStdString(db::asText(key));
}

const db::Value kOneBlank = std::string(" ");

// `keys` and `keyFields` pair by position and must have the same length. Only an answer from the
// server returns from inside the loop; a failed or broken-off look-up leaves by `break` and gives
// one blank.
SqlLookup runLookup(const std::vector<db::Value>& keys, const QString& table,
                    const QStringList& keyFields, const QString& selectList,
                    const QString& returnField)
{
    SqlLookup out;
    out.value = kOneBlank;
    // No query is sent here, so `tries` stays 0, which tells this NotFound from one the server
    // answered.
    if (keys.empty() || db::isNull(keys.front())) {
        out.status = LookupStatus::NotFound;
        return out;
    }
    const auto select = checkedSelectList(selectList);
    bool namesOk = select && isTableName(table) && odbc::isSqlIdentifier(returnField);
    for (const QString& f : keyFields)
        namesOk = namesOk && odbc::isSqlIdentifier(f);
    // These names become part of the SQL text and cannot be bound, so one bad name ends the
    // look-up before anything is sent.
    if (!namesOk) {
        qWarning("central-server look-up refused: not a plain SQL name among %s / %s / %s",
                 qPrintable(table), qPrintable(selectList), qPrintable(returnField));
        out.status = LookupStatus::Failed;
        return out;
    }

    QStringList conditions;
    QVariantList params;
    for (size_t i = 0; i < keys.size(); ++i) {
        // Conditions and parameters grow together, because the placeholders are bound in order:
        // two keys give "k1 = ? AND k2 = ?" with the first key bound first.
        conditions << keyFields[static_cast<qsizetype>(i)] + QStringLiteral(" = ?");
        params << keyParam(keys[i]);
    }
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                            .arg(*select, table, conditions.join(QStringLiteral(" AND ")));

    const int limit = leadingNumber(mark(marks::sql_lookup_tries)); // 0: no limit
    // A copy, because the wait may run an event loop. A control installed meanwhile then serves
    // later look-ups and leaves the one in progress alone.
    const SqlRetryControl control = retryControl();
    while (true) {
        if (limit > 0 && out.tries >= limit) {
            out.status = LookupStatus::Failed;
            break;
        }
        // The handle is read again for each try, so a link that was reopened during the wait is
        // used by the next query.
        const int handle = globals()._xconnectionid.value_or(odbc::kNoLink);
        const odbc::StatementResult r = odbc::runStatement(handle, sql, params, 1);
        ++out.tries;
        // The number shown in the message: 3 when the statement failed, 2 when it gave no result
        // set, 1 when there are rows but `returnField` is not among their columns.
        int failure = 0;
        if (!r.ok) {
            failure = 3;
        } else if (!r.isSelect) {
            failure = 2;
        } else {
            const int column = r.record.indexOf(returnField);
            if (column < 0 && !r.rows.empty()) {
                failure = 1;
            } else if (r.rows.empty()) {
                // Without a row the column is needed only for its type, so a missing column is no
                // failure here and gives one blank.
                out.value =
                    column < 0 ? kOneBlank : typedEmptyValue(r.record.field(column).metaType());
                out.status = LookupStatus::NotFound;
                return out;
            } else {
                out.value =
                    fromServerValue(r.rows.front()[column], r.record.field(column).metaType());
                out.status = LookupStatus::Found;
                return out;
            }
        }
        // The message follows every failed try, and the limit is tested before the wait, so no
        // pause follows the last one. A limit of 3 gives three queries, three messages and two
        // waits.
        msgbox(text(msg::remoteAccess).arg(failure));
        if (limit > 0 && out.tries >= limit) {
            out.status = LookupStatus::Failed;
            break;
        }
        if (control.waitOrBreak(control.pause)) {
            out.status = LookupStatus::BrokenOff;
            break;
        }
    }
    out.value = kOneBlank;
    return out;
}

// The counter holds the number of the coming attempt. With 3 tries, the first two failures show
// the wait text with 2 and 3; the third raises the counter to 4, shows the stop text and returns
// -1.
int retrying(const std::function<bool()>& attempt, const Message& wait, const Message& stop)
{
    const int tries = sqlRetryTries();
    int counter = 1;
    while (true) {
        const int result = attempt() ? 1 : -1;
        if (result == 1)
            return 1;
        ++counter;
        if (counter > tries) {
            msgbox(text(stop));
            return result;
        }
        msgbox(text(wait) + QString::number(counter).rightJustified(5));
    }
}

} // namespace

SqlRetryControl setSqlRetryControl(SqlRetryControl control)
{
    if (!control.waitOrBreak)
        control.waitOrBreak = defaultWaitOrBreak;
    // The old control is copied before it is overwritten, so a caller can put it back by passing
    // the returned value in again.
    SqlRetryControl previous = retryControl();
    retryControl() = std::move(control);
    return previous;
}

namespace {

// What a server column's type holds, as far as its values are read.
enum class ServerKind { Flag, Whole, Number, Date, DateTime, Time, Bytes, Other };

// typedEmptyValue and fromServerValue both sort types here, so a new type has to be added only
// once and then handled in both. Types not listed are read as text.
ServerKind serverKind(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Bool:
        return ServerKind::Flag;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return ServerKind::Whole;
    case QMetaType::Double:
    case QMetaType::Float:
        return ServerKind::Number;
    case QMetaType::QDate:
        return ServerKind::Date;
    case QMetaType::QDateTime:
        return ServerKind::DateTime;
    case QMetaType::QTime:
        return ServerKind::Time;
    case QMetaType::QByteArray:
        return ServerKind::Bytes;
    default:
        return ServerKind::Other;
    }
}

} // namespace

db::Value typedEmptyValue(QMetaType type)
{
    switch (serverKind(type)) {
    case ServerKind::Flag:
    case ServerKind::Whole:
        return std::int64_t{0};
    case ServerKind::Number:
        return text::Decimal{};
    case ServerKind::Date:
    case ServerKind::DateTime:
        return std::string();
    // Times and byte columns end here too, so a NULL time gives one blank while a NULL date gives
    // an empty string.
    default:
        return kOneBlank;
    }
}

db::Value fromServerValue(const QVariant& value, QMetaType type)
{
    if (value.isNull())
        return typedEmptyValue(type);
    switch (serverKind(type)) {
    case ServerKind::Flag:
        return std::int64_t{value.toBool() ? 1 : 0};
    case ServerKind::Whole:
        return std::int64_t{value.toLongLong()};
    case ServerKind::Number: {
        // The text form is tried first because it keeps the decimal digits exact. Text that
        // Decimal cannot parse goes through double, and a double that fromDouble rejects reads as
        // the typed empty value.
        const std::string t = value.toString().trimmed().toStdString();
        if (auto d = text::Decimal::parse(t))
            return *d;
        try {
            return text::Decimal::fromDouble(value.toDouble());
        } catch (const std::exception&) {
            return text::Decimal{};
        }
    }
    case ServerKind::Date:
        // A value that does not convert to a valid date gives an empty text, the same as the typed
        // empty value.
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    case ServerKind::DateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
    case ServerKind::Time:
        return value.toTime().toString(QStringLiteral("HH:mm:ss")).toStdString();
    case ServerKind::Bytes:
        // The bytes are copied as they are, zero bytes included, with no conversion to UTF-8.
        return value.toByteArray().toStdString();
    default:
        return value.toString().toStdString();
    }
}

SqlLookup lookupSqlName(const db::Value& key, const QString& table, const QString& keyField,
                        const QString& selectList, const QString& returnField)
{
    return runLookup({key}, table, {keyField}, selectList, returnField);
}

SqlLookup lookupSql2Name(const db::Value& key1, const db::Value& key2, const QString& table,
                         const QString& keyField1, const QString& keyField2,
                         const QString& selectList, const QString& returnField)
{
    return runLookup({key1, key2}, table, {keyField1, keyField2}, selectList, returnField);
}

SqlLookup lookupSql3Name(const db::Value& key1, const db::Value& key2, const db::Value& key3,
                         const QString& table, const QString& keyField1, const QString& keyField2,
                         const QString& keyField3, const QString& selectList,
                         const QString& returnField)
{
    return runLookup({key1, key2, key3}, table, {keyField1, keyField2, keyField3}, selectList,
                     returnField);
}

// The status is dropped, so one blank from a text field can mean a blank field, no row or no
// answer.
db::Value getsqlname(const db::Value& key, const QString& table, const QString& keyField,
                     const QString& selectList, const QString& returnField)
{
    return lookupSqlName(key, table, keyField, selectList, returnField).value;
}

db::Value get2sqlname(const db::Value& key1, const db::Value& key2, const QString& table,
                      const QString& keyField1, const QString& keyField2, const QString& selectList,
                      const QString& returnField)
{
    return lookupSql2Name(key1, key2, table, keyField1, keyField2, selectList, returnField).value;
}

db::Value get3sqlname(const db::Value& key1, const db::Value& key2, const db::Value& key3,
                      const QString& table, const QString& keyField1, const QString& keyField2,
                      const QString& keyField3, const QString& selectList,
                      const QString& returnField)
{
    return lookupSql3Name(key1, key2, key3, table, keyField1, keyField2, keyField3, selectList,
                          returnField)
        .value;
}

bool sqlrun(const QString& statement, const QVariantList& params, odbc::StatementResult* cursor)
{
    const int handle = globals()._xconnectionid.value_or(odbc::kNoLink);
    odbc::StatementResult r = odbc::runStatement(handle, statement, params);
    // The outcome is saved first, because `r` may be moved into `cursor` before it is tested.
    const bool ok = r.ok;
    if (!ok)
        qWarning("central-server statement failed: %s", qPrintable(r.error));
    // The cursor is filled on failure as well, so the caller can read the error text from it.
    if (cursor)
        *cursor = std::move(r);
    if (!ok)
        msgbox(text(msg::sqlrunStop));
    return ok;
}

// The new handle goes only to the caller; `_xconnectionid` keeps the link it had.
int getcnt(const QString& server, const QString& database)
{
    const Globals& g = globals();
    return odbc::openLink(linkParams(server, g._xnowuser, g._xnowpwd, database));
}

int sqlRetryTries()
{
    const int n = leadingNumber(mark(marks::sql_retry_count));
    // A setting without a leading digit also reads 0 and gives 20, so at least one attempt is
    // made.
    return n == 0 ? 20 : n;
}

int sqlsettrans(int handle, int mode)
{
    // Any other mode returns -1 at once, with no attempt and no message.
    if (mode != 1 && mode != 2)
        return -1;
    return retrying([&] { return odbc::setManualTransactions(handle, mode == 2); },
                    msg::setTransWait, msg::setTransStop);
}

int sqlsetcomi(int handle)
{
    return retrying([&] { return odbc::commitLink(handle); }, msg::setCommitWait,
                    msg::setCommitStop);
}

} // namespace memberpos::core
