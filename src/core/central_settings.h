#pragma once
// The links to the central server as the settings describe them: the five blocks of
// server, login, password and database, the connect time-out, and the installation's
// choice of ODBC driver. Link passwords are never kept readable: the settings string
// holds '*' over the field and the password itself lives encrypted in links.ini of the
// working folder; a readable password found in an older settings file is moved there the
// first time it is read.
//
// links.ini (INI, all keys optional):
//   [odbc]
//   driver=FreeTDS        installed ODBC driver that serves the central server
//   port=                 PORT attribute added to every link (empty: none)
//   login_timeout=30      seconds an open may wait while no connect time-out is set
//   [passwords]
//   upconn=enc1:...       the link passwords, encrypted (never edit by hand)
#include "core/globals.h"
#include "core/messages.h"
#include "core/settings_catalogue.h"
#include "platform/odbc/link.h"

#include <QString>
#include <optional>

namespace memberpos::core {

// The link settings are catalogued with the others.
namespace centralmarks = marks;

struct LinkBlock {
    const char* name; // upconn, downconn, cloudctmconn, cloudpointconn, cloudpreconn
    MarkPos wizard;
    MarkPos server;
    MarkPos login;
    MarkPos password;
    MarkPos database;
    ConnectionHandle Globals::*handle; // the global that holds the block's link
};

namespace links {
using namespace centralmarks;
inline constexpr LinkBlock upconn{
    "upconn",        upload_wizard,   upload_server,       upload_login,
    upload_password, upload_database, &Globals::_xupconnid};
inline constexpr LinkBlock downconn{
    "downconn",        download_wizard,   download_server,       download_login,
    download_password, download_database, &Globals::_xdownconnid};
inline constexpr LinkBlock cloudctmconn{
    "cloudctmconn",        cloud_member_wizard,   cloud_member_server,        cloud_member_login,
    cloud_member_password, cloud_member_database, &Globals::_xclooudctmconnid};
inline constexpr LinkBlock cloudpointconn{
    "cloudpointconn",     cloud_point_wizard,   cloud_point_server,          cloud_point_login,
    cloud_point_password, cloud_point_database, &Globals::_xcloudpointconnid};
inline constexpr LinkBlock cloudpreconn{
    "cloudpreconn",         cloud_prepaid_wizard,   cloud_prepaid_server,       cloud_prepaid_login,
    cloud_prepaid_password, cloud_prepaid_database, &Globals::_xcloudcpreconnid};
inline constexpr const LinkBlock* all[] = {&upconn, &downconn, &cloudctmconn, &cloudpointconn,
                                           &cloudpreconn};
} // namespace links

// <working folder>/links.ini
QString linksConfigPath();

// What the installation says about reaching the central server.
struct LinkInstallation {
    QString driver = QStringLiteral("FreeTDS");
    QString port; // empty: no PORT attribute
    int loginTimeoutSecs = 30;
};
LinkInstallation linkInstallation();

// The password of a block, readable, for the moment a link is opened. A readable value
// still in the settings string is moved to the protected store first (and the settings
// file saved). `ok` is false when the stored password cannot be opened (another
// installation's key): the open then fails like any wrong password.
struct LinkPassword {
    QString plain;
    bool ok = true;
};
LinkPassword linkPassword(const LinkBlock& block);

// Stores a new password for a block (the settings pages): encrypted into links.ini and
// '*' over the field of the settings string in memory; the caller saves the settings
// file as with every other setting. False when links.ini cannot be written (nothing
// changed then).
bool setLinkPassword(const LinkBlock& block, const QString& plain);

// The run-wide connect time-out: when cloud_timeout_on is '!' and cloud_timeout_secs is
// not 0 it becomes that many seconds for this and every later open, until set again.
void applyLinkDefaults();
// The time-out in force: the last one applied, else the installation's.
int connectTimeoutSecs();
// Forgets the applied time-out (tests, a new run).
void resetLinkDefaults();

// Link parameters from the four values, each trimmed, with the installation's driver.
odbc::LinkParams linkParams(const QString& server, const QString& login, const QString& password,
                            const QString& database);
odbc::LinkParams linkParams(const LinkBlock& block);

// Opens the block's link into its handle (closing the link it held), after applying the
// run-wide defaults when asked. Returns the handle: 1 or more, negative on failure.
int openLinkBlock(const LinkBlock& block, bool applyDefaults = true, QString* error = nullptr);

// Messages of the central-server helpers.
namespace msg {
inline constexpr Message remoteAccess{"C遠端存取中.........#%1", "CRemote Access.........#%1"};
inline constexpr Message setTransStop{"W通道連結不成功(Set Trans. Error),請重存",
                                      "WConnection is not successful(Set Trans. Error),please "
                                      "re-save"};
inline constexpr Message setCommitStop{"W存檔通道連結不成功(Set Commit. Error),請重存",
                                       "WSave connection is not successful(Set Commit. "
                                       "Error),please re-save"};
inline constexpr Message setTransWait{"C通道品質不良,請檢查通道<trans error>.....#",
                                      "CConnection quality is poor, check the connection<trans "
                                      "error>.....#"};
inline constexpr Message setCommitWait{"C通道品質不良,請檢查通道<commimt error>...#",
                                       "CConnection quality is poor, check the "
                                       "connection<commimt error>...#"};
inline constexpr Message sqlrunStop{"W通道無法建立,請重新進入",
                                    "WConnection can not be established, please re-enter the"};
inline constexpr Message logLinkStop{"WLOG通道無法建立", "WLog connection can not be established"};
} // namespace msg

} // namespace memberpos::core
