#pragma once
// Facts of the machine the program runs on: the operating system's version text in the
// form the version rules read, the word size, whether the session is a remote one, the
// local IPv4 address, and the SQL Servers that ODBC drivers can list on the network.
#include <QString>
#include <QStringList>

#include <map>

namespace memberpos::system {

enum class ProductType { Unknown = 0, Workstation = 1, DomainController = 2, Server = 3 };

struct OsFacts {
    // "Windows <major>.<two-digit minor>" on that system; empty elsewhere, since no
    // other system has such a version.
    QString versionText;
    ProductType product = ProductType::Unknown;
    bool is64Bit = false;
    bool known = true; // false when the facts could not be read
};
OsFacts osFacts();

// True when the session is shown on another machine: a remote desktop session, or an X
// display reached over the network. `env` is the process environment.
bool isRemoteSession(const std::map<QString, QString>& env);
bool isRemoteSession();

// The first IPv4 address of an interface that is up and not the loopback; empty when
// there is none.
QString localIpv4();

// The computer's name (COMPUTERNAME, else the host name).
QString computerName();

// The server names each browse string's ODBC driver offers for SERVER, as the driver
// lists them (pieces trimmed, empty ones dropped), in the order of the strings. A driver
// that is missing or cannot browse adds nothing; nothing is reported.
QStringList browseSqlServers(const QStringList& browseStrings);

} // namespace memberpos::system
