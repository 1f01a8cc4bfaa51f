#include "platform/settings/private_files.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QSettings>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace memberpos::settings {

namespace {

QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

void warnUnknownGroup(const QString& name)
{
    static QSet<QString> told;
    if (told.contains(name))
        return;
    told.insert(name);
    qWarning("install.ini names the group \"%s\" for the working folder's files, which this "
             "system does not know; the files stay readable by their owner only",
             qPrintable(name));
}

} // namespace

PrivateFileMode privateFileMode(const QString& workDir)
{
    PrivateFileMode m;
    const QString ini = QDir(workDir.isEmpty() ? QStringLiteral(".") : workDir)
                            .filePath(QStringLiteral("install.ini"));
    if (!QFile::exists(ini))
        return m;
    const QString name = QSettings(ini, QSettings::IniFormat)
                             .value(QStringLiteral("files/group"))
                             .toString()
                             .trimmed();
    if (name.isEmpty())
        return m;
    const QByteArray local = name.toLocal8Bit();
    struct group entry;
    struct group* found = nullptr;
    std::vector<char> buffer(16384);
    if (getgrnam_r(local.constData(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        !found) {
        warnUnknownGroup(name);
        return m;
    }
    m.mode = 0660;
    m.group = found->gr_gid;
    m.groupName = name;
    return m;
}

bool makePrivate(int fd, const QString& workDir, QString* error)
{
    PrivateFileMode m = privateFileMode(workDir);
    if (m.group != gid_t(-1) && fchown(fd, uid_t(-1), m.group) != 0) {
        // A user outside the group cannot hand the file to it: owner-only, never wider.
        qWarning("a file of the working folder cannot be given the group \"%s\" (%s); it is "
                 "readable by its owner only",
                 qPrintable(m.groupName), std::strerror(errno));
        m.mode = 0600;
    }
    // After the group: a change of group may clear bits, and the umask never applies here.
    if (fchmod(fd, m.mode) != 0) {
        if (error)
            *error = QStringLiteral("cannot set the file's mode: %1").arg(errnoText());
        return false;
    }
    return true;
}

bool createPrivateFile(const QString& path, const QString& workDir, QString* error)
{
    const QByteArray local = QFile::encodeName(path);
    const int fd = ::open(local.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST)
            return true;
        if (error)
            *error = QStringLiteral("cannot create %1: %2").arg(path, errnoText());
        return false;
    }
    const bool ok = makePrivate(fd, workDir, error);
    ::close(fd);
    if (!ok)
        ::unlink(local.constData());
    return ok;
}

} // namespace memberpos::settings
