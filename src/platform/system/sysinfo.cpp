/*
 * Answers questions about the machine and its network from Qt, the process environment and ODBC.
 * The functions keep no state of their own between calls. isRemoteSession without arguments copies
 * the environment into a map for the overload that holds the rules, and browseSqlServers passes
 * each driver's list of choices through serverPieces to get the names.
 */
#include "platform/system/sysinfo.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QProcessEnvironment>
#include <QSysInfo>

#include <sql.h>
#include <sqlext.h>

namespace memberpos::system {

OsFacts osFacts()
{
    OsFacts facts;
    if (QSysInfo::productType() == u"windows") {
        // Kernel version "6.1.7601" gives "Windows 6.01" and "10.0.19045" gives "Windows 10.00"; a
        // missing part reads as 0.
        const QStringList parts = QSysInfo::kernelVersion().split(u'.');
        facts.versionText = QStringLiteral("Windows %1.%2")
                                .arg(parts.value(0).toInt())
                                .arg(parts.value(1).toInt(), 2, 10, QLatin1Char('0'));
        // A domain controller is not told apart here: a product name containing "Server" gives
        // Server.
        facts.product = QSysInfo::prettyProductName().contains(u"Server")
                            ? ProductType::Server
                            : ProductType::Workstation;
    }
    facts.is64Bit = QSysInfo::currentCpuArchitecture().contains(u"64");
    return facts;
}

bool isRemoteSession(const std::map<QString, QString>& env)
{
    // An unset variable reads as empty, so unset and empty are treated alike.
    const auto value = [&env](const char* name) {
        const auto it = env.find(QString::fromLatin1(name));
        return it == env.end() ? QString() : it->second;
    };
    if (!value("XRDP_SESSION").isEmpty() || !value("X2GO_SESSION").isEmpty())
        return true;
    // An X display with a host part ("host:0", "localhost:10.0" of a forwarded session)
    // travels over the network; ":0" and "unix:0" are the machine's own.
    const QString display = value("DISPLAY");
    const qsizetype colon = display.indexOf(u':');
    // Above 0 rather than from 0 on: ":0" has its colon at 0, and a missing DISPLAY gives -1.
    if (colon > 0) {
        const QString host = display.left(colon);
        // "localhost:10.0" gives host "localhost" and so true; a part starting with '/' is a local
        // socket path.
        return host != u"unix" && !host.startsWith(u'/');
    }
    return false;
}

bool isRemoteSession()
{
    std::map<QString, QString> env;
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    for (const QString& key : system.keys())
        env[key] = system.value(key);
    return isRemoteSession(env);
}

QString localIpv4()
{
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        const auto flags = nic.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) ||
            !flags.testFlag(QNetworkInterface::IsRunning) ||
            flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : nic.addressEntries()) {
            const QHostAddress ip = entry.ip();
            // With several adapters the answer depends on the order in which Qt lists them.
            if (ip.protocol() == QAbstractSocket::IPv4Protocol && !ip.isLoopback())
                return ip.toString();
        }
    }
    return {};
}

QString computerName()
{
    const QString name = qEnvironmentVariable("COMPUTERNAME").trimmed();
    return name.isEmpty() ? QSysInfo::machineHostName() : name;
}

namespace {

// The value list of the SERVER attribute in a browse answer ("SERVER:Server={a,b,c}"):
// the text between the first '{' and the next '}'.
QStringList serverPieces(const QString& answer)
{
    const qsizetype open = answer.indexOf(u'{');
    if (open < 0)
        return {};
    const qsizetype close = answer.indexOf(u'}', open + 1);
    // Without a '}' the length -1 takes the rest of the text, so "{a, b" still gives "a" and "b".
    const QString list = answer.mid(open + 1, close < 0 ? -1 : close - open - 1);
    QStringList out;
    for (const QString& piece : list.split(u','))
        if (!piece.trimmed().isEmpty())
            out << piece.trimmed();
    return out;
}

} // namespace

QStringList browseSqlServers(const QStringList& browseStrings)
{
    QStringList out;
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    // The order matters: ODBC wants the version set on the environment before a connection is
    // allocated from it. A failed step ends the chain and leaves the result empty.
    if (SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)) &&
        SQL_SUCCEEDED(SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION,
                                    reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0)) &&
        SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) {
        for (const QString& browse : browseStrings) {
            QByteArray in = browse.toUtf8();
            SQLCHAR answer[2048] = {};
            SQLSMALLINT length = 0;
            const SQLRETURN r =
                SQLBrowseConnect(dbc, reinterpret_cast<SQLCHAR*>(in.data()), SQLSMALLINT(in.size()),
                                 answer, SQLSMALLINT(sizeof answer), &length);
            // SQL_NEED_DATA is the useful outcome: the driver asks for more attributes and lists
            // the choices in its answer. A browse that connects outright adds no names but is
            // still disconnected below.
            if (r == SQL_NEED_DATA)
                out << serverPieces(QString::fromUtf8(reinterpret_cast<const char*>(answer)));
            else if (!SQL_SUCCEEDED(r))
                continue;
            // A browse left part way is ended before the next one starts.
            SQLDisconnect(dbc);
        }
    }
    // The connection goes first, since ODBC does not free an environment that still has one.
    if (dbc != SQL_NULL_HDBC)
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    if (env != SQL_NULL_HENV)
        SQLFreeHandle(SQL_HANDLE_ENV, env);
    return out;
}

} // namespace memberpos::system
