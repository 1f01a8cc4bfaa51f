/*
 * Builds operation log rows and stores each one locally or on the central server. insertlog and
 * insertlogFor first test the oplog_on setting, then gatherRow collects time, computer and users,
 * and writeRow picks the back end. Both back ends take their field widths from the single
 * definition in buildSysDatabase, which also drives creating and rebuilding the local table. A row
 * that cannot be stored is reported and dropped, so logging does not stop the work being logged.
 */
#include "core/oplog.h"

#include "core/central_settings.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "core/sqlhelpers.h"
#include "platform/db/creation.h"
#include "platform/db/session.h"
#include "platform/odbc/link.h"
#include "platform/text/big5.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

namespace memberpos::core {

namespace {

using db::FieldType;

// Built on the first call and kept for the whole run, so the references that sysDatabase and
// syskvlogTable hand out stay valid. The widths here are the ones the inserts cut to; a field
// added here must also be added to both INSERT statements if it is to be filled.
const db::DatabaseDef& buildSysDatabase()
{
    static const db::DatabaseDef def{"sys",
                                     {db::TableDef{"syskvlog",
                                                   {{"datadate", FieldType::Date, 0, 0},
                                                    {"sysname", FieldType::Char, 20, 0},
                                                    {"tradeno", FieldType::Char, 20, 0},
                                                    {"starttime", FieldType::Char, 15, 0},
                                                    {"cmdname", FieldType::Char, 15, 0},
                                                    {"hostid", FieldType::Char, 20, 0},
                                                    {"osuser", FieldType::Char, 20, 0},
                                                    {"dbuser", FieldType::Char, 20, 0},
                                                    {"okmark", FieldType::Char, 15, 0},
                                                    {"rem", FieldType::Memo, 0, 0},
                                                    {"transnote", FieldType::Char, 20, 0}},
                                                   {}}},
                                     {}};
    return def;
}

struct CommandWord {
    const char* button;
    Message word;
};
// Button names must be in capitals, since kvlogCommandName raises the command to upper case before
// comparing.
constexpr CommandWord kCommandWords[] = {
    {"NEWBTN", {"新增", "New"}},     {"SEABTN", {"查詢", "Inquiry"}},
    {"EDITBTN", {"修改", "Modify"}}, {"DELBTN", {"刪除", "Delete"}},
    {"SAVEBTN", {"存檔", "Save"}},   {"ABORTBTN", {"放棄", "Abort"}},
    {"PRNBTN", {"列印", "Print"}},   {"SHOWBTN", {"調整", "Adjustment"}},
};

// The computer's network name and the user the program runs as.
QString osUserName()
{
    // Looks up the effective user, and falls back on the environment when the password database
    // has no entry for it.
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

// The width must not be negative: converted to size_t it would become a huge limit.
std::string cut(const QString& text, int width)
{
    return text::big5Cut(text.toStdString(), static_cast<std::size_t>(width));
}

// An unknown field name gives 0, so a name misspelt in an insert would ask for a cut to nothing.
int widthOf(const char* field)
{
    for (const auto& f : syskvlogTable().fields)
        if (f.name == field)
            return f.width;
    return 0;
}

// The connection must know the log table in its current layout.
void ensureRegistered(db::Connection& c)
{
    const db::TableDef* known = c.table("syskvlog");
    // A known definition counts as current when the number of fields agrees; names and widths are
    // not compared.
    if (!known || known->fields.size() != syskvlogTable().fields.size())
        c.registerDatabase(sysDatabase());
}

// True when the table can give the field (probed inside a savepoint, so a refusal never
// spoils a transaction the caller has open).
bool hasField(db::Connection& c, const std::string& field)
{
    db::Transaction probe(c);
    try {
        // The condition matches no row, so only whether the field name can be resolved counts. The
        // name is joined into the statement as it is, and must therefore come from the table
        // definition.
        c.query("SELECT " + field + " FROM syskvlog WHERE 1 = 0")->next();
        return true;
    } catch (const db::DbError&) {
        return false;
    }
}

// Makes an old value acceptable to the current field: longer texts are cut, and a null memo or
// date becomes empty text.
db::Value fitted(const db::FieldDef& f, const db::Value& v)
{
    switch (f.type) {
    case FieldType::Char:
        return text::big5Cut(db::asText(v), static_cast<std::size_t>(f.width));
    case FieldType::Memo:
    case FieldType::Date:
    case FieldType::DateTime:
        return db::isNull(v) ? std::string() : db::asText(v);
    default:
        return db::isNull(v) ? db::emptyValue(f.type) : v;
    }
}

struct LogRow {
    QDate date;
    QString sysname, tradeno, time, cmdname, hostid, osuser, dbuser, okmark, remark, transnote;
};

LogRow gatherRow(const QString& sysname, const QString& tradeno, const QString& cmdname,
                 const QString& okmark, const QString& note, const QString& remark)
{
    const Globals& g = globals();
    // One reading of the clock serves both date and time, so the two cannot disagree around
    // midnight.
    const QDateTime now = QDateTime::currentDateTime();
    LogRow r;
    r.date = now.date();
    r.sysname = sysname;
    r.tradeno = tradeno;
    r.time = now.time().toString(QStringLiteral("HH:mm:ss"));
    r.cmdname = kvlogCommandName(cmdname);
    const QString ident = QSysInfo::machineHostName() + u'#' + osUserName();
    // The part before the first # is the computer and all the rest the user, so a # inside the
    // user name is kept: "till1#a#b" gives "till1" and "a#b".
    r.hostid = ident.section(u'#', 0, 0).trimmed();
    r.osuser = ident.section(u'#', 1).trimmed();
    r.dbuser = g._xnowuser;
    r.okmark = okmark;
    r.remark = remark;
    // Without a valid business date eight blanks stand in, which keeps the slash in ninth place.
    // Date and slash use 9 of the field's 20, leaving 11 for the note and run id together before
    // the cut.
    const QString today =
        g._xtoday.isValid() ? g._xtoday.toString(QStringLiteral("yyyyMMdd")) : QString(8, u' ');
    r.transnote = today + u'/' + note + g._xsysrunid.trimmed();
    return r;
}

void insertLocal(const LogRow& r)
{
    if (!db::hasDefaultConnection()) {
        qWarning("operation log: no local store is open; entry not written");
        return;
    }
    db::Connection& c = db::defaultConnection();
    // The values must stand in the order of the column list below, as they are bound by position.
    const std::vector<db::Value> values{r.date.toString(QStringLiteral("yyyy-MM-dd")).toStdString(),
                                        cut(r.sysname, widthOf("sysname")),
                                        cut(r.tradeno, widthOf("tradeno")),
                                        cut(r.time, widthOf("starttime")),
                                        cut(r.cmdname, widthOf("cmdname")),
                                        cut(r.hostid, widthOf("hostid")),
                                        cut(r.osuser, widthOf("osuser")),
                                        cut(r.dbuser, widthOf("dbuser")),
                                        cut(r.okmark, widthOf("okmark")),
                                        r.remark.toStdString(),
                                        cut(r.transnote, widthOf("transnote"))};
    const char* sql = "INSERT INTO syskvlog (datadate, sysname, tradeno, starttime, cmdname, "
                      "hostid, osuser, dbuser, okmark, rem, transnote) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    try {
        // Registration comes before the table is looked for or created. Only a missing table is
        // dealt with here; an older layout is left to ensureKvlogTable at start-up, and an insert
        // it refuses ends in the warning below.
        ensureRegistered(c);
        if (!c.tableExists("syskvlog"))
            ensureKvlogTable(c);
        c.exec(sql, values);
    } catch (const std::exception& e) {
        qWarning("operation log: entry not written: %s", e.what());
    }
}

void insertServer(const LogRow& r, const QString& suffix)
{
    // A table name cannot be bound as a parameter, so it is put into the statement as text, and
    // only after sqlLogTableName has accepted it.
    const QString table = sqlLogTableName(suffix);
    bool ok = false;
    if (table.isEmpty()) {
        qWarning("operation log: \"%s\" cannot name a server log table", qPrintable(suffix));
    } else {
        // Ten values against the local table's eleven, because the remark is not sent. The date
        // goes without dashes here, unlike in insertLocal.
        const QVariantList params{r.date.toString(QStringLiteral("yyyyMMdd")),
                                  QString::fromStdString(cut(r.sysname, widthOf("sysname"))),
                                  QString::fromStdString(cut(r.tradeno, widthOf("tradeno"))),
                                  QString::fromStdString(cut(r.time, widthOf("starttime"))),
                                  QString::fromStdString(cut(r.cmdname, widthOf("cmdname"))),
                                  QString::fromStdString(cut(r.hostid, widthOf("hostid"))),
                                  QString::fromStdString(cut(r.osuser, widthOf("osuser"))),
                                  QString::fromStdString(cut(r.dbuser, widthOf("dbuser"))),
                                  QString::fromStdString(cut(r.okmark, widthOf("okmark"))),
                                  QString::fromStdString(cut(r.transnote, widthOf("transnote")))};
        ok = sqlrun(QStringLiteral("INSERT INTO %1 (datadate, sysname, tradeno, starttime, "
                                   "cmdname, hostid, osuser, dbuser, okmark, transnote) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                        .arg(table),
                    params);
    }
    // Reached both for an unusable table name and for a failed insert, so the user sees the same
    // message for either.
    if (!ok)
        msgbox(text(msg::logLinkStop));
}

} // namespace

const db::DatabaseDef& sysDatabase()
{
    return buildSysDatabase();
}

const db::TableDef& syskvlogTable()
{
    return buildSysDatabase().tables.front();
}

void crtkvlog()
{
    crtkvlog(db::defaultConnection());
}

void crtkvlog(db::Connection& c)
{
    ensureRegistered(c);
    db::createDatabase(c, sysDatabase());
}

KvlogTableState ensureKvlogTable()
{
    return ensureKvlogTable(db::defaultConnection());
}

KvlogTableState ensureKvlogTable(db::Connection& c)
{
    ensureRegistered(c);
    if (!c.tableExists("syskvlog")) {
        db::createDatabase(c, sysDatabase());
        return KvlogTableState::Created;
    }
    const db::TableDef& def = syskvlogTable();
    std::vector<const db::FieldDef*> kept;
    // Collects the current fields that the existing table can give. Extra columns in the old table
    // are not looked at, so they do not cause a rebuild by themselves.
    for (const auto& f : def.fields)
        if (hasField(c, f.name))
            kept.push_back(&f);
    if (kept.size() == def.fields.size())
        return KvlogTableState::Current;

    // Rebuild in the current layout and pour the old rows back, all or nothing.
    db::Transaction t(c);
    // Names and placeholders grow together: a table lacking only rem gives ten names and ten
    // question marks.
    std::string list;
    std::string marks;
    for (const auto* f : kept) {
        list += (list.empty() ? "" : ", ") + f->name;
        marks += marks.empty() ? "?" : ", ?";
    }
    // All old rows are held in memory first, because createDatabase replaces the table they come
    // from. The cursor goes out of scope with this block, before the table is replaced.
    std::vector<std::vector<db::Value>> rows;
    if (!kept.empty()) {
        auto cur = c.query("SELECT " + list + " FROM syskvlog");
        while (cur->next()) {
            std::vector<db::Value> row;
            // The select list was built from kept, so column i of the cursor belongs to field i.
            for (size_t i = 0; i < kept.size(); ++i)
                row.push_back(fitted(*kept[i], cur->value(static_cast<int>(i))));
            rows.push_back(std::move(row));
        }
    }
    db::createDatabase(c, sysDatabase());
    if (!rows.empty()) {
        auto insert = c.prepare("INSERT INTO syskvlog (" + list + ") VALUES (" + marks + ")");
        for (const auto& row : rows)
            insert->exec(row);
    }
    // An exception before this point leaves the transaction uncommitted, so the old table is given
    // up only once every row is back in.
    t.commit();
    return KvlogTableState::Replaced;
}

namespace {

// The suffix matters to the server only; the local insert ignores it. The back end is compared
// without regard to case or outer blanks, and anything but SQL means local.
void writeRow(const LogRow& row, const QString& tableSuffix, const QString& backEnd)
{
    QString suffix = tableSuffix.trimmed();
    if (suffix.isEmpty())
        suffix = globals()._xlog_head.trimmed();
    if (backEnd.trimmed().compare(u"SQL", Qt::CaseInsensitive) == 0)
        insertServer(row, suffix);
    else
        insertLocal(row);
}

} // namespace

void insertlog(const QString& sysname, const QString& tradeno, const QString& cmdname,
               const QString& okmark, const QString& note, const QString& tableSuffix,
               const QString& backEnd, const QString& remark)
{
    // Tested before gatherRow, so a switched-off log does not even look up the computer and user.
    // Only "0" switches it off; a blank setting leaves it on.
    if (mark(marks::oplog_on) == u"0")
        return;
    writeRow(gatherRow(sysname, tradeno, cmdname, okmark, note, remark), tableSuffix, backEnd);
}

void insertlogFor(const QString& dbuser, const QString& sysname, const QString& tradeno,
                  const QString& cmdname, const QString& okmark, const QString& backEnd)
{
    if (mark(marks::oplog_on) == u"0")
        return;
    LogRow row = gatherRow(sysname, tradeno, cmdname, okmark, {}, {});
    // Replaces the logged-in user that gatherRow filled in. The empty suffix passed next makes
    // writeRow fall back on _xlog_head.
    row.dbuser = dbuser;
    writeRow(row, {}, backEnd);
}

QString logBackEnd()
{
    return globals()._xprgver.trimmed().compare(u"SQL", Qt::CaseInsensitive) == 0
               ? QStringLiteral("SQL")
               : QStringLiteral("DBF");
}

// " newbtn " finds its word in spite of case and blanks, while a command without a match is
// returned exactly as given, blanks included. The word follows the language in use at the time of
// writing, so one log may hold both.
QString kvlogCommandName(const QString& command)
{
    const QString key = command.trimmed().toUpper();
    for (const auto& w : kCommandWords)
        if (key == QLatin1String(w.button))
            return text(w.word);
    return command;
}

QString sqlLogTableName(const QString& suffix)
{
    const QString s = suffix.trimmed();
    const QString name = s.isEmpty() ? QStringLiteral("syskvlog") : QStringLiteral("syskvlog_") + s;
    // The whole name is tested, not the suffix alone: "01" is judged as syskvlog_01. The empty
    // result is what insertServer takes as a refusal.
    return odbc::isSqlIdentifier(name) ? name : QString();
}

QString kvlogArchivePath(const QString& updDir, const QDate& businessDate, int hour)
{
    const QString base = QStringLiteral("%1/kvlog%2_%3")
                             .arg(updDir, businessDate.toString(QStringLiteral("yyyyMMdd")))
                             .arg(hour, 2, 10, QLatin1Char('0'));
    QString path = base + QStringLiteral(".csv");
    // Hour 9 on 5 January 2024 gives kvlog20240105_09.csv; if that exists, kvlog20240105_09_2.csv
    // is tried, and so on until a name is free.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = base + QStringLiteral("_%1.csv").arg(n);
    return path;
}

} // namespace memberpos::core
