// The machine's facts: the remote-session test over environments, the local address from
// the interfaces, and the listing of SQL Servers through the driver manager.
#include "platform/system/sysinfo.h"

#include <QHostAddress>
#include <QNetworkInterface>

#include <gtest/gtest.h>

using namespace memberpos::system;

namespace {

TEST(SysInfo, RemoteSessionByEnvironment)
{
    struct Case {
        std::map<QString, QString> env;
        bool remote;
    };
    // What stands before the colon decides: nothing, unix or a socket path is local, while a host
    // is remote, even localhost, as in SSH forwarding. A high number alone proves nothing: ":57.0"
    // is local, and ":10" and ":50" are remote through the session variable beside them.
    const Case cases[] = {
        {{}, false},
        {{{"DISPLAY", ":0"}}, false},
        {{{"DISPLAY", ":57.0"}}, false},
        {{{"DISPLAY", "unix:0"}}, false},
        {{{"DISPLAY", "/tmp/launch-x/org.x:0"}}, false},
        {{{"DISPLAY", "localhost:10.0"}}, true},
        {{{"DISPLAY", "shop-pc:0"}}, true},
        {{{"DISPLAY", ":10"}, {"XRDP_SESSION", "1"}}, true},
        {{{"DISPLAY", ":50"}, {"X2GO_SESSION", "abc"}}, true},
    };
    for (const Case& c : cases) {
        const auto it = c.env.find(QStringLiteral("DISPLAY"));
        EXPECT_EQ(isRemoteSession(c.env), c.remote)
            << (it == c.env.end() ? "(no display)" : it->second.toStdString());
    }
}

TEST(SysInfo, LocalAddressIsAnUpNonLoopbackIpv4)
{
    const QString ip = localIpv4();
    // An empty answer is right on a machine without a network, so the test is skipped there rather
    // than failed.
    if (ip.isEmpty())
        GTEST_SKIP() << "no interface with an IPv4 address is up";
    const QHostAddress address(ip);
    EXPECT_EQ(address.protocol(), QAbstractSocket::IPv4Protocol);
    EXPECT_FALSE(address.isLoopback());
    EXPECT_TRUE(QNetworkInterface::allAddresses().contains(address));
}

TEST(SysInfo, DriversThatCannotBrowseListNothing)
{
    // The second driver may or may not be installed; in both cases the result is an empty list and
    // no exception.
    EXPECT_TRUE(browseSqlServers({QStringLiteral("DRIVER={No Such Driver};"),
                                  QStringLiteral("DRIVER={PostgreSQL Unicode};")})
                    .isEmpty());
    EXPECT_FALSE(osFacts().versionText.contains(u"Windows")) << "no Windows version here";
}

} // namespace
