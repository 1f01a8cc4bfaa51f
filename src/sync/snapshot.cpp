#include "sync/snapshot.h"

#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/db/restore_swap.h"
#include "platform/db/sqlite_engine.h"
#include "platform/settings/private_files.h"
#include "platform/text/blanks.h"
#include "sync/messages.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <libpq-fe.h>
#include <openssl/evp.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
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

// Writes all `size` bytes to `fd`, taking up short and interrupted writes.
bool writeAll(int fd, const char* data, std::size_t size)
{
    for (std::size_t done = 0; done < size;) {
        const ssize_t w = ::write(fd, data + done, size - done);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        done += std::size_t(w);
    }
    return true;
}

// The journal mode of an attached database, in lower case ("" when it cannot be read).
std::string journalMode(sqlite3* db, const std::string& schema)
{
    std::string mode;
    sqlite3_stmt* st = nullptr;
    const std::string sql = "PRAGMA " + schema + ".journal_mode";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        mode = t ? t : "";
    }
    sqlite3_finalize(st);
    std::transform(mode.begin(), mode.end(), mode.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return mode;
}

// The database `schema` of `db`, read within its read transaction, into `target` (made
// already, with its mode). Under the read lock a file journalled by a rollback journal lies
// on the disk exactly as its committed pages, so it is copied as bytes in large pieces,
// read through SQLite's own handle of the file: a second handle of this process, once
// closed, would drop the locks SQLite holds on it. A database journalled otherwise (a
// write-ahead log holds pages outside the file) goes through SQLite's online backup.
QString copyDatabaseFile(sqlite3* db, const std::string& schema, const QString& target)
{
    const std::string mode = journalMode(db, schema);
    sqlite3_file* file = nullptr;
    if (mode == "wal" || mode == "memory" || mode.empty() ||
        sqlite3_file_control(db, schema.c_str(), SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        !file || !file->pMethods) {
        SqliteHandle dest;
        if (sqlite3_open_v2(target.toUtf8().constData(), &dest.db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            return sqliteError(dest.db, QStringLiteral("cannot write ") + target);
        sqlite3_backup* b = sqlite3_backup_init(dest.db, "main", db, schema.c_str());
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
        return {};
    }
    const QString failed = QStringLiteral("cannot copy into ") + target;
    sqlite3_int64 size = 0;
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        return failed;
    const int out = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (out < 0)
        return failed;
    std::vector<char> buffer(std::size_t(1) << 20);
    bool ok = true;
    for (sqlite3_int64 at = 0; ok && at < size;) {
        const int n = int(std::min<sqlite3_int64>(sqlite3_int64(buffer.size()), size - at));
        ok = file->pMethods->xRead(file, buffer.data(), n, at) == SQLITE_OK &&
             writeAll(out, buffer.data(), std::size_t(n));
        at += n;
    }
    ok = ::fsync(out) == 0 && ok;
    ok = ::close(out) == 0 && ok;
    return ok ? QString() : failed;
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
        if (QString e = copyDatabaseFile(src.db, schema, target); !e.isEmpty())
            return e;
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
        // One transaction, the key functions included: a load broken off leaves nothing.
        put("BEGIN;\n\n");
        if (QString e = functions(); !e.isEmpty())
            return e;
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
            def.resize(text::rightTrimmed(def, "\n ").size());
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

// --- complete copies --------------------------------------------------------------------

namespace {

// A mark as it is written now: lines that checksum tools read, `sha256sum -c backup.done`
// in the copy checks it by hand; its header, time and sizes are comments that such tools
// skip. A mark of the older form has the header and time bare and one "<size>\t<path>"
// line a file, without checksums.
constexpr char kMarkHeader[] = "memberpos backup complete";

struct MarkedFile {
    QString path; // within the copy
    qint64 size = -1;
    QByteArray sha256; // hex; empty in a mark of the older form
};

struct Mark {
    std::vector<MarkedFile> files;
    bool checksums = false;
};

std::function<void(const char*)>& restorePoint()
{
    static std::function<void(const char*)> p;
    return p;
}

void passed(const char* point)
{
    if (restorePoint())
        restorePoint()(point);
}

// A name as a checksum line writes it: a name holding a backslash or a line break is
// escaped and its line starts with a backslash.
QString escapedName(const QString& name, bool& escaped)
{
    escaped = name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char('\n')) ||
              name.contains(QLatin1Char('\r'));
    if (!escaped)
        return name;
    QString out = name;
    out.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    out.replace(QLatin1String("\n"), QLatin1String("\\n"));
    out.replace(QLatin1String("\r"), QLatin1String("\\r"));
    return out;
}

QString unescapedName(const QString& name)
{
    QString out;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name[i] != QLatin1Char('\\') || i + 1 == name.size()) {
            out += name[i];
            continue;
        }
        const QChar next = name[++i];
        out += next == QLatin1Char('n')   ? QChar(u'\n')
               : next == QLatin1Char('r') ? QChar(u'\r')
                                          : next;
    }
    return out;
}

// A file's SHA-256 in hex; empty when it cannot be read. Every byte of every copy goes
// through here, at the marking of the copy and again at its restore: the digest is
// libcrypto's, which uses the processor's SHA instructions, in large reads.
QByteArray sha256Of(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(),
                                                                      &EVP_MD_CTX_free);
    bool ok = ctx && EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) == 1;
    std::vector<unsigned char> buffer(std::size_t(1) << 20);
    while (ok) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n == 0)
            break;
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0 && EVP_DigestUpdate(ctx.get(), buffer.data(), std::size_t(n)) == 1;
    }
    ::close(fd);
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (!ok || EVP_DigestFinal_ex(ctx.get(), digest.data(), &length) != 1)
        return {};
    return QByteArray(reinterpret_cast<const char*>(digest.data()), qsizetype(length)).toHex();
}

