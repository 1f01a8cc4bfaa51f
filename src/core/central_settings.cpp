/*
 * Turns the link settings into open ODBC links. openLinkBlock applies the run-wide time-out if
 * asked, then linkParams joins the block's marks, the password from linkPassword and the
 * installation's driver, port and time-out, and hands the result to odbc::reopenLink. A password
 * field made up of '*' means the real password is in links.ini, which is read afresh for each
 * lookup. An applied time-out stays in force for later opens until it is replaced or
 * resetLinkDefaults drops it.
 */
#include "core/central_settings.h"

#include "core/settings_file.h"
#include "core/settings_strings.h"
#include "platform/settings/secrets.h"

#include <QFile>
#include <QSettings>

namespace memberpos::core {

namespace {

std::optional<int> g_connectTimeout; // the run-wide default, once applied

QString groupKey(const char* group, const char* name)
{
    return QString::fromLatin1(group) + u'/' + QString::fromLatin1(name);
}

bool onlyChar(const QString& s, QChar c)
{
    // Without this test an empty text would pass the loop, and a blank password field would be
    // taken for a masked one.
    if (s.isEmpty())
        return false;
    for (QChar x : s)
        if (x != c)
            return false;
    return true;
}

bool storePassword(const LinkBlock& block, const QString& plain)
{
    QString encrypted;
    try {
        encrypted = settings::Secrets::encrypt(plain);
    } catch (const std::exception& e) {
        qWarning("link password of %s not stored: %s", block.name, e.what());
        return false;
    }
    QSettings ini(linksConfigPath(), QSettings::IniFormat);
    ini.setValue(groupKey("passwords", block.name), encrypted);
    // Forces the write now: QSettings otherwise defers it, and status() could not yet report a
    // file that cannot be written.
    ini.sync();
    if (ini.status() != QSettings::NoError) {
        qWarning("link password of %s not stored: %s cannot be written", block.name,
                 qPrintable(linksConfigPath()));
        return false;
    }
    QFile::setPermissions(linksConfigPath(), QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

} // namespace

QString linksConfigPath()
{
    return workDir() + QStringLiteral("/links.ini");
}

LinkInstallation linkInstallation()
{
    LinkInstallation inst;
    QSettings ini(linksConfigPath(), QSettings::IniFormat);
    const QString driver = ini.value(QStringLiteral("odbc/driver")).toString().trimmed();
    if (!driver.isEmpty())
        inst.driver = driver;
    inst.port = ini.value(QStringLiteral("odbc/port")).toString().trimmed();
    bool ok = false;
    // A missing, non-numeric, zero or negative value keeps the struct's default of 30; "45" gives
    // 45.
    const int t = ini.value(QStringLiteral("odbc/login_timeout")).toInt(&ok);
    if (ok && t > 0)
        inst.loginTimeoutSecs = t;
    return inst;
}

LinkPassword linkPassword(const LinkBlock& block)
{
    const QString field = mark(block.password);
    const QString trimmed = field.trimmed();
    LinkPassword out;
    if (onlyChar(trimmed, u'*')) {
        QSettings ini(linksConfigPath(), QSettings::IniFormat);
        const QString stored = ini.value(groupKey("passwords", block.name)).toString();
        const auto r = settings::Secrets::read(stored);
        // A field of '*' without an entry in links.ini counts as not ok, whatever read() makes of
        // the empty text.
        out.ok = r.ok && !stored.isEmpty();
        out.plain = r.ok ? r.plain : QString();
        return out;
    }
    out.plain = trimmed;
    // A field never saved holds zeros: there is no password to protect.
    if (trimmed.isEmpty() || onlyChar(field, u'0'))
        return out;
    // A readable password from an older settings file: protect it now.
    if (storePassword(block, trimmed)) {
        // Reached only once links.ini holds the password. After a failed store the field stays
        // readable, so nothing is lost and the next call tries the move again; the caller gets the
        // password either way.
        setMark(block.password, QString(block.password.len, u'*'));
        saveSettingsFile();
    }
    return out;
}

bool setLinkPassword(const LinkBlock& block, const QString& plain)
{
    if (!storePassword(block, plain))
        return false;
    setMark(block.password, QString(block.password.len, u'*'));
    return true;
}

void applyLinkDefaults()
{
    if (markChar(centralmarks::cloud_timeout_on) != u'!')
        return;
    // Blank or non-numeric text converts to 0, which leaves a time-out applied earlier in force.
    const int secs = mark(centralmarks::cloud_timeout_secs).trimmed().toInt();
    if (secs > 0)
        g_connectTimeout = secs;
}

int connectTimeoutSecs()
{
    return g_connectTimeout ? *g_connectTimeout : linkInstallation().loginTimeoutSecs;
}

void resetLinkDefaults()
{
    g_connectTimeout.reset();
}

odbc::LinkParams linkParams(const QString& server, const QString& login, const QString& password,
                            const QString& database)
{
    const LinkInstallation inst = linkInstallation();
    odbc::LinkParams p;
    p.driver = inst.driver;
    p.server = server.trimmed();
    p.login = login.trimmed();
    p.password = password.trimmed();
    p.database = database.trimmed();
    if (!inst.port.isEmpty())
        p.extra.push_back({QStringLiteral("PORT"), inst.port});
    p.loginTimeoutSecs = g_connectTimeout ? *g_connectTimeout : inst.loginTimeoutSecs;
    return p;
}

odbc::LinkParams linkParams(const LinkBlock& block)
{
    return linkParams(mark(block.server), mark(block.login), linkPassword(block).plain,
                      mark(block.database));
}

int openLinkBlock(const LinkBlock& block, bool applyDefaults, QString* error)
{
    if (applyDefaults)
        applyLinkDefaults();
    ConnectionHandle& handle = globals().*(block.handle);
    // h goes in as the block's old link, or kNoLink if none was opened yet, and comes back as the
    // new one; it is stored even when the open failed.
    int h = handle.value_or(odbc::kNoLink);
    odbc::reopenLink(h, linkParams(block), error);
    handle = h;
    return h;
}

} // namespace memberpos::core
