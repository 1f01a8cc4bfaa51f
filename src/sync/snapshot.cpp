#include "sync/snapshot.h"

#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/db/sqlite_engine.h"
#include "platform/settings/private_files.h"
#include "sync/messages.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace memberpos::sync {

namespace {

// The databases of the store, in the order the program attaches them: the read locks of
// the copy are taken in the order a commit takes its write locks, so the two never wait
// for each other in a circle.
constexpr std::array<const char*, 4> kDatabases{"st", "ga", "mp", "oi"};
constexpr char kAnchor[] = "store.db";
constexpr int kBusyMs = 10000;
// Tries of the whole copy while other processes keep the files busy.
constexpr int kAttempts = 50;

QString fromUtf8(const char* s)
{
    return QString::fromUtf8(s ? s : "");
}

// Files of the data folder that belong to the running store rather than its content, and
// a complete mark that does not belong there (a restore by hand may have copied one in):
// a copy is marked by its backup alone, never by a file copied along.
bool isStoreFile(const QString& name)
{
    return name == QLatin1String(kCompleteMark) || name.endsWith(QLatin1String(".use")) ||
           name.endsWith(QLatin1String("-journal")) || name.endsWith(QLatin1String("-wal")) ||
           name.endsWith(QLatin1String("-shm")) || name.endsWith(QLatin1String(".db")) ||
           name.endsWith(QLatin1String(".lck"));
}

// --- embedded store -----------------------------------------------------------------

struct SqliteHandle {
    sqlite3* db = nullptr;
    ~SqliteHandle() { sqlite3_close_v2(db); }
};

QString sqliteError(sqlite3* db, const QString& what)
{
    return what + QStringLiteral(": ") + fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
}

bool busy(int rc)
{
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// One attempt; `retry` is set when another process held a lock too long.
QString sqliteSnapshotOnce(const db::StoreConfig& config, const QDir& to, bool& retry)
{
    retry = false;
    const QString dataDir = QString::fromStdString(db::effectiveDataDir(config));
    const QString anchor = QDir(dataDir).filePath(QString::fromLatin1(kAnchor));
    SqliteHandle src;
    if (sqlite3_open_v2(anchor.toUtf8().constData(), &src.db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK)
        return sqliteError(src.db, QStringLiteral("cannot open ") + anchor);
    sqlite3_busy_timeout(src.db, kBusyMs);
    for (const char* name : kDatabases) {
        const std::string file = db::sqliteDatabaseFile(config, name);
        sqlite3_stmt* st = nullptr;
        const std::string sql = std::string("ATTACH DATABASE ? AS ") + name;
        if (sqlite3_prepare_v2(src.db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            return sqliteError(src.db, QStringLiteral("cannot attach ") + name);
        sqlite3_bind_text(st, 1, file.c_str(), -1, SQLITE_TRANSIENT);
        const int rc = sqlite3_step(st);
        QString error =
            rc == SQLITE_DONE
                ? QString()
                : sqliteError(src.db, QStringLiteral("cannot attach ") + fromUtf8(file.c_str()));
        sqlite3_finalize(st);
        if (!error.isEmpty()) {
            // Attaching reads the file's schema, which a commit of another process may
            // hold for a moment.
            retry = busy(rc) || busy(sqlite3_errcode(src.db));
            return error;
        }
    }
    // One read transaction over the anchor and the four files: each is read once so its
    // read lock is held until the end, and no commit of another process lands in between.
    if (sqlite3_exec(src.db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        return sqliteError(src.db, QStringLiteral("cannot begin the copy"));
    struct End {
        sqlite3* db;
        ~End() { sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr); }
    } end{src.db};
    std::vector<std::string> schemas{"main"};
    schemas.insert(schemas.end(), kDatabases.begin(), kDatabases.end());
    for (const std::string& schema : schemas) {
        const std::string sql = "SELECT count(*) FROM " + schema + ".sqlite_master";
        const int rc = sqlite3_exec(src.db, sql.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            retry = busy(rc);
            return sqliteError(src.db, QStringLiteral("cannot read ") + fromUtf8(schema.c_str()));
        }
    }
    for (const std::string& schema : schemas) {
        const QString name = schema == "main" ? QString::fromLatin1(kAnchor)
                                              : fromUtf8(schema.c_str()) + QStringLiteral(".db");
        const QString target = to.filePath(name);
        QFile::remove(target + QStringLiteral("-journal"));
        // Made with the mode of the store's own files before SQLite opens it, which would
        // make it readable by everybody.
        QString modeError;
        if (!settings::createPrivateFile(target, QString::fromStdString(config.workDir),
                                         &modeError))
            return modeError;
        SqliteHandle dest;
        if (sqlite3_open_v2(target.toUtf8().constData(), &dest.db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            return sqliteError(dest.db, QStringLiteral("cannot write ") + target);
        sqlite3_backup* b = sqlite3_backup_init(dest.db, "main", src.db, schema.c_str());
        if (!b)
            return sqliteError(dest.db, QStringLiteral("cannot copy into ") + target);
        int rc = SQLITE_OK;
        do {
            rc = sqlite3_backup_step(b, -1);
            if (busy(rc))
                QThread::msleep(20);
        } while (rc == SQLITE_OK || busy(rc));
        sqlite3_backup_finish(b);
        if (rc != SQLITE_DONE)
            return sqliteError(dest.db, QStringLiteral("cannot copy into ") + target);
    }
    return {};
}

QString sqliteSnapshot(const db::StoreConfig& config, const QDir& to)
{
    QString error;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        bool retry = false;
        error = sqliteSnapshotOnce(config, to, retry);
        if (error.isEmpty() || !retry)
            break;
        QThread::msleep(50);
    }
    return error;
}

// The other files of the data folder, as they are.
QString copyOtherFiles(const db::StoreConfig& config, const QDir& to)
{
    const QDir from(QString::fromStdString(db::effectiveDataDir(config)));
    if (!from.exists())
        return {};
    for (const QFileInfo& f : from.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (isStoreFile(f.fileName()) || f.fileName() == QLatin1String(kDumpFile))
            continue;
        if (QString e = copyKeepingMode(f.absoluteFilePath(), to.filePath(f.fileName()));
            !e.isEmpty())
            return e;
    }
    return {};
}

// --- shared store -------------------------------------------------------------------

struct PgHandle {
    PGconn* pg = nullptr;
    ~PgHandle() { PQfinish(pg); }
};
using PgResult = std::unique_ptr<PGresult, decltype(&PQclear)>;

PgResult pgExec(PGconn* pg, const std::string& sql, const std::vector<std::string>& params = {})
{
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const std::string& p : params)
        values.push_back(p.c_str());
    return PgResult(PQexecParams(pg, sql.c_str(), int(values.size()), nullptr, values.data(),
                                 nullptr, nullptr, 0),
                    &PQclear);
}

bool pgOk(const PgResult& r)
{
    const ExecStatusType s = PQresultStatus(r.get());
    return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
}

// A value for psql's \set, in single quotes.
std::string psqlQuoted(const std::string& value)
{
    std::string out = "'";
    for (char c : value) {
        if (c == '\'')
            out += "''";
        else if (c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    return out + '\'';
}

std::string replaceAll(std::string s, const std::string& from, const std::string& to)
{
    for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
        s.replace(p, from.size(), to);
    return s;
}

PGconn* connectPg(const db::StoreConfig& config)
{
    const char* keys[] = {"dbname", "password", nullptr};
    const char* values[] = {config.pgConninfo.c_str(),
                            config.pgPassword.empty() ? nullptr : config.pgPassword.c_str(),
                            nullptr};
    if (config.pgPassword.empty())
        keys[1] = nullptr;
    return PQconnectdbParams(keys, values, 1);
}

class Dump {
public:
    Dump(PGconn* pg, QFile& out, std::string prefix)
        : pg_(pg), out_(out), prefix_(std::move(prefix))
    {
    }

    QString write()
    {
        if (!pgOk(pgExec(pg_, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")))
            return error("cannot begin the dump");
        header();
        if (QString e = functions(); !e.isEmpty())
            return e;
        put("BEGIN;\n\n");
        for (const char* d : kDatabases) {
            if (QString e = schema(d); !e.isEmpty())
                return e;
        }
        put("COMMIT;\n");
        pgExec(pg_, "COMMIT");
        return failed_ ? QStringLiteral("cannot write ") + out_.fileName() : QString();
    }

private:
    void put(const std::string& s)
    {
        if (out_.write(s.data(), qint64(s.size())) != qint64(s.size()))
            failed_ = true;
    }
    QString error(const char* what) const
    {
        return QString::fromUtf8(what) + QStringLiteral(": ") + fromUtf8(PQerrorMessage(pg_));
    }

    void header()
    {
        const std::string when = QDateTime::currentDateTime().toString(Qt::ISODate).toStdString();
        put("-- memberpos store snapshot, taken " + when + " from the schemas of prefix \"" +
            prefix_ +
            "\".\n"
            "-- Plain SQL for psql. Load it into an empty set of schemas with\n"
            "--   psql -X -v ON_ERROR_STOP=1 -v prefix=<schema prefix> -d <conninfo> -f "
            "store.sql\n"
            "-- (without -v prefix it goes back under the prefix it was taken from).\n\n"
            "\\set ON_ERROR_STOP on\n"
            "SET client_encoding = 'UTF8';\n"
            "SET standard_conforming_strings = on;\n"
            "SET check_function_bodies = false;\n"
            "SET client_min_messages = warning;\n"
            "\\if :{?prefix}\n\\else\n\\set prefix " +
            psqlQuoted(prefix_) + "\n\\endif\n\\set schema_lib :prefix lib\n");
        for (const char* d : kDatabases)
            put(std::string("\\set schema_") + d + " :prefix " + d + "\n");
        put("\n");
    }

    // The key functions that the order indexes call.
    QString functions()
    {
        const std::string lib = prefix_ + "lib";
        PgResult q = pgExec(pg_, "SELECT quote_ident($1)", {lib});
        if (!pgOk(q))
            return error("cannot read the key functions");
        std::string header = "FUNCTION ";
        header += PQgetvalue(q.get(), 0, 0);
        header += '.';
        PgResult f = pgExec(pg_,
                            "SELECT pg_get_functiondef(p.oid) FROM pg_proc p JOIN pg_namespace "
                            "n ON n.oid = p.pronamespace WHERE n.nspname = $1 ORDER BY "
                            "p.proname, p.oid",
                            {lib});
        if (!pgOk(f))
            return error("cannot read the key functions");
        put("CREATE SCHEMA IF NOT EXISTS :\"schema_lib\";\n");
        for (int i = 0; i < PQntuples(f.get()); ++i) {
            std::string def = PQgetvalue(f.get(), i, 0);
            def = replaceAll(def, header, "FUNCTION :\"schema_lib\".");
            while (!def.empty() && (def.back() == '\n' || def.back() == ' '))
                def.pop_back();
            put(def + ";\n");
        }
        put("\n");
        return {};
    }

    QString schema(const std::string& database)
    {
        const std::string name = prefix_ + database;
        // Index definitions name the key functions without their schema where it can.
        if (!pgOk(pgExec(pg_, "SET LOCAL search_path = " + db::doubleQuoted(name) + ", " +
                                  db::doubleQuoted(prefix_ + "lib"))))
            return error("cannot read the schema");
        PgResult q =
            pgExec(pg_, "SELECT quote_ident($1), quote_ident($2)", {name, prefix_ + "lib"});
        if (!pgOk(q))
            return error("cannot read the schema");
        schemaIdent_ = PQgetvalue(q.get(), 0, 0);
        libIdent_ = PQgetvalue(q.get(), 0, 1);
        put("CREATE SCHEMA :\"schema_" + database + "\";\nSET search_path = :\"schema_" + database +
            "\", :\"schema_lib\";\n\n");
        PgResult tables = pgExec(pg_,
                                 "SELECT c.oid::text, c.relname FROM pg_class c JOIN "
                                 "pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = "
                                 "$1 AND c.relkind IN ('r', 'p') ORDER BY c.relname",
                                 {name});
        if (!pgOk(tables))
            return error("cannot list the tables");
        for (int i = 0; i < PQntuples(tables.get()); ++i) {
            if (QString e =
                    table(name, PQgetvalue(tables.get(), i, 0), PQgetvalue(tables.get(), i, 1));
                !e.isEmpty())
                return e;
        }
        return {};
    }

    QString table(const std::string& schemaName, const std::string& oid, const std::string& name)
    {
        PgResult cols =
            pgExec(pg_,
                   "SELECT a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull, "
                   "pg_get_expr(d.adbin, d.adrelid) FROM pg_attribute a LEFT JOIN pg_attrdef d "
                   "ON d.adrelid = a.attrelid AND d.adnum = a.attnum WHERE a.attrelid = "
                   "$1::oid AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum",
                   {oid});
        if (!pgOk(cols))
            return error("cannot read the columns");
        std::string create = "CREATE TABLE " + db::doubleQuoted(name) + " (";
        std::string list;
        for (int c = 0; c < PQntuples(cols.get()); ++c) {
            const std::string col = db::doubleQuoted(PQgetvalue(cols.get(), c, 0));
            create += (c ? ",\n    " : "\n    ") + col + " " + PQgetvalue(cols.get(), c, 1);
            if (!PQgetisnull(cols.get(), c, 3))
                create += std::string(" DEFAULT ") + PQgetvalue(cols.get(), c, 3);
            if (std::string(PQgetvalue(cols.get(), c, 2)) == "t")
                create += " NOT NULL";
            list += (c ? ", " : "") + col;
        }
        put(create + "\n);\n");
        put("COPY " + db::doubleQuoted(name) + " (" + list + ") FROM stdin;\n");
        PgResult copy(PQexec(pg_, ("COPY " + db::doubleQuoted(schemaName) + "." +
                                   db::doubleQuoted(name) + " (" + list + ") TO STDOUT")
                                      .c_str()),
                      &PQclear);
        if (PQresultStatus(copy.get()) != PGRES_COPY_OUT)
            return error("cannot read the rows");
        for (;;) {
            char* buffer = nullptr;
            const int n = PQgetCopyData(pg_, &buffer, 0);
            if (n < 0)
                break;
            put(std::string(buffer, std::size_t(n)));
            PQfreemem(buffer);
        }
        PgResult done(PQgetResult(pg_), &PQclear);
        if (PQresultStatus(done.get()) != PGRES_COMMAND_OK)
            return error("cannot read the rows");
        while (PGresult* more = PQgetResult(pg_))
            PQclear(more);
        put("\\.\n");
        PgResult ix = pgExec(pg_,
                             "SELECT pg_get_indexdef(i.indexrelid) FROM pg_index i JOIN "
                             "pg_class c ON c.oid = i.indexrelid WHERE i.indrelid = $1::oid "
                             "ORDER BY c.relname",
                             {oid});
        if (!pgOk(ix))
            return error("cannot read the indexes");
        // The definitions name the table's schema and may name the functions' schema:
        // both go, so the index follows the table into the schemas of the load.
        for (int i = 0; i < PQntuples(ix.get()); ++i) {
            std::string def = PQgetvalue(ix.get(), i, 0);
            def = replaceAll(def, " ON " + schemaIdent_ + ".", " ON ");
            def = replaceAll(def, libIdent_ + ".", "");
            put(def + ";\n");
        }
        put("\n");
        return {};
    }

    PGconn* pg_;
    QFile& out_;
    std::string prefix_;
    std::string schemaIdent_;
    std::string libIdent_;
    bool failed_ = false;
};

QString pgSnapshot(const db::StoreConfig& config, const QDir& to)
{
    PgHandle h{connectPg(config)};
    if (PQstatus(h.pg) != CONNECTION_OK)
        return QStringLiteral("cannot reach the shared store: ") + fromUtf8(PQerrorMessage(h.pg));
    const QString path = to.filePath(QString::fromLatin1(kDumpFile));
    const QString partial = path + QStringLiteral(".part");
    // The dump holds the store's content: the mode of the store's own files.
    QFile::remove(partial);
    QString modeError;
    const int fd =
        settings::openPrivateFile(partial, QString::fromStdString(config.workDir), &modeError);
    if (fd < 0)
        return modeError;
    QFile out;
    if (!out.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return QStringLiteral("cannot write ") + partial;
    }
    Dump dump(h.pg, out, config.schemaPrefix);
    QString error = dump.write();
    if (error.isEmpty() && !out.flush())
        error = QStringLiteral("cannot write ") + partial;
    out.close();
    // The dump takes the place of an older one only once it is whole.
    if (error.isEmpty() && QFileInfo::exists(path) && !QFile::remove(path))
        error = QStringLiteral("cannot replace ") + path;
    if (error.isEmpty() && !QFile::rename(partial, path))
        error = QStringLiteral("cannot write ") + path;
    if (!error.isEmpty())
        QFile::remove(partial);
    return error;
}

} // namespace

QString writeSnapshot(const db::StoreConfig& config, const QString& folder)
{
    const QDir to(folder);
    if (!to.exists() && !QDir().mkpath(folder))
        return QStringLiteral("cannot make ") + folder;
    const QString error =
        config.engine == db::Engine::Postgres ? pgSnapshot(config, to) : sqliteSnapshot(config, to);
    return error.isEmpty() ? copyOtherFiles(config, to) : error;
}

QString writeSnapshot(db::Connection& connection, const QString& folder)
{
    return writeSnapshot(connection.config(), folder);
}

QString restoreSnapshot(const QString& folder, const db::StoreConfig& target)
{
    if (!isCompleteCopy(folder))
        return core::text(msg::backupNotComplete).arg(QDir::toNativeSeparators(folder));
    // The snapshot lies in the copy itself or, in a weekly copy, in its data folder.
    const QDir copy(folder);
    const bool direct =
        copy.exists(QString::fromLatin1(kAnchor)) || copy.exists(QString::fromLatin1(kDumpFile));
    const QDir from(direct ? folder : copy.filePath(QStringLiteral("data")));
    if (target.engine == db::Engine::Sqlite) {
        const QString dataDir = QString::fromStdString(db::effectiveDataDir(target));
        if (!QDir().mkpath(dataDir))
            return QStringLiteral("cannot make ") + dataDir;
        const QDir to(dataDir);
        for (const QFileInfo& f : from.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (f.fileName() == QLatin1String(kCompleteMark))
                continue;
            const QString dest = to.filePath(f.fileName());
            QFile::remove(dest + QStringLiteral("-journal"));
            if (!copyKeepingMode(f.absoluteFilePath(), dest).isEmpty())
                return QStringLiteral("cannot restore ") + f.absoluteFilePath();
        }
        return {};
    }
    const QString dump = from.filePath(QString::fromLatin1(kDumpFile));
    if (!QFileInfo::exists(dump))
        return QStringLiteral("no ") + dump;
    QProcess psql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The password goes to psql in its environment, never on its command line.
    if (!target.pgPassword.empty())
        env.insert(QStringLiteral("PGPASSWORD"), QString::fromStdString(target.pgPassword));
    psql.setProcessEnvironment(env);
    psql.setProcessChannelMode(QProcess::MergedChannels);
    psql.start(QStringLiteral("psql"),
               {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
                QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-v"),
                QStringLiteral("prefix=") + QString::fromStdString(target.schemaPrefix),
                QStringLiteral("-d"), QString::fromStdString(target.pgConninfo),
                QStringLiteral("-f"), dump});
    if (!psql.waitForStarted(30000))
        return QStringLiteral("cannot start psql");
    psql.waitForFinished(-1);
    if (psql.exitStatus() != QProcess::NormalExit || psql.exitCode() != 0)
        return QStringLiteral("psql: ") + QString::fromUtf8(psql.readAll()).trimmed();
    return {};
}

// --- complete copies --------------------------------------------------------------------

namespace {

constexpr char kMarkHeader[] = "memberpos backup complete";

// The files of a copy, by their paths within it (its mark left out), in a stable order.
QStringList filesOf(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    const QDir base(folder);
    while (it.hasNext()) {
        const QString relative = base.relativeFilePath(it.next());
        if (relative != QLatin1String(kCompleteMark))
            out << relative;
    }
    out.sort();
    return out;
}

QStringList foldersOf(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    return out;
}

} // namespace

bool syncToDisk(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A folder of a file system that cannot sync folders says EINVAL: nothing to do there.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return ok;
}

QString copyKeepingMode(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray dest = QFile::encodeName(to);
    const auto failed = [&] { return QStringLiteral("cannot copy ") + from; };
    const int in = ::open(source.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return failed();
    struct stat st {};
    if (::fstat(in, &st) != 0) {
        ::close(in);
        return failed();
    }
    ::unlink(dest.constData());
    // Owner-only until the mode is given, so the content is never wider open than its source.
    const int out = ::open(dest.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        ::close(in);
        return failed();
    }
    bool ok = true;
    std::array<char, 1 << 16> buffer{};
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = ::write(out, buffer.data() + done, std::size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            ok = w > 0;
            done += w > 0 ? w : 0;
        }
        if (!ok)
            break;
    }
    mode_t mode = st.st_mode & 0777;
    // A group this user cannot give: the group's rights go rather than go to another group.
    if (::fchown(out, uid_t(-1), st.st_gid) != 0)
        mode &= ~mode_t(070);
    ok = ok && ::fchmod(out, mode) == 0 && ::fsync(out) == 0;
    ok = ::close(out) == 0 && ok;
    ::close(in);
    if (!ok) {
        ::unlink(dest.constData());
        return failed();
    }
    return {};
}

QString markComplete(const QString& folder)
{
    const QDir dir(folder);
    const QStringList files = filesOf(folder);
    QString list = QString::fromLatin1(kMarkHeader) + QLatin1Char('\n') +
                   QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char('\n');
    for (const QString& f : files) {
        const QString path = dir.filePath(f);
        if (!syncToDisk(path))
            return QStringLiteral("cannot write ") + path;
        list += QString::number(QFileInfo(path).size()) + QLatin1Char('\t') + f + QLatin1Char('\n');
    }
    for (const QString& d : foldersOf(folder)) {
        if (!syncToDisk(d))
            return QStringLiteral("cannot write ") + d;
    }
    const QString mark = dir.filePath(QString::fromLatin1(kCompleteMark));
    const QString partial = mark + QStringLiteral(".part");
    QFile out(partial);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QStringLiteral("cannot write ") + partial;
    const QByteArray bytes = list.toUtf8();
    bool ok = out.write(bytes) == bytes.size() && out.flush() && ::fsync(out.handle()) == 0;
    out.close();
    // The mark appears whole or not at all.
    ok = ok &&
         ::rename(QFile::encodeName(partial).constData(), QFile::encodeName(mark).constData()) == 0;
    if (!ok || !syncToDisk(folder)) {
        QFile::remove(partial);
        return QStringLiteral("cannot write ") + mark;
    }
    return {};
}

bool isCompleteCopy(const QString& folder)
{
    QFile mark(QDir(folder).filePath(QString::fromLatin1(kCompleteMark)));
    if (!mark.open(QIODevice::ReadOnly))
        return false;
    const QStringList lines = QString::fromUtf8(mark.readAll()).split(QLatin1Char('\n'));
    if (lines.size() < 3 || lines.first() != QLatin1String(kMarkHeader) || !lines.last().isEmpty())
        return false;
    for (qsizetype i = 2; i + 1 < lines.size(); ++i) {
        const qsizetype tab = lines[i].indexOf(QLatin1Char('\t'));
        bool number = false;
        const qint64 size = lines[i].left(tab).toLongLong(&number);
        const QFileInfo file(QDir(folder).filePath(lines[i].mid(tab + 1)));
        if (tab <= 0 || !number || !file.isFile() || file.size() != size)
            return false;
    }
    return true;
}

bool discardCopy(const QString& folder)
{
    QDir dir(folder);
    if (!dir.exists())
        return true;
    const QString mark = dir.filePath(QString::fromLatin1(kCompleteMark));
    if (QFileInfo::exists(mark) && (!QFile::remove(mark) || !syncToDisk(folder)))
        return false;
    return dir.removeRecursively();
}

} // namespace memberpos::sync