std::optional<Mark> readMark(const QString& folder)
{
    QFile file(QDir(folder).filePath(QString::fromLatin1(kCompleteMark)));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (lines.size() < 3 || !lines.last().isEmpty())
        return std::nullopt;
    Mark mark;
    const auto body = lines.mid(2, lines.size() - 3);
    if (lines.first() == QLatin1String(kMarkHeader)) {
        for (const QString& line : body) {
            const qsizetype tab = line.indexOf(QLatin1Char('\t'));
            bool number = false;
            MarkedFile f{line.mid(tab + 1), line.left(tab).toLongLong(&number), {}};
            if (tab <= 0 || !number)
                return std::nullopt;
            mark.files.push_back(std::move(f));
        }
        return mark;
    }
    if (lines.first() != QLatin1String("# ") + QLatin1String(kMarkHeader))
        return std::nullopt;
    mark.checksums = true;
    QHash<QString, qint64> sizes;
    for (const QString& line : body) {
        if (line.startsWith(QLatin1String("# "))) {
            const qsizetype space = line.indexOf(QLatin1Char(' '), 2);
            bool number = false;
            const qint64 size = line.mid(2, space - 2).toLongLong(&number);
            QString name = line.mid(space + 1);
            if (space < 0 || !number)
                return std::nullopt;
            sizes.insert(name.startsWith(QLatin1Char('\\')) ? unescapedName(name.mid(1)) : name,
                         size);
            continue;
        }
        const bool escaped = line.startsWith(QLatin1Char('\\'));
        const QString rest = escaped ? line.mid(1) : line;
        const QByteArray hex = rest.left(64).toLatin1();
        if (rest.size() < 67 || rest.mid(64, 2) != QLatin1String("  ") ||
            QByteArray::fromHex(hex).toHex() != hex)
            return std::nullopt;
        const QString name = escaped ? unescapedName(rest.mid(66)) : rest.mid(66);
        if (!sizes.contains(name))
            return std::nullopt;
        mark.files.push_back({name, sizes.value(name), hex});
    }
    return mark;
}

