#include "platform/db/store_config.h"

#include "platform/settings/private_files.h"
#include "platform/settings/secrets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <map>

namespace memberpos::db {

namespace {

// An empty workDir means the process's current directory, the same rule loadStoreConfig applies to
// the data folder.
QString confPath(const std::string& workDir)
{
    return QDir(QString::fromStdString(workDir.empty() ? "." : workDir))
        .filePath(QStringLiteral("store.conf"));
}

bool conninfoHasPassword(const QString& conninfo)
{
    static const QRegularExpression re(QStringLiteral("(^|\\s)password\\s*=|[?&]password="),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(conninfo).hasMatch();
}

// One key=value line of the file. The file is read by hand rather than as a generic INI
// file: an administrator writes it with a `#` comment after a value (as the README shows),
// and a generic reader would take the comment into the value (or split it at a comma).
struct ConfEntry {
    QString value;
    int line = 0; // index of its line, for rewriting it
};

// A value: "quoted" (with \" and \\ inside, as files of earlier versions were written)
// or plain up to a `#` that follows a blank, trimmed.
QString confValue(const QString& raw)
{
    const QString t = raw.trimmed();
    if (t.startsWith(QLatin1Char('"'))) {
        QString out;
        for (qsizetype i = 1; i < t.size(); ++i) {
            const QChar ch = t[i];
            if (ch == QLatin1Char('"'))
                break;
            if (ch == QLatin1Char('\\') && i + 1 < t.size())
                out += t[++i];
            else
                out += ch;
        }
        return out;
    }
    static const QRegularExpression comment(QStringLiteral("(^|\\s)#.*$"));
    QString v = t;
    v.remove(comment);
    return v.trimmed();
}

// Keys in lower case. Blank lines, comment lines (# or ;) and section lines ([General])
// are skipped.
std::map<QString, ConfEntry> parseConf(const QStringList& lines)
{
    std::map<QString, ConfEntry> out;
    for (int i = 0; i < int(lines.size()); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) ||
            line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('[')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        out[line.left(eq).trimmed().toLower()] = {confValue(line.mid(eq + 1)), i};
    }
    return out;
}

QString confText(const QString& value)
{
    if (value.isEmpty() ||
        (value.trimmed() == value && !value.contains(QLatin1Char('#')) &&
         !value.contains(QLatin1Char(';')) && !value.startsWith(QLatin1Char('"'))))
        return value;
    QString v = value;
    v.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

// True when the file's lines hold a password (encrypted, but a secret all the same).
bool holdsPassword(const QStringList& lines)
{
    const auto conf = parseConf(lines);
    const auto it = conf.find(QStringLiteral("password"));
    return it != conf.end() && !it->second.value.isEmpty();
}

void writeConf(const QString& path, const QStringList& lines)
{
    QSaveFile f(path);
    // A rewrite takes the old file's mode; one with a password is narrowed to the
    // workstations' own.
    QString why;
    if (f.open(QIODevice::WriteOnly) && holdsPassword(lines) &&
        !settings::makeSecretReadable(f.handle(), QFileInfo(path).absolutePath(), &why))
        throw DbError(DbError::Kind::Other,
                      "cannot write " + path.toStdString() + ": " + why.toStdString());
    if (!f.isOpen() || f.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) < 0 ||
        !f.commit())
        throw DbError(DbError::Kind::Other, "cannot write " + path.toStdString());
}

} // namespace

StoreConfig loadStoreConfig(const std::string& workDir)
{
    StoreConfig config;
    config.workDir = workDir;
    const QString path = confPath(workDir);
    if (!QFileInfo::exists(path)) {
        config.dataDir = QDir(QString::fromStdString(workDir.empty() ? "." : workDir))
                             .filePath(QStringLiteral("data"))
                             .toStdString();
        return config;
    }

    // A file that is there decides where the data lives: one that cannot be read or does
    // not name its engine is refused, never taken for a fresh embedded store (a shared-store
    // workstation would write into new local databases no other workstation sees).
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(DbError::Kind::Connection, "cannot read " + path.toStdString());
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    file.close();
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    const std::map<QString, ConfEntry> conf = parseConf(lines);
    const auto value = [&](const char* key, const QString& fallback = {}) {
        const auto it = conf.find(QLatin1String(key));
        return it == conf.end() ? fallback : it->second.value;
    };
    if (!conf.count(QStringLiteral("engine")))
        throw DbError(DbError::Kind::Connection,
                      path.toStdString() + ": no engine= (sqlite or postgresql)");
    const QString engine = value("engine").toLower();
    if (engine == QLatin1String("sqlite")) {
        config.engine = Engine::Sqlite;
    } else if (engine == QLatin1String("postgresql") || engine == QLatin1String("postgres")) {
        config.engine = Engine::Postgres;
    } else {
        throw DbError(DbError::Kind::Connection,
                      path.toStdString() + ": unknown engine '" + engine.toStdString() + "'");
    }

    QString dataDir = value("datadir");
    if (dataDir.isEmpty())
        dataDir = QStringLiteral("data");
    config.dataDir =
        QDir::cleanPath(
            QDir(QString::fromStdString(workDir.empty() ? "." : workDir)).absoluteFilePath(dataDir))
            .toStdString();
    bool numeric = false;
    config.busyTimeoutMs = value("busytimeout").toInt(&numeric);
    if (!numeric)
        config.busyTimeoutMs = 3000;
    if (config.busyTimeoutMs < 0)
        config.busyTimeoutMs = 0;

    const QString conninfo = value("conninfo");
    if (conninfoHasPassword(conninfo))
        throw DbError(DbError::Kind::Connection,
                      path.toStdString() +
                          ": the connection string must not hold the password (use password=)");
    config.pgConninfo = conninfo.toStdString();
    config.schemaPrefix = value("schemaprefix").toStdString();
    if (config.engine == Engine::Postgres && config.pgConninfo.empty())
        throw DbError(DbError::Kind::Connection,
                      path.toStdString() + ": the shared store needs conninfo=");

    const QString stored = value("password");
    if (!stored.isEmpty()) {
        const settings::Secrets::Read read = settings::Secrets::read(stored);
        if (!read.ok)
            throw DbError(DbError::Kind::Connection,
                          path.toStdString() +
                              ": the stored password cannot be decrypted on this installation");
        config.pgPassword = read.plain.toStdString();
        if (read.needsRewrite) {
            // Only the password's line changes; the administrator's comments stay.
            const ConfEntry& e = conf.at(QStringLiteral("password"));
            lines[e.line] =
                QStringLiteral("password=") + confText(settings::Secrets::encrypt(read.plain));
            while (!lines.isEmpty() && lines.back().isEmpty())
                lines.removeLast();
            writeConf(path, lines);
        }
    }
    return config;
}

void saveStoreConfig(const std::string& workDir, const StoreConfig& config)
{
    if (conninfoHasPassword(QString::fromStdString(config.pgConninfo)))
        throw DbError(DbError::Kind::Other, "the connection string must not hold the password");
    QStringList lines{QStringLiteral("engine=") + (config.engine == Engine::Postgres
                                                       ? QStringLiteral("postgresql")
                                                       : QStringLiteral("sqlite"))};
    if (!config.dataDir.empty())
        lines << QStringLiteral("datadir=") + confText(QString::fromStdString(config.dataDir));
    lines << QStringLiteral("busytimeout=") + QString::number(config.busyTimeoutMs)
          << QStringLiteral("conninfo=") + confText(QString::fromStdString(config.pgConninfo))
          << QStringLiteral("schemaprefix=") +
                 confText(QString::fromStdString(config.schemaPrefix));
    if (!config.pgPassword.empty())
        lines << QStringLiteral("password=") + confText(settings::Secrets::encrypt(
                                                   QString::fromStdString(config.pgPassword)));
    writeConf(confPath(workDir), lines);
}

} // namespace memberpos::db
