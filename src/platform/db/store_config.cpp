/*
 * Translates between store.conf and a StoreConfig through QSettings in INI format. Loading settles
 * the engine, data folder, timeout, connection string and password in that order, and the first
 * bad value throws, so the caller gets a complete configuration or none. The password is plain
 * text inside StoreConfig and passes through settings::Secrets on its way to and from the file.
 * Loading can also write: a stored password that needs it is encrypted back in place. Both
 * directions refuse a connection string that carries a password, so it stays under its own key.
 */
#include "platform/db/store_config.h"

#include "platform/settings/secrets.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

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

} // namespace

StoreConfig loadStoreConfig(const std::string& workDir)
{
    StoreConfig config;
    config.workDir = workDir;
    const QString path = confPath(workDir);
    // Without a file only workDir and dataDir are set; the engine and timeout keep the defaults of
    // StoreConfig.
    if (!QFileInfo::exists(path)) {
        config.dataDir = QDir(QString::fromStdString(workDir.empty() ? "." : workDir))
                             .filePath(QStringLiteral("data"))
                             .toStdString();
        return config;
    }

    QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        throw DbError(DbError::Kind::Connection, "cannot read " + path.toStdString());
    const QString engine = ini.value(QStringLiteral("engine"), QStringLiteral("sqlite"))
                               .toString()
                               .trimmed()
                               .toLower();
    if (engine == QLatin1String("sqlite")) {
        config.engine = Engine::Sqlite;
    } else if (engine == QLatin1String("postgresql") || engine == QLatin1String("postgres")) {
        config.engine = Engine::Postgres;
    } else {
        throw DbError(DbError::Kind::Connection,
                      path.toStdString() + ": unknown engine '" + engine.toStdString() + "'");
    }

    // absoluteFilePath leaves an absolute datadir as it is and resolves a relative one against the
    // working folder.
    const QString dataDir = ini.value(QStringLiteral("datadir"), QStringLiteral("data")).toString();
    config.dataDir =
        QDir::cleanPath(
            QDir(QString::fromStdString(workDir.empty() ? "." : workDir)).absoluteFilePath(dataDir))
            .toStdString();
    // toInt gives 0 for text that is not a number, and a negative value is raised to 0.
    config.busyTimeoutMs = ini.value(QStringLiteral("busytimeout"), 3000).toInt();
    if (config.busyTimeoutMs < 0)
        config.busyTimeoutMs = 0;

    // Tested whatever the engine, so a password here stops an embedded store from loading too.
    const QString conninfo = ini.value(QStringLiteral("conninfo")).toString().trimmed();
    if (conninfoHasPassword(conninfo))
        throw DbError(DbError::Kind::Connection,
                      path.toStdString() +
                          ": the connection string must not hold the password (use password=)");
    config.pgConninfo = conninfo.toStdString();
    config.schemaPrefix = ini.value(QStringLiteral("schemaprefix")).toString().toStdString();
    if (config.engine == Engine::Postgres && config.pgConninfo.empty())
        throw DbError(DbError::Kind::Connection,
                      path.toStdString() + ": the shared store needs conninfo=");

    const QString stored = ini.value(QStringLiteral("password")).toString();
    if (!stored.isEmpty()) {
        const settings::Secrets::Read read = settings::Secrets::read(stored);
        if (!read.ok)
            throw DbError(DbError::Kind::Connection,
                          path.toStdString() +
                              ": the stored password cannot be decrypted on this installation");
        config.pgPassword = read.plain.toStdString();
        // The plain password is already in config, so the outcome of this write does not affect
        // the load.
        if (read.needsRewrite) {
            ini.setValue(QStringLiteral("password"), settings::Secrets::encrypt(read.plain));
            ini.sync();
        }
    }
    return config;
}

void saveStoreConfig(const std::string& workDir, const StoreConfig& config)
{
    // Checked before the file is opened, so a refused configuration leaves it untouched.
    if (conninfoHasPassword(QString::fromStdString(config.pgConninfo)))
        throw DbError(DbError::Kind::Other, "the connection string must not hold the password");
    QSettings ini(confPath(workDir), QSettings::IniFormat);
    ini.setValue(QStringLiteral("engine"), config.engine == Engine::Postgres
                                               ? QStringLiteral("postgresql")
                                               : QStringLiteral("sqlite"));
    // An empty dataDir leaves an existing datadir entry alone rather than blanking it.
    if (!config.dataDir.empty())
        ini.setValue(QStringLiteral("datadir"), QString::fromStdString(config.dataDir));
    ini.setValue(QStringLiteral("busytimeout"), config.busyTimeoutMs);
    ini.setValue(QStringLiteral("conninfo"), QString::fromStdString(config.pgConninfo));
    ini.setValue(QStringLiteral("schemaprefix"), QString::fromStdString(config.schemaPrefix));
    // Removing the key, not storing an empty value, clears a password saved earlier.
    if (config.pgPassword.empty())
        ini.remove(QStringLiteral("password"));
    else
        ini.setValue(QStringLiteral("password"),
                     settings::Secrets::encrypt(QString::fromStdString(config.pgPassword)));
    // QSettings writes lazily; sync forces the write so that status() can report a failure here.
    ini.sync();
    if (ini.status() != QSettings::NoError)
        throw DbError(DbError::Kind::Other, "cannot write " + confPath(workDir).toStdString());
}

} // namespace memberpos::db