// Every file the mark lists is there, of the size it lists.
bool sizesMatch(const QString& folder, const Mark& mark)
{
    for (const MarkedFile& f : mark.files) {
        const QFileInfo file(QDir(folder).filePath(f.path));
        if (!file.isFile() || file.size() != f.size)
            return false;
    }
    return true;
}

// Files of a copy's data folder that belonged to the running store, not to its content: a
// copy made by hand or by an older run may hold them, and they never go back.
bool isRunningStoreFile(const QString& name)
{
    return name == QLatin1String(kCompleteMark) || name.endsWith(QLatin1String(".use")) ||
           name.endsWith(QLatin1String("-journal")) || name.endsWith(QLatin1String("-wal")) ||
           name.endsWith(QLatin1String("-shm")) || name.endsWith(QLatin1String(".lck")) ||
           name.contains(QLatin1String("-mj"));
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The checked files of the copy's data folder beside the data folder, checked again as
// they were written and by SQLite, then swapped in (db::finishRestore).
QString restoreEmbedded(const QDir& from, const std::vector<const MarkedFile*>& files,
                        const db::StoreConfig& target)
{
    const std::string dataDir = db::effectiveDataDir(target);
    const QString data = QString::fromStdString(dataDir);
    // What a restore broken off left is finished first: it is the store this one replaces.
    if (const std::string e = db::finishRestore(dataDir); !e.empty())
        return core::text(msg::restoreNotWritten).arg(shown(data)) + QStringLiteral(" (") +
               QString::fromStdString(e) + QLatin1Char(')');
    const QString staging = QString::fromStdString(db::restoreStagingFolder(dataDir));
    const auto refuse = [&](const QString& text) {
        QDir(staging).removeRecursively();
        return text;
    };
    const QString workDir = QString::fromStdString(target.workDir);
    if (!settings::makePrivateFolder(data, workDir) ||
        !settings::makePrivateFolder(staging, workDir))
        return refuse(core::text(msg::restoreNotWritten).arg(shown(staging)));
    QStringList databases;
    for (const MarkedFile* f : files) {
        const QString name = QFileInfo(f->path).fileName();
        const QString staged = QDir(staging).filePath(name);
        if (!copyKeepingMode(from.filePath(name), staged).isEmpty())
            return refuse(core::text(msg::restoreNotWritten).arg(shown(staged)));
        // What goes in place is what the copy wrote, also after its way through this disk.
        if (sha256Of(staged) != f->sha256)
            return refuse(core::text(msg::backupFileChanged).arg(shown(from.filePath(name))));
        if (name.endsWith(QLatin1String(".db")))
            databases << name;
        passed("restore-staged");
    }
    for (const QString& name : databases) {
        const std::string problem =
            db::integrityProblem(QDir(staging).filePath(name).toStdString());
        if (!problem.empty())
            return refuse(core::text(msg::backupFileDamaged).arg(shown(from.filePath(name))) +
                          QStringLiteral(" (") + QString::fromStdString(problem) +
                          QLatin1Char(')'));
    }
    passed("restore-checked");
    if (!syncToDisk(staging))
        return refuse(core::text(msg::restoreNotWritten).arg(shown(staging)));
    if (const std::string e = db::markRestoreReady(dataDir); !e.empty())
        return refuse(core::text(msg::restoreNotWritten).arg(shown(staging)));
    passed("restore-ready");
    // From here on the copy is the store: a swap broken off is finished by the next open.
    if (const std::string e = db::finishRestore(dataDir, passed); !e.empty())
        return QStringLiteral("the copy is checked and staged in ") + shown(staging) +
               QStringLiteral(" but not yet in place; the next start of the store puts it in "
                              "place: ") +
               QString::fromStdString(e);
    return {};
}

constexpr char kDumpEnd[] = "\nCOMMIT;\n";

// True when the dump in `path` ends with the commit of its transaction: a dump cut short
// ends inside it, and psql would load nothing and say nothing.
bool dumpEndsWhole(const QString& path)
{
    QFile f(path);
    const qint64 n = qint64(sizeof kDumpEnd - 1);
    if (!f.open(QIODevice::ReadOnly) || f.size() < n || !f.seek(f.size() - n))
        return false;
    return f.read(n) == QByteArray(kDumpEnd);
}

// The schemas of `prefix` that the dump makes and that exist on the server.
int schemasThere(const db::StoreConfig& target, QString& error)
{
    PgHandle h{connectPg(target)};
    if (PQstatus(h.pg) != CONNECTION_OK) {
        error = fromUtf8(PQerrorMessage(h.pg));
        return -1;
    }
    std::string names = "{";
    for (const char* d : kDatabases)
        names += (names.size() > 1 ? "," : "") + db::doubleQuoted(target.schemaPrefix + d);
    PgResult r = pgExec(h.pg, "SELECT count(*) FROM pg_namespace WHERE nspname = ANY($1::text[])",
                        {names + "}"});
    if (!pgOk(r)) {
        error = fromUtf8(PQerrorMessage(h.pg));
        return -1;
    }
    return std::atoi(PQgetvalue(r.get(), 0, 0));
}

QString restoreDump(const QString& dump, const db::StoreConfig& target)
{
    if (!dumpEndsWhole(dump))
        return core::text(msg::backupDumpNotWhole).arg(shown(dump));
    QString error;
    if (const int before = schemasThere(target, error); before != 0)
        return before < 0 ? QStringLiteral("cannot reach the shared store: ") + error
                          : QStringLiteral("the schemas of prefix ") +
                                QString::fromStdString(target.schemaPrefix) +
                                QStringLiteral(" exist already; nothing was changed");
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
        return core::text(msg::backupDumpNotWhole).arg(shown(dump)) + QStringLiteral(" (psql: ") +
               QString::fromUtf8(psql.readAll()).trimmed() + QLatin1Char(')');
    // psql's exit says only that no statement failed: the schemas are there once the
    // dump's one transaction committed.
    if (schemasThere(target, error) != int(kDatabases.size()))
        return core::text(msg::backupDumpNotWhole).arg(shown(dump));
    return {};
}

} // namespace

