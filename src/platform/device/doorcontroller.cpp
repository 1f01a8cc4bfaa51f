#include "platform/device/doorcontroller.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <sys/stat.h>

namespace memberpos::device {

namespace {

constexpr char kExtension[] = ".TXT";

} // namespace

QString fileIdentity(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return QStringLiteral("%1:%2:%3:%4.%5")
        .arg(quint64(st.st_dev))
        .arg(quint64(st.st_ino))
        .arg(qint64(st.st_size))
        .arg(qint64(st.st_ctim.tv_sec))
        .arg(qint64(st.st_ctim.tv_nsec));
}

FolderDoorController::FolderDoorController(QString folder) : folder_(std::move(folder)) {}

QString FolderDoorController::answerName(QChar letter, bool open)
{
    return QString(QChar(letter == u'A' ? u'A' : u'B')) + QChar(open ? u'1' : u'0') +
           QLatin1String(kExtension);
}

std::optional<DoorRequest> FolderDoorController::request()
{
    error_.clear();
    listedName_.clear();
    QDir dir(folder_);
    if (!dir.exists() || !dir.isReadable()) {
        error_ = QStringLiteral("%1: the folder cannot be listed").arg(folder_);
        return std::nullopt;
    }
    // In the order the file system lists them; the answers' six-character names are
    // never taken for requests.
    const QStringList names =
        dir.entryList({QStringLiteral("*.txt")}, QDir::Files | QDir::Hidden, QDir::Unsorted);
    for (const QString& onDisk : names) {
        const QString upper = onDisk.toUpper();
        if (!upper.endsWith(QLatin1String(kExtension)) || upper.size() <= 6)
            continue;
        const QString path = dir.filePath(onDisk);
        DoorRequest r;
        r.name = upper;
        r.identity = fileIdentity(path);
        if (r.identity.isEmpty())
            continue; // taken away meanwhile
        r.letter = upper.at(0);
        r.card = upper.mid(1, upper.size() - 1 - 4).trimmed();
        listedName_ = onDisk;
        listedUpper_ = upper;
        return r;
    }
    return std::nullopt;
}

QString FolderDoorController::pathOf(const DoorRequest& request) const
{
    // The name as listed on disk (a request may be written in lower case).
    const QString onDisk = listedUpper_ == request.name ? listedName_ : request.name;
    return QDir(folder_).filePath(onDisk);
}

bool FolderDoorController::stillThere(const DoorRequest& request)
{
    const QString id = fileIdentity(pathOf(request));
    if (!id.isEmpty())
        return id == request.identity;
    // Not under that name: look for it in another case.
    const QStringList names =
        QDir(folder_).entryList({request.name}, QDir::Files | QDir::Hidden, QDir::Unsorted);
    for (const QString& n : names)
        if (fileIdentity(QDir(folder_).filePath(n)) == request.identity)
            return true;
    return false;
}

bool FolderDoorController::remove(const DoorRequest& request)
{
    error_.clear();
    const QString path = pathOf(request);
    if (QFile::exists(path) && !QFile::remove(path)) {
        error_ = QStringLiteral("%1: the request cannot be removed").arg(path);
        return false;
    }
    return true;
}

bool FolderDoorController::reply(QChar letter, bool open)
{
    error_.clear();
    const QDir dir(folder_);
    const QString name = answerName(letter, open);
    // A writer stopped half-way (the program killed or the power lost) leaves its temporary
    // copy beside the answer: it is never an answer, so it goes before the next one.
    const QStringList copies{answerName(letter, true) + QStringLiteral(".*"),
                             answerName(letter, false) + QStringLiteral(".*")};
    for (const QString& stale : dir.entryList(copies, QDir::Files))
        QFile::remove(dir.filePath(stale));
    QSaveFile out(dir.filePath(name));
    if (out.open(QIODevice::WriteOnly) && out.commit())
        return true;
    error_ = QStringLiteral("%1: %2").arg(out.fileName(), out.errorString());
    return false;
}

} // namespace memberpos::device
