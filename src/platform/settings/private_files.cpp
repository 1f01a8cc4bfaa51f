/*
 * Creates files and folders of the working folder with narrow access and widens them to one group
 * if install.ini names one. privateFileMode() works out the group and mode, and giveMode() applies
 * them to an open descriptor, falling back to the owner alone when the group cannot be given. New
 * files start at 0600 and new folders at 0700, so neither is open to others before that step.
 * Files and folders that already exist keep the mode they have, except where a caller hands
 * makePrivate() or makeSecretReadable() a descriptor of its own.
 */
#include "platform/settings/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// The names already reported are kept for the life of the process, because privateFileMode() looks
// the group up at each call and would repeat the warning for each file.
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

// An empty workDir means the current folder. Without an install.ini, a group name in it or a group
// the system knows, the result is a default PrivateFileMode.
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
    // An unknown name is no error for getgrnam_r(): it returns 0 and leaves the pointer null, so
    // both have to be tested.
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

namespace {

// Takes the mode by value, so the fallback to ownerOnly stays in this call. A group that cannot be
// given is only a warning; false means the mode itself could not be set.
bool giveMode(int fd, PrivateFileMode m, mode_t ownerOnly, QString* error)
{
    if (m.group != gid_t(-1) && fchown(fd, uid_t(-1), m.group) != 0) {
        // A user outside the group cannot hand the file to it: owner-only, never wider.
        qWarning("a file of the working folder cannot be given the group \"%s\" (%s); it is "
                 "readable by its owner only",
                 qPrintable(m.groupName), std::strerror(errno));
        m.mode = ownerOnly;
    }
    // After the group: a change of group may clear bits, and the umask never applies here.
    if (fchmod(fd, m.mode) != 0) {
        if (error)
            *error = QStringLiteral("cannot set the file's mode: %1").arg(errnoText());
        return false;
    }
    return true;
}

} // namespace

bool makePrivate(int fd, const QString& workDir, QString* error)
{
    return giveMode(fd, privateFileMode(workDir), 0600, error);
}

bool makeSecretReadable(int fd, const QString& workDir, QString* error)
{
    PrivateFileMode m = privateFileMode(workDir);
    // The group may read such a file but not write it, unlike the 0660 of other shared files.
    m.mode = m.group == gid_t(-1) ? 0600 : 0640;
    return giveMode(fd, m, 0600, error);
}

int openPrivateFile(const QString& path, const QString& workDir, QString* error)
{
    const QByteArray local = QFile::encodeName(path);
    for (int attempt = 0; attempt < 3; ++attempt) {
        // O_EXCL shows whether this call made the file, and only then is its mode set. The caller
        // owns the descriptor returned.
        int fd = ::open(local.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            if (!makePrivate(fd, workDir, error)) {
                ::close(fd);
                ::unlink(local.constData());
                return -1;
            }
            return fd;
        }
        if (errno != EEXIST)
            break;
        fd = ::open(local.constData(), O_RDWR | O_CLOEXEC);
        if (fd >= 0)
            return fd;
        if (errno != ENOENT)
            break;
        // Removed between the two opens: make it again.
    }
    if (error)
        *error = QStringLiteral("cannot open %1: %2").arg(path, errnoText());
    return -1;
}

bool makePrivateFolder(const QString& path, const QString& workDir, QString* error)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    QStringList missing;
    // Climbs to the first folder that exists. For /w/a/b with only /w there, the list becomes
    // /w/a, /w/a/b: parents first, as mkdir() needs them. The root is its own parent, which ends
    // the climb.
    for (QString p = clean; !QFileInfo::exists(p);) {
        missing.prepend(p);
        const QString up = QFileInfo(p).path();
        if (up == p)
            break;
        p = up;
    }
    const PrivateFileMode files = privateFileMode(workDir);
    for (const QString& folder : missing) {
        const QByteArray local = QFile::encodeName(folder);
        if (::mkdir(local.constData(), 0700) != 0) {
            if (errno == EEXIST && QFileInfo(folder).isDir())
                continue; // made meanwhile by another process: its mode stands
            if (error)
                *error = QStringLiteral("cannot create the folder %1: %2").arg(folder, errnoText());
            return false;
        }
        const int fd = ::open(local.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            if (error)
                *error = QStringLiteral("cannot open the folder %1: %2").arg(folder, errnoText());
            return false;
        }
        PrivateFileMode m = files;
        // The set-group-ID bit makes files created in the folder take its group rather than that
        // of the user who creates them.
        m.mode = m.group == gid_t(-1) ? 0700 : (S_ISGID | 0770);
        const bool ok = giveMode(fd, m, 0700, error);
        ::close(fd);
        if (!ok)
            return false;
    }
    // Catches a path that already exists as a plain file: nothing was missing then, so the loop
    // above did not run.
    if (!QFileInfo(clean).isDir()) {
        if (error)
            *error = QStringLiteral("%1 is not a folder").arg(clean);
        return false;
    }
    return true;
}

bool createPrivateFile(const QString& path, const QString& workDir, QString* error)
{
    const QByteArray local = QFile::encodeName(path);
    const int fd = ::open(local.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        // An existing file counts as success, with its content and mode left as they are.
        if (errno == EEXIST)
            return true;
        if (error)
            *error = QStringLiteral("cannot create %1: %2").arg(path, errnoText());
        return false;
    }
    const bool ok = makePrivate(fd, workDir, error);
    ::close(fd);
    // A file left behind here would pass as existing at the next call, without ever having got its
    // mode.
    if (!ok)
        ::unlink(local.constData());
    return ok;
}

} // namespace memberpos::settings