void setRestoreTestPoint(std::function<void(const char* point)> point)
{
    restorePoint() = std::move(point);
}

QString restoreSnapshot(const QString& folder, const db::StoreConfig& target)
{
    const std::optional<Mark> mark = readMark(folder);
    if (!mark || !sizesMatch(folder, *mark))
        return core::text(msg::backupNotComplete).arg(shown(folder));
    if (!mark->checksums)
        return core::text(msg::backupNoChecksums).arg(shown(folder));
    // Every file of the copy is the one it wrote: none changed since, none from another copy.
    const QDir copy(folder);
    for (const MarkedFile& f : mark->files) {
        if (sha256Of(copy.filePath(f.path)) != f.sha256)
            return core::text(msg::backupFileChanged).arg(shown(copy.filePath(f.path)));
    }
    // The snapshot lies in the copy itself or, in a weekly copy, in its data folder.
    const auto listed = [&](const QString& name) {
        return std::any_of(mark->files.begin(), mark->files.end(),
                           [&](const MarkedFile& f) { return f.path == name; });
    };
    const bool direct =
        listed(QString::fromLatin1(kAnchor)) || listed(QString::fromLatin1(kDumpFile));
    const QString sub = direct ? QString() : QStringLiteral("data/");
    const QDir from(copy.filePath(sub));
    if (target.engine == db::Engine::Sqlite) {
        std::vector<const MarkedFile*> files;
        for (const MarkedFile& f : mark->files) {
            // The settings file beside the snapshot belongs to the working folder.
            const QString name = f.path.mid(sub.size());
            if (f.path.startsWith(sub) && !name.contains(QLatin1Char('/')) &&
                !isRunningStoreFile(name) && name != QLatin1String("sysinit.ovl"))
                files.push_back(&f);
        }
        return restoreEmbedded(from, files, target);
    }
    const QString dump = from.filePath(QString::fromLatin1(kDumpFile));
    if (!listed(sub + QString::fromLatin1(kDumpFile)))
        return core::text(msg::backupDumpNotWhole).arg(shown(dump));
    return restoreDump(dump, target);
}

namespace {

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
    // Written beside and renamed over `to` once whole: an existing `to` stays as it was
    // until then, also when the disk fills up.
    const QByteArray partial = dest + ".part";
    const auto failed = [&] { return QStringLiteral("cannot copy ") + from; };
    const int in = ::open(source.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return failed();
    struct stat st {};
    if (::fstat(in, &st) != 0) {
        ::close(in);
        return failed();
    }
    ::unlink(partial.constData());
    // Owner-only until the mode is given, so the content is never wider open than its source.
    const int out = ::open(partial.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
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
        ok = writeAll(out, buffer.data(), std::size_t(n));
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
    ok = ok && ::rename(partial.constData(), dest.constData()) == 0;
    if (!ok) {
        ::unlink(partial.constData());
        return failed();
    }
    return {};
}

QString markComplete(const QString& folder)
{
    const QDir dir(folder);
    const QStringList files = filesOf(folder);
    QString list = QStringLiteral("# ") + QString::fromLatin1(kMarkHeader) + QLatin1Char('\n') +
                   QStringLiteral("# ") + QDateTime::currentDateTime().toString(Qt::ISODate) +
                   QLatin1Char('\n');
    for (const QString& f : files) {
        const QString path = dir.filePath(f);
        if (!syncToDisk(path))
            return QStringLiteral("cannot write ") + path;
        const QByteArray sum = sha256Of(path);
        if (sum.isEmpty())
            return QStringLiteral("cannot read ") + path;
        bool escaped = false;
        const QString name = escapedName(f, escaped);
        const QString lead = escaped ? QStringLiteral("\\") : QString();
        list += QStringLiteral("# ") + QString::number(QFileInfo(path).size()) + QLatin1Char(' ') +
                lead + name + QLatin1Char('\n') + lead + QString::fromLatin1(sum) +
                QStringLiteral("  ") + name + QLatin1Char('\n');
    }
    for (const QString& d : foldersOf(folder)) {
        if (!syncToDisk(d))
            return QStringLiteral("cannot write ") + d;
    }
    const QString mark = dir.filePath(QString::fromLatin1(kCompleteMark));
    const QString partial = mark + QStringLiteral(".part");
    // The mark is as private as the copy's folder: the owner's, and its group's where the
    // folder is the group's too.
    struct stat st {};
    const mode_t mode =
        ::stat(QFile::encodeName(folder).constData(), &st) == 0 ? (st.st_mode & 0660) : 0600;
    QFile::remove(partial);
    const int fd = ::open(QFile::encodeName(partial).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    QFile out;
    if (fd < 0 || !out.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        return QStringLiteral("cannot write ") + partial;
    }
    const QByteArray bytes = list.toUtf8();
    bool ok = ::fchmod(fd, mode) == 0 && out.write(bytes) == bytes.size() && out.flush() &&
              ::fsync(fd) == 0;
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
    const std::optional<Mark> mark = readMark(folder);
    return mark && sizesMatch(folder, *mark);
}

QStringList markedFiles(const QString& folder)
{
    QStringList out;
    if (const std::optional<Mark> mark = readMark(folder)) {
        for (const MarkedFile& f : mark->files)
            out << f.path;
    }
    return out;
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
